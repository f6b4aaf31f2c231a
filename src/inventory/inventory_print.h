#pragma once

#include <QList>
#include <QString>

#include "core/values/currency.h"
#include "inventory/inventory_grid.h"

namespace brex::platform {
class Printer;
}
namespace brex::db {
class DataSource;
}

// The month's listing printed from the grid editors: a heading on every page, 65 rows a page, the counted
// quantities with and without an article, a line per VAT rate (ord08b) or the tax row by row (ord08a), and the
// totals. Drawn on the printer given (the current printer, or a recording one in tests).
namespace brex::inventory {

// The column heading of the listing.
inline constexpr const char *kInventoryColumnHeading =
    "Codice           Descrizione               Codice Ean      Imb.  U.M.   Colli     Pezzi      Prezzo      "
    "Importo    Iva  ";

// One row of the listing, 118 characters. The printer window's listing shows the article code and the
// description against the right edge.
QString inventoryPrintRow(const db::DataSource &rows, int row, bool withArticle = false);

// The printer window's own selection: the month's rows by description.
QString printerWindowSql(int anno, int mese);

// The taxes by VAT code of the ord08b listing: one entry per code, in the order the codes first appear.
class VatTable {
public:
    // Adds a row's amount under its code (the row's VAT as text, two characters); the tax is the amount times
    // the rate the code begins with, / 100, kept to four decimals with a half to the even neighbour.
    void calc_iva(const QString &ivaapp, Currency impapp);

    struct Entry {
        QString ivacod;
        Currency ivaimp;
        Currency ivatot;
    };
    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

// What the listing of the grid editors gives back: the amount total (the editor shows it as plain text in its
// total box, printed or not) and whether the document was printed (printer.error() says why not).
struct [[nodiscard]] InventoryPrintResult {
    Currency total;
    bool printed = true;
};

// Prints every row of `rows` from the first, with the store record `recazi` read from perazi first, for the
// month in annsel/messel, and ends the document.
InventoryPrintResult printInventory(platform::Printer &printer, const db::DataSource &rows, GridKind kind);

// The printer window's listing of the month in annsel/messel: every row with its tax row by row and one
// quantity total. Prices and amounts print as stored. Ends the document; false when it was not printed
// (printer.error() says why).
[[nodiscard]] bool printInventoryListing(platform::Printer &printer, const db::DataSource &rows);

} // namespace brex::inventory
