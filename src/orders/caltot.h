#pragma once

#include <QString>
#include <QtGlobal>

#include "core/values/currency.h"

// The one rule by which order line amounts and header totals are kept. Prices and line amounts are exact
// 4-decimal currency values; the header's `Impon`, `iva` and `totale` are single-precision columns and are
// stored rounded to 2 decimals.
namespace brex::orders {

// Amount of a line by the stored rule: price x packages for unit "PZ" (the price is per counted unit),
// price x package size x packages for every other unit. Not rounded beyond the currency's 4 decimals.
Currency lineAmount(const QString &unit, Currency price, double packageSize, double packages);

struct OrderTotals {
    bool hasLines = false;      // false: nothing was computed, the boxes and the header keep their values
    bool headerWritten = false; // the header existed and received the totals
    Currency taxable;           // sum of the line amounts
    Currency vat;               // sum of amount x VAT rate / 100
    Currency total;             // taxable + vat
    double packages = 0;        // sum of `quantita` (packages), only shown
};

// Recomputes the order (year, number) of the main database at dbPath: every line whose article exists in
// `articolo` takes the article's package size and the amount of lineAmount(); a line whose article no
// longer exists keeps the package size and amount it has. Then the totals over all lines, in line order,
// are written into the header (when there is one). An order without lines changes nothing.
// The whole recomputation is one transaction. Database failures throw brex::db::DbError.
OrderTotals caltot(const QString &dbPath, qint32 year, qint32 number);

// The header totals as stored: rounded to 2 decimals (halves to even).
double storedTotal(Currency amount);

} // namespace brex::orders
