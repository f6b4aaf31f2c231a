/*
 * Reads a box's number: the whole Italian-form text when it parses, otherwise the number it begins
 * with.
 */
#include "orders/orders_common.h"

#include "core/values/numbers.h"

namespace brex::orders {

double boxNumber(const QString &text)
{
    double value = 0;
    if (parseItalianNumber(text, &value))
        return value;
    return leadingNumber(text);
}

} // namespace brex::orders
