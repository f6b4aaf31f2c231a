/*
 * Checks the three range boxes and turns them into numbers, then builds the queries for the
 * headers (`testa`) and lines (`movimenti`) of that range. The numbers reach the SQL only through
 * db::sqlNumber. deleteOrderRange() deletes the headers and then the lines in one transaction.
 * markAllLinesSent() walks every row of `movimenti` and sets `bflag3`.
 */
#include "orders/order_deletion.h"

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/open_source.h"
#include "core/db/sqlquote.h"
#include "core/db/transaction.h"

namespace brex::orders {

using db::openSource;

// Nine digits at most means the largest value, 999999999, still fits in qint32. For example " 042
// " gives 42, while "-3", "4.5" and "" give nothing.
std::optional<qint32> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    // Only the ASCII characters '0' to '9' pass, so other scripts' digits and signs are refused
    // before toInt() runs.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toInt();
}

// The first failed check decides the message. With "x" as the year and 10 to 9 as the range, the
// user sees the order message, not the year one. A year of 0 passes, because only the two order
// numbers are checked for zero.
DeletionRange checkDeletionRange(const QString &yearText, const QString &firstText, const QString &lastText)
{
    DeletionRange r;
    const std::optional<qint32> first = wholeNumber(firstText);
    if (!first) {
        r.refusal = QString::fromUtf8(kFirstNotNumberText);
        return r;
    }
    if (*first == 0) {
        r.refusal = QString::fromUtf8(kFirstNumberZeroText);
        return r;
    }
    const std::optional<qint32> last = wholeNumber(lastText);
    if (!last) {
        r.refusal = QString::fromUtf8(kLastNotNumberText);
        return r;
    }
    if (*last == 0) {
        r.refusal = QString::fromUtf8(kLastNumberZeroText);
        return r;
    }
    // Compared as numbers: 9 to 10 is a range.
    if (*first > *last) {
        r.refusal = QString::fromUtf8(kFirstAboveLastText);
        return r;
    }
    const std::optional<qint32> year = wholeNumber(yearText);
    if (!year) {
        r.refusal = QString::fromUtf8(kYearNotNumberText);
        return r;
    }
    r.year = *year;
    r.first = *first;
    r.last = *last;
    return r;
}

// The range includes both ends. Year 2024 with 9 to 10 selects the headers with anno 2024 and
// numero 9 or 10, ordered by number.
QString rangeHeadersQuery(qint32 year, qint32 first, qint32 last)
{
    return QStringLiteral("SELECT * FROM testa") + QStringLiteral(" WHERE anno = ") + db::sqlNumber(year)
           + QStringLiteral(" and numero >=") + db::sqlNumber(first) + QStringLiteral("  and numero <=")
           + db::sqlNumber(last) + QStringLiteral(" ") + QStringLiteral(" ORDER BY [numero]");
}

QString rangeLinesSelect()
{
    return QStringLiteral("SELECT * FROM movimenti");
}

QString rangeLinesWhere(qint32 year, qint32 first, qint32 last)
{
    // The spaces at both ends let this piece sit between rangeLinesSelect() and rangeLinesOrder()
    // when they are joined.
    return QStringLiteral(" WHERE bannoc = ") + db::sqlNumber(year) + QStringLiteral(" and bnumer >=")
           + db::sqlNumber(first) + QStringLiteral("  and bnumer <=") + db::sqlNumber(last) + QStringLiteral(" ");
}

QString rangeLinesOrder()
{
    return QStringLiteral(" ORDER BY [bnumer]");
}

DeletionCounts deleteOrderRange(const QString &dbPath, qint32 year, qint32 first, qint32 last)
{
    DeletionCounts counts;
    // The transaction is opened before either source, so both deletions belong to it. commit() is
    // reached only when both deleteAllRows() calls have returned.
    db::Transaction tr(db::Database::open(dbPath));
    db::DataSource headers = openSource(dbPath, rangeHeadersQuery(year, first, last));
    db::DataSource lines = openSource(dbPath, rangeLinesSelect() + rangeLinesWhere(year, first, last) + rangeLinesOrder());
    // Headers are deleted before lines, and each count is whatever deleteAllRows() reports for its
    // source.
    counts.headers = db::deleteAllRows(headers);
    counts.lines = db::deleteAllRows(lines);
    tr.commit();
    return counts;
}

// Every row of `movimenti` is included, whatever its order or year. An empty table commits and
// returns 0.
int markAllLinesSent(const QString &dbPath)
{
    db::Transaction tr(db::Database::open(dbPath));
    db::DataSource lines = openSource(dbPath, QStringLiteral("SELECT * FROM movimenti"));
    int n = 0;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        // Each row goes through edit, set and update in turn. n counts the rows visited, not rows
        // that changed value.
        lines.edit();
        lines.setField(QStringLiteral("bflag3"), true);
        lines.update();
        ++n;
    }
    tr.commit();
    return n;
}

} // namespace brex::orders
