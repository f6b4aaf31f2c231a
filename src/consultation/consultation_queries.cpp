/*
 * Builds the SELECT and WHERE texts that the two consultation windows join into one statement,
 * reads the price-list row and the tree set's rows, and folds those rows into group and subgroup
 * nodes. Each WHERE piece begins with " WHERE" and, for the doppio source, ends with the
 * article-EAN join, so a caller adds a SELECT before it and its own ORDER BY after it. Typed and
 * tree text enters only through sqlText and sqlLikePattern, numbers through sqlNumber. The two
 * reads open the database on each call.
 */
#include "consultation/consultation_queries.h"

#include <QHash>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/values/numbers.h"

namespace brex::consultation {

using db::sqlLikePattern;
using db::sqlText;

namespace {

// " like '*text*'" for a column: the typed text is matched literally inside it.
QString containing(const QString &column, const QString &typed)
{
    // The asterisks are the LIKE wildcards of the pattern form used here, so the escaped text may
    // sit anywhere in the column.
    return column + QStringLiteral(" like '*") + sqlLikePattern(typed) + QStringLiteral("*'");
}

QString eanJoin(Source source)
{
    // Even without a join the piece is one blank, keeping the WHERE text apart from whatever the
    // caller appends.
    return source == Source::ArticlesAndEans ? QStringLiteral(" and codare=codart ") : QStringLiteral(" ");
}

QString groupAndSubgroup(const ExtraFilters &extra)
{
    QString sql;
    // Each filter is added only when its box holds text, so an empty box never narrows the search
    // to an empty name.
    if (!extra.group.isEmpty())
        sql += QStringLiteral(" and desgru =") + sqlText(extra.group);
    if (!extra.subgroup.isEmpty())
        sql += QStringLiteral(" and dessot =") + sqlText(extra.subgroup);
    return sql;
}

} // namespace

// --- SELECT pieces ---

QString articleGridSelect(const QString &tabatt)
{
    return QStringLiteral("SELECT [codart] as Codice,[desart] as Descrizione,[przpub] as Prz_Ven,[desgru] as Gruppo,"
                          "[dessot] as Sottogruppo,[umart] as UM,[imbart] as Imb,[przart] as Costo,[ivart] as Iva,"
                          "[desfor] as Fornitore ,[Colli],[quantiuo] as Ord,[fl1art] as off,[przoff] ,[ea1art] FROM ")
           + tabatt;
}

QString articleTreeSelect(const QString &tabatt)
{
    return QStringLiteral("SELECT [codart] as Codice,[desgru] as Gruppo,[dessot] as Sottogruppo,[desart] as Descrizione,"
                          "[umart] as UnitaM,[imbart] as Imb,[przart] as Costo,[ivart] as Iva,[ea1art] as Ean,"
                          "[desfor] as Fornitore,[Colli],[quantiuo] as Ord,[ea1art] FROM ")
           + tabatt;
}

QString doubleTreeSelect()
{
    return QStringLiteral("SELECT Colli, [codart] as Codice,[desgru] as Gruppo,[dessot] as Sottogruppo,"
                          "[desart] as Descrizione,[umart] as UM,[imbart] as Imb,[przart] as Prezzo,[ivart] as Iva,"
                          "[codean.eanare] as Ean,[desfor] as Fornitore,[stato] as CEDI FROM doppio");
}

QString doubleListSelect()
{
    return QStringLiteral("SELECT Colli, [codart] as Codice,[desgru] as Gruppo,[dessot] as Sottogruppo,"
                          "[codean.eanare] as Ean,[desart] as Descrizione,[umart] as UM,[imbart] as Imb,"
                          "[przart] as Prezzo,[ivart] as Iva,[desfor] as Fornitore ,[stato] as CEDI FROM doppio");
}

QString doubleSubgroupSelect()
{
    return QStringLiteral("SELECT Colli,[codart] as Codice,[ea1art] as ean,[desart] as Descrizione,[umart] as UM,"
                          "[imbart] as Imb,[przart] as Prezzo,[ivart] as Iva,[desfor] as Fornitore,[Stato] FROM doppio");
}

QString doubleGroupSelect()
{
    return QStringLiteral("SELECT Colli, [codart] as Codice,[ea1art] as ean,[desart] as Descrizione,[umart] as UM,"
                          "[imbart] as Imb,[przart] as Prezzo,[ivart] as Iva,[desfor] as Fornitore,[Stato] FROM  doppio");
}

QString doubleConfirmationSelect()
{
    return QStringLiteral("select * from doppio ");
}

// --- WHERE pieces ---

QString managementWhere(const QString &gesatt, Source source)
{
    return QStringLiteral(" WHERE tipges= ") + sqlText(gesatt) + eanJoin(source);
}

QString codeWhere(double code, const QString &gesatt, Source source)
{
    // Lists every article whose code is at least `code`, not only that article: a search for 1500
    // starts the grid there and runs on through higher codes.
    return QStringLiteral(" WHERE codart  >=") + db::sqlNumber(code) + QStringLiteral(" and tipges= ") + sqlText(gesatt)
           + eanJoin(source);
}

QString descriptionWhere(const QString &typed, const QString &gesatt, Source source, const ExtraFilters &extra)
{
    QString sql = QStringLiteral(" WHERE  ") + containing(QStringLiteral("desart "), typed) + QStringLiteral(" and tipges= ")
                  + sqlText(gesatt) + eanJoin(source);
    // The article grid never filters a description search by group: the group boxes were just emptied.
    if (source == Source::ArticlesAndEans)
        sql += groupAndSubgroup(extra);
    if (!extra.supplier.isEmpty())
        sql += QStringLiteral(" and ") + containing(QStringLiteral("desfor"), extra.supplier);
    return sql;
}

QString supplierWhere(const QString &typed, const QString &gesatt, Source source, const ExtraFilters &extra)
{
    QString sql = QStringLiteral(" WHERE ") + containing(QStringLiteral("desfor "), typed) + QStringLiteral(" and tipges= ")
                  + sqlText(gesatt);
    // Unlike descriptionWhere, the group and subgroup filters apply to both sources here; only the
    // join depends on the source.
    if (source == Source::ArticlesAndEans)
        sql += eanJoin(source);
    sql += groupAndSubgroup(extra);
    if (!extra.description.isEmpty())
        sql += QStringLiteral(" and ") + containing(QStringLiteral("desart"), extra.description);
    return sql;
}

QString articleWhere(qint32 code)
{
    // The trailing blank lets the caller append its ORDER BY straight after the code.
    return QStringLiteral(" WHERE  codart  = ") + db::sqlNumber(qint64(code)) + QLatin1Char(' ');
}

QString eanPartWhere(const QString &typed, const QString &gesatt)
{
    // The EAN column is named codean.eanare, as the doppio SELECTs name it; with no Articles form,
    // the join is always added.
    return QStringLiteral(" WHERE  ") + containing(QStringLiteral("codean.eanare "), typed) + QStringLiteral("  and tipges= ")
           + sqlText(gesatt) + eanJoin(Source::ArticlesAndEans);
}

QString groupWhere(const QString &group, const QString &gesatt)
{
    // No join is added to the group and subgroup pieces, whichever window calls them.
    return QStringLiteral(" WHERE desgru = ") + sqlText(group) + QStringLiteral(" and tipges = ") + sqlText(gesatt);
}

QString subgroupWhere(const QString &subgroup, const QString &gesatt)
{
    return QStringLiteral(" WHERE dessot = ") + sqlText(subgroup) + QStringLiteral("  and tipges = ") + sqlText(gesatt)
           + QLatin1Char(' ');
}

std::optional<qint32> articleOfEan(const QString &dbPath, const QString &ean)
{
    auto database = db::Database::open(dbPath);
    db::Recordset map = database->openTable(QStringLiteral("codean"));
    map.setIndex(QStringLiteral("keyean"));
    map.seek(QStringLiteral("="), ean);
    // Seeks the exact EAN on the keyean index; a found row with a Null article code counts as not
    // found too.
    if (map.noMatch())
        return std::nullopt;
    const db::Value code = map.field(QStringLiteral("codare"));
    if (db::isNull(code))
        return std::nullopt;
    return toInt32(code.toDouble());
}

// --- the caption and the price list ---

PriceListRow readPriceList(const QString &dbPath, const QString &lisatt)
{
    db::DataSource list;
    list.setDatabaseName(dbPath);
    list.setRecordSource(QStringLiteral("SELECT * FROM listini WHERE codlis = ") + sqlText(lisatt) + QLatin1Char(' '));
    list.refresh();
    PriceListRow row;
    // With no row, found stays false and the description empty, so managementSuffix gives "
    // Magazzino " or " Delivery " alone.
    if (list.recordCount() == 0)
        return row;
    // Only the first matching row is read when the code appears more than once.
    list.moveFirst();
    row.found = true;
    row.dsclistino = list.field(QStringLiteral("dsclistino")).toString();
    row.note = db::displayText(list.field(QStringLiteral("note")));
    row.datafine = db::displayText(list.field(QStringLiteral("datafine")));
    return row;
}

QString managementSuffix(const PriceListRow &list, const QString &gesatt)
{
    // Compared exactly: a lower-case or blank-padded type gets no suffix.
    if (gesatt == QLatin1String("M"))
        return list.dsclistino + QStringLiteral(" Magazzino ");
    if (gesatt == QLatin1String("D"))
        return list.dsclistino + QStringLiteral(" Delivery ");
    return QString();
}

// --- the group tree ---

QList<GroupNode> groupTree(const QList<GroupRow> &rows, bool trimGroups)
{
    // "&&&&&" stands for "no group yet": no stored name is compared equal to it by accident.
    const QString none = QStringLiteral("&&&&&");
    QList<GroupNode> tree;
    QHash<QString, qsizetype> byKey; // group as stored -> its node
    QString previousGroup = none;
    QString previousSubgroup = none;
    qsizetype current = -1;
    for (const GroupRow &row : rows) {
        if (db::isNull(row.group))
            continue;
        const QString group = row.group.toString();
        // With trimming, group "X" followed by "X  " stays one group; without it the second
        // spelling is a different key and gets its own node.
        const bool differs = trimGroups ? previousGroup.trimmed() != group.trimmed() : previousGroup != group;
        if (differs) {
            // When trimmed names match this line is skipped, so the rows stay with the node keyed
            // by the first spelling.
            previousGroup = group;
            // The same name met again after another group (names equal but for letter case sort together)
            // goes on filling its first node rather than making a second one with the same key.
            const auto it = byKey.constFind(group);
            if (it != byKey.constEnd()) {
                current = *it;
            } else {
                tree.append(GroupNode{group, {}});
                current = tree.size() - 1;
                byKey.insert(group, current);
            }
        }
        // current stays -1 only when the first group equals the placeholder itself; the subgroups
        // of such rows are dropped.
        if (db::isNull(row.subgroup) || current < 0)
            continue;
        const QString subgroup = row.subgroup.toString();
        if (subgroup != previousSubgroup) {
            previousSubgroup = subgroup;
            // Subgroups are appended in row order, so a group met again after another one gets its
            // later subgroups after its earlier ones, and a name may then appear twice under it.
            tree[current].subgroups.append(SubgroupNode{subgroup});
        }
    }
    return tree;
}

QList<GroupRow> readGroupRows(const QString &dbPath, const QString &sql)
{
    db::DataSource set;
    set.setDatabaseName(dbPath);
    set.setRecordSource(sql);
    set.refresh();
    QList<GroupRow> rows;
    // Both tree SELECTs above alias these columns as Gruppo and Sottogruppo; the values are copied
    // out so groupTree works on plain rows.
    rows.reserve(set.rowCount());
    for (int r = 0; r < set.rowCount(); ++r)
        rows.append(GroupRow{set.value(r, QStringLiteral("Gruppo")), set.value(r, QStringLiteral("Sottogruppo"))});
    return rows;
}

} // namespace brex::consultation
