#include "support/promotion_list_windows.h"

#include "distribution/lis06.h"
#include "orders/lis06d.h"

namespace brex::test {

// Tries each window class in turn with qobject_cast, which yields null for any other type, and
// calls the matching for3(); a null w also gives false.
bool startPromotionList(QWidget *w)
{
    if (auto *file = qobject_cast<distribution::Lis06File *>(w))
        file->for3();
    else if (auto *package = qobject_cast<distribution::Lis06c *>(w))
        package->for3();
    else if (auto *order = qobject_cast<orders::Lis06d *>(w))
        order->for3();
    else
        return false;
    return true;
}

} // namespace brex::test
