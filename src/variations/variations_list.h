#pragma once

#include <QString>

namespace brex::db {
class DataSource;
}

// The listing of the variations browser `art08`: the SQL pieces of its grid over `variazioni` and the two
// writes the browser makes on a listed row (the tick and the department). The rows are the data source's
// own, so a write lands on the row the user clicked even when one article code stands on several rows
// (one row per EAN).
namespace brex::variations {

// The select piece of the listing (the grid's headings are its result names; prints address its fields by
// them).
QString variationsSelect();
// The order of the opening listing and of a description search.
QString descriptionOrder();

// The four search boxes of the browser.
enum class SearchBox { Description, Ean, Supplier, Code };

// The where and order pieces of a search: every row from the typed key on, in the box's order. Texts go into
// the SQL only quoted (an apostrophe searches as typed); a code search takes the number the text begins with
// (0 when none), clamped to the 32-bit range.
struct SearchPieces {
    QString where;
    QString order;
};
SearchPieces searchPieces(SearchBox box, const QString &typed);

// Ticks (`sel` "X") or unticks (an empty `sel`) the listed row (from 0) in the database. DbError on failure.
void storeTick(db::DataSource &listing, int row, bool ticked);

// What became of a department typed for a listed row.
enum class DepartmentEntry {
    Stored,       // written, whole (a fraction is rounded half to even, as an integer column takes it)
    NotANumber,   // nothing written: the typing is only shown
    BeyondLimit,  // nothing written: the column holds 32-bit numbers; departmentLimitText() says so
};

// Stores a department typed for the listed row (from 0) when the text is a number (Italian form) that the
// 32-bit column `codrep` holds; otherwise nothing is written. DbError on failure.
DepartmentEntry storeDepartment(db::DataSource &listing, int row, const QString &typed);

// The message for a department beyond the column's range, naming its limits.
QString departmentLimitText();

} // namespace brex::variations
