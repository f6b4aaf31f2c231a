/*
 * Reads and updates the lines of an existing order when readings are appended to it. appendTarget
 * looks at the order's header first. AppendLines then loads the order's lines once and indexes
 * them by EAN, and add accumulates each reading into a per-line sum. Only write touches the
 * database: it updates the changed existing rows in place, then bulk-inserts the new lines. The
 * sums, the EAN index and the two new-line lists share indexes, so add is the only place that
 * extends them.
 */
#include "terminals/readers/append.h"

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/open_source.h"
#include "core/db/sqlquote.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::readers {

namespace {

// Builds the WHERE clause for one order from two column names, with both values passed through
// sqlNumber.
QString orderWhere(const QString &yearColumn, const QString &numberColumn, qint32 year, qint32 number)
{
    return QStringLiteral(" WHERE ") + yearColumn + QStringLiteral(" = ") + db::sqlNumber(year) + QStringLiteral(" and ")
           + numberColumn + QStringLiteral(" = ") + db::sqlNumber(number);
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

void checkLineRoom(int lastLine)
{
    constexpr int kMaxLines = 32767;
    // lastLine is the highest number already used. At 32766 one more line (32767) still fits; at
    // 32767 nothing more does.
    if (lastLine >= kMaxLines)
        throw db::DbError(QStringLiteral("Attenzione !!! L'ordine non può avere più di %1 righe: "
                                         "nessun ordine acquisito ...")
                              .arg(kMaxLines));
}

AppendTarget appendTarget(const QString &dbPath, qint32 year, qint32 number)
{
    // A number of 0 or below means the year has no order yet, so the database is not queried.
    if (number <= 0)
        return AppendTarget::Missing;
    const db::DataSource header = db::openSource(
        dbPath, QStringLiteral("SELECT [fl3ts] FROM testa") + orderWhere(QStringLiteral("anno"), QStringLiteral("numero"), year, number));
    if (header.recordCount() == 0)
        return AppendTarget::Missing;
    // Only a flag of "T", after trimming and in either letter case, counts as transmitted. Any
    // other value, blank included, leaves the order open.
    return header.field(QStringLiteral("fl3ts")).toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
               ? AppendTarget::Sent
               : AppendTarget::Open;
}

AppendLines::AppendLines(const QString &dbPath, qint32 year, qint32 number)
    : m_year(year), m_number(number),
      m_lines(db::openSource(dbPath, QStringLiteral("SELECT * FROM movimenti")
                                         + orderWhere(QStringLiteral("bannoc"), QStringLiteral("bnumer"), year, number)
                                         + QStringLiteral(" ORDER BY bns")))
{
    // Rows arrive ordered by bns. The scan keeps a running maximum line number and meets each
    // EAN's lowest-numbered line first.
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        m_lastLine = std::max(m_lastLine, int(toInt16(m_lines.value(row, QStringLiteral("bns")).toDouble())));
        // EANs are keyed as fitLeft to 13 characters, the same form add builds its key in, so
        // stored and read EANs compare alike.
        const QString ean = fitLeft(m_lines.value(row, QStringLiteral("eanrig")).toString(), 13);
        // The first line of an EAN in line order takes the readings of that EAN.
        if (isBlank(ean) || m_byEan.contains(ean))
            continue;
        Sum s;
        s.row = row;
        // The sum starts from the line's stored quantity and pieces, so readings add to what is
        // already there. Pack and price keep their defaults until add sets them.
        s.quantity = m_lines.value(row, QStringLiteral("quantita")).toDouble();
        s.pieces = m_lines.value(row, QStringLiteral("Colli")).toDouble();
        m_byEan.insert(ean, int(m_sums.size()));
        m_sums.append(s);
    }
}

void AppendLines::add(double quantity, const Article &article, const QString &ean)
{
    const QString key = fitLeft(ean, 13);
    // A blank EAN skips the index, so each blank reading becomes a new line of its own.
    int index = isBlank(key) ? -1 : int(m_byEan.value(key, -1));
    if (index < 0) {
        // Checked before anything is appended, so a refused line leaves the sums and lists as they
        // were.
        checkLineRoom(m_lastLine);
        index = int(m_sums.size());
        m_sums.append(Sum{});
        m_newSum.append(index);
        // Numbered after the highest line: an order whose highest line is 12 gets 13, then 14.
        m_new.append(NewLine{++m_lastLine, article, key});
        if (!isBlank(key))
            m_byEan.insert(key, index);
    }
    Sum &s = m_sums[index];
    s.quantity += quantity;
    // Pieces grow by pack times this reading's quantity: pack 6 and quantity 2 add 12 to the
    // stored pieces.
    s.pieces += article.pack * quantity;
    // The latest reading's pack and price overwrite the sum's, and write uses them for the amount
    // on the whole quantity.
    s.pack = article.pack;
    s.price = article.price;
    s.changed = true;
}

void AppendLines::write(const std::shared_ptr<db::Database> &database)
{
    for (const Sum &s : std::as_const(m_sums)) {
        // New lines (row -1) are inserted below. Existing lines that no reading reached are left
        // untouched.
        if (s.row < 0 || !s.changed)
            continue;
        m_lines.setCurrentRow(s.row);
        m_lines.edit();
        m_lines.setField(QStringLiteral("quantita"), s.quantity);
        m_lines.setField(QStringLiteral("Colli"), s.pieces);
        // The amount is price × pack × total quantity: price 1.50, pack 6 and quantity 4 give
        // 36.00, whatever pack the line had stored.
        m_lines.setField(QStringLiteral("totrig"), (s.price * (s.pack * s.quantity)).toDouble());
        m_lines.update();
    }
    if (m_new.isEmpty())
        return;
    db::BulkInsert rows(database, QStringLiteral("movimenti"),
                        {QStringLiteral("bannoc"), QStringLiteral("bnumer"), QStringLiteral("bns"),
                         QStringLiteral("articoli"), QStringLiteral("unitam"), QStringLiteral("imballo"),
                         QStringLiteral("prezzo"), QStringLiteral("descrizione"), QStringLiteral("iva"),
                         QStringLiteral("eanrig"), QStringLiteral("quantita"), QStringLiteral("Colli"),
                         QStringLiteral("totrig")});
    // m_new and m_newSum grow together in add, so entry i of one matches entry i of the other.
    for (qsizetype i = 0; i < m_new.size(); ++i) {
        const NewLine &n = m_new.at(i);
        const Sum &s = m_sums.at(m_newSum.at(i));
        const Article &a = n.article;
        // New lines carry the order's year and number, with the unit cut to 2 characters and the
        // description to 35. Their amount uses the sum's pack and price, the same way the updated
        // lines do.
        rows.insert({m_year, m_number, n.bns, a.code, fitLeft(a.unit, 2), a.pack, a.price.toDouble(),
                     fitLeft(a.description, 35), a.vat, n.ean, s.quantity, s.pieces,
                     (s.price * (s.pack * s.quantity)).toDouble()});
    }
}

} // namespace brex::readers
