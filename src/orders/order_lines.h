#pragma once

#include <QString>
#include <QtGlobal>

#include "core/db/datasource.h"
#include "core/values/currency.h"

// The order editor's lines: the SQL pieces of its grid (kept by the editor in sqlgri.sqlsel3/sqlwhe3/sqlord3)
// and the line source behind the grid, with the edits the grid makes on one line.
//
// The grid renames the crossed columns back: `quantita` (packages) is shown as "Colli" and `Colli` (pieces)
// as "Pezzi". Edits address the source by these aliases; the data source writes them to their base columns.
namespace brex::orders {

// The SELECT piece of the editor's grid.
QString linesSelect();
// WHERE pieces: the lines from page start `rigini` on; every line of the order; the search by EAN (lines
// whose EAN sorts at or after the typed text) and by description. Typed text enters only quoted.
QString pageWhere(qint32 year, qint32 number, qint64 rigini);
QString allLinesWhere(qint32 year, qint32 number);
QString eanSearchWhere(qint32 year, qint32 number, const QString &typed);
QString descriptionSearchWhere(qint32 year, qint32 number, const QString &typed);
// ORDER BY pieces: line order, EAN order, description order.
QString lineOrder();
QString eanOrder();
QString descriptionOrder();
// The order's header row.
QString headerQuery(qint32 year, qint32 number);

// The numeric value of a field that may be stored as a number or as text (a VAT rate, a package size).
double numericValue(const QVariant &value);

// The grid's line source (the editor's Data1): a source of its own, or the one a grid shows.
class OrderLines {
public:
    OrderLines() = default;
    explicit OrderLines(db::DataSource &shared) : m_source(&shared) {}
    OrderLines(const OrderLines &) = delete;
    OrderLines &operator=(const OrderLines &) = delete;

    // Runs the SQL text on the main database at dbPath. DbError on failure.
    void query(const QString &dbPath, const QString &sql);
    const db::DataSource &source() const { return *m_source; }
    int rowCount() const { return m_source->rowCount(); }

    // True when the source holds the line with that line number (current afterwards).
    bool findLine(qint64 bns);
    // The same, looked up with the order's year and number too.
    bool findOrderLine(qint32 year, qint32 number, qint64 bns);

    struct Edit {
        bool found = false;     // false: the line is not in the source, nothing was changed
        bool amountSet = false; // the edit wrote a new amount
        QVariant amount;        // the line's amount after the edit (as stored)
    };

    // Packages typed into the grid: a value other than 0 becomes the packages and, when the line has a price,
    // the amount (packages x package size x price for "CT", packages x price for every other unit); 0 changes
    // neither. The line is saved in both cases.
    Edit typePackages(qint64 bns, const QString &typed);

    // The unit chosen by the unit cycle. A unit of two blanks changes nothing but is saved; otherwise the
    // unit is written and, when the package size is above 0, the amount (packages x price for "PZ", packages
    // x package size x price otherwise, rounded to 2 decimals).
    Edit setUnit(qint64 bns, const QString &unit);

    // Deletes the line from `movimenti`; false when it is not in the source.
    bool deleteLine(qint64 bns);

private:
    db::DataSource m_own;
    db::DataSource *m_source = &m_own;
};

// The unit after `unit` in the cycle CT -> PZ -> BS -> FR -> PD -> CT; any other unit stays as it is.
QString nextUnit(const QString &unit);

// Amount of a line typed into the grid (no rounding): packages x package size x price for "CT", packages x
// price for every other unit.
Currency typedAmount(const QString &unit, Currency price, double packageSize, double packages);

} // namespace brex::orders
