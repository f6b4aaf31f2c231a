#pragma once

#include <QString>

namespace brex::db {
class DataSource;
}

namespace brex::platform {
class Printer;
}

// The offer sheet: the lines of the offer window as a ruled table with the article master's unit, pack, last
// cost and VAT beside each line's offer cost, margin and selling price, and an empty quantity column. Drawn on
// the 450 x 650 user scale; every page starts with the heading of testap2.
namespace brex::promotions {

// Prints the sheet from the rows of `lines` (the offer window's line source as its last search left it: the
// names Cod_Int, Ean, descrizione, Costo, marg, PrzVen) and ends the document. A line whose article is not in
// the master at `dbPath` leaves no row. Returns false when the printer failed (its error() says why).
// Database failures throw db::DbError. Uses and leaves the printer cursor posstp; its page counter goes on.
[[nodiscard]] bool stampa2(platform::Printer &p, db::DataSource &lines, const QString &dbPath);

// The heading of a page: today's date, the promotion in work with its sell-out dates, the page number, the
// column band. Leaves the position at the bottom of the column band, where the first row starts.
void testap2(platform::Printer &p);

// An amount of the aligned columns: blanks so that whole parts of one to five characters end at the same
// character, then the amount with "###,##0.00"; an empty text for no value.
QString alignedAmount(double amount);

} // namespace brex::promotions
