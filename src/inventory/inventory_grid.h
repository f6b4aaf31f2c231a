#pragma once

#include <QString>

#include "core/values/currency.h"

namespace brex::core {
class RecordGridModel;
}

// The work behind the inventory grid editors ord08b (priced from the store program's `articoli`) and ord08a
// (priced from the program's own articles): the selections, the check before a row is written, the totals and
// the deletion of a month.
namespace brex::inventory {

enum class GridKind { Store, Own };

// Column positions of the grid's selection.
enum InventoryColumn {
    kColQuantita = 0,
    kColEan,
    kColDescrizione,
    kColUnitaM,
    kColImballo,
    kColPrezzo,
    kColIva,
    kColTotrig,
    kColPezzi,
    kColAnno,
    kColMese,
    kColNs,
};

QString inventoryLoadSql(int anno, int mese);
// Searches position rather than filter: every row from the typed key on, in the key's order.
QString inventoryEanSearchSql(int anno, int mese, const QString &typed);
QString inventoryDescriptionSearchSql(int anno, int mese, const QString &typed);

// Headings, locks and widths (twips) of the grid's columns.
QString inventoryHeading(GridKind kind, int column);
bool inventoryColumnLocked(int column);
inline constexpr int kInventoryWidths[] = {700, 1400, 4100, 350, 600, 900, 400, 1000};

// The messages of the row check.
inline constexpr const char *kArticleNotFoundText = "Attenzione !!    Articolo non trovato !!";
inline constexpr const char *kNoDescriptionText = "Attenzione !!!   Inserire la Descrizione  nell' Articolo.";
inline constexpr const char *kNoUnitText = "Attenzione !!!   Inserire l' Unità di Misura  nell' Articolo";
inline constexpr const char *kNoEanText = "Attenzione !!!    Inserire il Codice Ean nell' Articolo.";
inline constexpr const char *kNoQuantityText = "Attenzione !!!    Inserire la Quantità.";
inline constexpr const char *kDeleteInventoryText = "Attenzione  !!  Sei sicuro di voler Cancellare questo Inventario ?";

// Installs on the grid's model the check that runs before each row is written: looks the Ean cell up, fills
// description, unit, pack, VAT, EAN, price, pieces and value, checks what must be there (each refusal shows its
// message and keeps the row in editing), then gives the row the month's next line number (mod().ordatt.numrig)
// and the year and month in work.
void installInventoryRowCheck(core::RecordGridModel &model, GridKind kind);

// "Totali": the value of the rows shown that carry one, and how many of those are counts without article.
struct InventoryTotals {
    Currency total;
    int notFound = 0;
};
InventoryTotals inventoryTotals(const core::RecordGridModel &model);
QString totalText(const InventoryTotals &t);
QString notFoundText(const InventoryTotals &t);

// "Elimina": every row of the month, in one transaction. DbError on failure (nothing deleted).
void deleteInventoryMonth(const QString &perinv, int anno, int mese);

} // namespace brex::inventory
