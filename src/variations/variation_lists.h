#pragma once

#include <QDate>
#include <QString>

namespace brex {
struct Posstp;
}
namespace brex::db {
class DataSource;
}
namespace brex::platform {
class Printer;
}

// The four lists of the variations browser, printed from the rows its grid lists, in the grid's order: the
// new articles ("N"), the rises at or above a threshold ("+"), the negative old margins at or below it ("-")
// and the articles without department ("R"). A ruled table of eleven boxes, 37 rows a page, under a heading
// with the date, the list's title and "TARVO"; drawn in the user scale 450 x 650 with the printer cursor.
namespace brex::variations {

// The question asked before a list of that kind is printed.
QString listQuestion(const QString &kind);
// The title printed in the heading (none for "R").
QString listTitle(const QString &kind);

// Whether the listed row (from 0) belongs to the list. The threshold is the text of the threshold box: the
// number it begins with counts; when a row is tested against it while it is empty, it becomes "0" (so the box
// shows "0" afterwards). A Null field never leaves a row out.
bool inList(const QString &kind, const db::DataSource &listing, int row, QString *threshold);

// The page heading of a list on the printer's current page; leaves the print position below the column titles.
void testap(platform::Printer &p, Posstp &c, const QString &kind, const QDate &today);

// Prints the list and ends the document. An empty listing prints nothing; a list without rows prints one
// page with its heading. False when the document was not printed (p.error() says why).
[[nodiscard]] bool stampa(platform::Printer &p, Posstp &c, const QString &kind, const db::DataSource &listing, QString *threshold,
            const QDate &today);

} // namespace brex::variations
