/*
 * Keeps the classification tables of the main and store databases in memory for one import and
 * adds rows only for codes that no row has yet. CodeTable reads its whole table on the first find.
 * It keys the rows by the first listed column and keeps the first row of each code. addIfMissing
 * goes through find, so the table is loaded and its recordset opened before any row is appended
 * through it. MainClassification and StoreClassification each hold three CodeTables over one
 * database and read fixed positions of a cached row: 1 is the description, 2 the parent.
 */
#include "distribution/classification.h"

#include "core/db/database.h"

namespace brex::distribution {

CodeTable::CodeTable(std::shared_ptr<db::Database> db, const QString &table, const QStringList &columns)
    : m_db(std::move(db)), m_table(table), m_columns(columns)
{
}

void CodeTable::load()
{
    // Loaded once per object. Later rows go into m_rows through addIfMissing, so the cache stays
    // in step without the table being read again.
    if (m_loaded)
        return;
    // The recordset stays open in m_writer after the scan, because addIfMissing appends its new
    // rows through it.
    m_writer = m_db->openTable(m_table);
    for (m_writer.moveFirst(); !m_writer.eof(); m_writer.moveNext()) {
        const db::Value code = m_writer.field(m_columns.first());
        // A row with a Null code cannot be looked up by number, so it is left out of the cache.
        if (db::isNull(code))
            continue;
        const qint64 key = code.toLongLong();
        // Duplicate codes: the first row read wins. With two rows of code 7, only the first one's
        // values are cached and returned.
        if (m_rows.contains(key))
            continue;
        QList<db::Value> row;
        for (const QString &column : m_columns)
            row << m_writer.field(column);
        m_rows.insert(key, row);
    }
    m_loaded = true;
}

const QList<db::Value> *CodeTable::find(qint64 code)
{
    load();
    const auto it = m_rows.constFind(code);
    // The pointer points into m_rows. A QHash may rehash on insert, so the pointer is good only
    // until addIfMissing inserts another row.
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

bool CodeTable::addIfMissing(qint64 code, const QList<db::Value> &values)
{
    // The call to find also runs load(), which opens m_writer before addNew uses it. An existing
    // code returns false and writes nothing.
    if (find(code))
        return false;
    // The row is built in column order, code first. Columns {codice, descrizione, reparto} with
    // values {"Pasta", 3} give {code, "Pasta", 3}.
    QList<db::Value> row{code};
    row += values;
    m_writer.addNew();
    // Only positions present in both the column list and the row are written, so extra values are
    // dropped and missing trailing ones leave their columns unset.
    for (int i = 0; i < m_columns.size() && i < row.size(); ++i)
        m_writer.setField(m_columns.at(i), row.at(i));
    m_writer.update();
    // Cached after update, so a second call with the same code finds it and returns false without
    // touching the table.
    m_rows.insert(code, row);
    return true;
}

MainClassification::MainClassification(std::shared_ptr<db::Database> db)
    : m_groups(db, QStringLiteral("gruppi"), {QStringLiteral("codice"), QStringLiteral("descrizione"), QStringLiteral("reparto")}),
      m_subgroups(db, QStringLiteral("sottogruppi"),
                  {QStringLiteral("codsot"), QStringLiteral("descrizione"), QStringLiteral("codgru")}),
      m_departments(db, QStringLiteral("reparti"), {QStringLiteral("codrep"), QStringLiteral("descrizione")})
{
}

GroupInfo MainClassification::group(qint64 code)
{
    GroupInfo info;
    const QList<db::Value> *row = m_groups.find(code);
    if (!row)
        return info;
    info.found = true;
    // A Null department becomes 0, the same value GroupInfo keeps for a group without a row.
    info.department = db::isNull(row->at(2)) ? 0 : row->at(2).toInt();
    info.description = db::displayText(row->at(1));
    return info;
}

bool MainClassification::addGroup(qint64 code, const QString &description, const db::Value &department)
{
    return m_groups.addIfMissing(code, {description, department});
}

bool MainClassification::addSubgroup(qint64 code, const QString &description, qint64 group)
{
    return m_subgroups.addIfMissing(code, {description, group});
}

bool MainClassification::addDepartment(qint64 code, const QString &description)
{
    return m_departments.addIfMissing(code, {description});
}

StoreClassification::StoreClassification(std::shared_ptr<db::Database> db)
    : m_groups(db, QStringLiteral("gruppi"), {QStringLiteral("codgru"), QStringLiteral("dscgruppo"), QStringLiteral("codrep")}),
      m_subgroups(db, QStringLiteral("sottogruppi"),
                  {QStringLiteral("codsot"), QStringLiteral("dscsotto"), QStringLiteral("codgru")}),
      m_departments(db, QStringLiteral("reparti"), {QStringLiteral("reparto"), QStringLiteral("descrizione")})
{
}

std::optional<StoreClassification::Group> StoreClassification::group(qint64 code)
{
    const QList<db::Value> *row = m_groups.find(code);
    if (!row)
        return std::nullopt;
    // Position 2 is codrep and position 1 is dscgruppo, following the column list given in the
    // constructor.
    return Group{row->at(2).toLongLong(), db::displayText(row->at(1))};
}

std::optional<StoreClassification::Subgroup> StoreClassification::subgroup(qint64 code)
{
    const QList<db::Value> *row = m_subgroups.find(code);
    if (!row)
        return std::nullopt;
    return Subgroup{row->at(2).toLongLong(), db::displayText(row->at(1))};
}

std::optional<QString> StoreClassification::departmentDescription(qint64 code)
{
    const QList<db::Value> *row = m_departments.find(code);
    if (!row)
        return std::nullopt;
    return db::displayText(row->at(1));
}

bool StoreClassification::addGroup(qint64 code, const QString &description, qint64 department)
{
    return m_groups.addIfMissing(code, {description, department});
}

bool StoreClassification::addSubgroup(qint64 code, const QString &description, qint64 group)
{
    return m_subgroups.addIfMissing(code, {description, group});
}

} // namespace brex::distribution
