#pragma once

#include <QString>

#include "core/db/dbtypes.h"
#include "core/state/recazi.h"
#include "core/values/currency.h"

// The stock-taking records every inventory window shares: the store heading record of datiazi.txt, the
// month's running line number and the net cost of an article of the store program's table `articoli`.
namespace brex::inventory {

// Text of the row description that marks a count without an article; any description starting with "AAA"
// counts as such.
inline constexpr const char *kNotFoundDescription = "AAA Articolo non Trovato !!!!";
bool isNotFoundDescription(const QString &descrizione);

// Record 1 of the 114-character record file at `perazi` (Windows-1252), cut into the eight fields. A missing
// or short file gives blank fields for what it lacks; nothing is created.
Recazi readRecazi(const QString &perazi);
// Reads it into mod().recazi.
void loadRecazi();

// The highest line number `ns` of the month's rows in the inventory database (rows without one count 0);
// 0 for an empty month. DbError when the database cannot be read.
qint16 lastInventoryNs(const QString &perinv, int anno, int mese);

// The five discounts of `articoli`, applied in this order, each one that is not Null:
// cost = cost - cost * discount / 100.
struct ArticleCost {
    db::Value costo;
    db::Value scontoa, sconto1, sconto2, sconto3, sconto4;
};
// The grid keeps the net cost as a double ...
double netCost(const ArticleCost &a);
// ... the import as a currency amount after each step.
Currency netCostCurrency(const ArticleCost &a);

} // namespace brex::inventory
