/*
 * Implements the table-type record set on SQLite. Every positioning call (moveFirst, moveLast,
 * moveNext, seek, setIndex) builds a one-row SELECT ordered by the index key columns and then
 * rowid, and fetch loads that row's rowid and stored values into raw. The position is the current
 * row's key values and rowid, so moveNext asks for the first row greater than them, and this still
 * works after the row itself was deleted. Writes follow addNew() or edit(): setField collects
 * converted values in pending and isSet, and update turns them into an INSERT or UPDATE, always
 * leaving the mode at Browse.
 */
#include "core/db/recordset.h"

#include "core/db/recordset_p.h"

namespace brex::db {

using namespace detail;

// ---- Private ----

void Recordset::Private::init()
{
    // init must run before any other use, since fetch, reloadCurrent and update all build their
    // SQL from quotedTable and selectList.
    quotedTable = d->qualified(table->name);
    // rowid comes first, so field c of the table is result column c + 1 in fetch and
    // reloadCurrent.
    QStringList cols{QStringLiteral("rowid")};
    for (const ColumnInfo &c : table->columns)
        cols << quoteName(c.name);
    selectList = cols.join(QStringLiteral(", "));
    // Opened on its first row, in rowid order.
    fetch(QString(), {}, false);
}

void Recordset::Private::raise(const QString &message) const
{
    throw DbError(message + QStringLiteral(" (tabella \"%1\")").arg(table->name), d->windowsPath);
}

int Recordset::Private::column(const QString &name) const
{
    // indexOf gives a negative number for an unknown name, and raise never returns.
    const int c = table->indexOf(name);
    if (c < 0)
        raise(QStringLiteral("Il campo \"%1\" non esiste").arg(name));
    return c;
}

QString Recordset::Private::orderBy(bool descending) const
{
    // The direction applies to every part, rowid included, so moveLast gets exactly the last row
    // of the same total order that moveFirst and moveNext walk.
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    for (int k : keyColumns)
        parts << quoteName(table->columns[size_t(k)].name) + dir;
    // rowid as the final key makes the order total: rows with equal keys keep rowid order, and
    // moveNext's comparison can neither skip nor repeat them.
    parts << QStringLiteral("rowid") + dir;
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

bool Recordset::Private::fetch(const QString &where, const std::vector<QVariant> &binds, bool descending)
{
    // Placeholders in `where` are numbered ?1.. by the caller, in the same order as `binds`.
    const QString sql = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + quotedTable
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + orderBy(descending)
        + QStringLiteral(" LIMIT 1");
    Statement st(d, sql);
    for (size_t i = 0; i < binds.size(); ++i)
        st.bind(int(i) + 1, binds[i]);
    // Any move leaves adding or editing, so pending changes are dropped.
    mode = Browse;
    // With no row, rowid and raw keep the previous row's values.
    if (!st.step()) {
        hasRow = false;
        deleted = false;
        eof = true;
        return false;
    }
    rowid = sqlite3_column_int64(st.get(), 0);
    raw.resize(table->columns.size());
    for (size_t c = 0; c < raw.size(); ++c)
        raw[c] = storedOfColumn(st.get(), int(c) + 1);
    hasRow = true;
    deleted = false;
    eof = false;
    return true;
}

void Recordset::Private::reloadCurrent()
{
    // The key columns may have just been changed, so the row is read back by rowid. If it is gone,
    // it counts as deleted and rowid stays, so moveNext still has a position.
    const qint64 id = rowid;
    // By rowid alone, whatever the index.
    Statement st(d, QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + quotedTable
                        + QStringLiteral(" WHERE rowid = ?1"));
    st.bind(1, QVariant(id));
    if (!st.step()) {
        hasRow = false;
        deleted = true;
        return;
    }
    for (size_t c = 0; c < raw.size(); ++c)
        raw[c] = storedOfColumn(st.get(), int(c) + 1);
}

// ---- Recordset ----

Recordset::Recordset() = default;
Recordset::Recordset(std::unique_ptr<Private> d) : m_d(std::move(d)) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

namespace {
// Throws for a default-constructed Recordset and also for a moved-from one, whose unique_ptr is
// then null.
Recordset::Private *need(const std::unique_ptr<Recordset::Private> &d)
{
    if (!d)
        throw DbError(QStringLiteral("Il recordset non è aperto"));
    return d.get();
}
} // namespace

bool Recordset::isOpen() const { return bool(m_d); }
QString Recordset::tableName() const { return m_d ? m_d->table->name : QString(); }

QStringList Recordset::columnNames() const
{
    QStringList names;
    if (m_d)
        for (const ColumnInfo &c : m_d->table->columns)
            names << c.name;
    return names;
}

std::shared_ptr<Database> Recordset::database() const { return m_d ? m_d->db : nullptr; }

void Recordset::setIndex(const QString &name)
{
    Private *p = need(m_d);
    // Uses the same naming rule as schemaSql: table "Clienti" with index "Nome" gives
    // "clienti__nome". The table name is matched case-insensitively too.
    const QString sqliteName = p->table->name.toLower() + QStringLiteral("__") + name.toLower();
    QString found;
    {
        Statement st(p->d, QStringLiteral("SELECT name FROM ") + p->d->quotedSchema()
                               + QStringLiteral(".sqlite_master WHERE type = 'index' AND lower(tbl_name) = lower(?1) "
                                                "AND lower(name) = ?2"));
        st.bind(1, p->table->name);
        st.bind(2, sqliteName);
        if (st.step())
            found = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    }
    if (found.isEmpty())
        p->raise(QStringLiteral("L'indice \"%1\" non esiste").arg(name));
    std::vector<int> keys;
    {
        // Lists the index columns in key order. An expression column has a NULL name and is
        // refused.
        Statement st(p->d, QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"));
        st.bind(1, found);
        st.bind(2, p->d->schema);
        while (st.step()) {
            const auto *col = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0));
            if (!col)
                p->raise(QStringLiteral("L'indice \"%1\" non è su colonne semplici").arg(name));
            // Maps each index column to its position in the table, raising if it is not a table
            // column.
            keys.push_back(p->column(QString::fromUtf8(col)));
        }
    }
    // The index changes only after every check has passed, so a failed setIndex keeps the previous
    // index and position.
    p->indexName = name;
    p->keyColumns = keys;
    p->fetch(QString(), {}, false);
}

QString Recordset::index() const { return m_d ? m_d->indexName : QString(); }

void Recordset::seek(const QString &comparison, const Value &key) { seek(comparison, QList<Value>{key}); }

void Recordset::seek(const QString &comparison, const QList<Value> &keys)
{
    Private *p = need(m_d);
    if (p->keyColumns.empty())
        p->raise(QStringLiteral("Nessun indice impostato per la ricerca"));
    if (comparison.trimmed() != u"=")
        p->raise(QStringLiteral("Confronto \"%1\" non gestito nella ricerca").arg(comparison));
    // Between one value and as many values as there are key columns; fewer values match on the
    // leading columns only.
    if (keys.isEmpty() || size_t(keys.size()) > p->keyColumns.size())
        p->raise(QStringLiteral("Numero di valori della chiave non valido"));
    QStringList where;
    std::vector<QVariant> binds;
    bool convertible = true;
    for (int i = 0; i < keys.size(); ++i) {
        const ColumnInfo &col = p->table->columns[size_t(p->keyColumns[size_t(i)])];
        ColumnType type = col.type;
        // Trailing blanks never count in a text key, so the width does not either.
        if (type.kind == ColumnType::Text)
            type.size = 0;
        QVariant stored;
        QString why;
        // A failed conversion or a Null result cannot equal any stored key (for example "abc" on a
        // whole-number key), so the search ends with no match instead of an error.
        if (!toStorage(keys[i], type, &stored, &why) || !stored.isValid()) {
            convertible = false;
            break;
        }
        where << quoteName(col.name) + QStringLiteral(" = ?") + QString::number(i + 1);
        binds.push_back(stored);
    }
    // A search also drops any pending addNew or edit.
    p->mode = Private::Browse;
    if (!convertible) {
        // A key that no row of this column can hold: nothing matches.
        p->hasRow = false;
        p->deleted = false;
        p->eof = true;
        p->noMatch = true;
        return;
    }
    // Because of the rowid tiebreak, among duplicate keys the one with the lowest rowid is found.
    p->noMatch = !p->fetch(where.join(QStringLiteral(" AND ")), binds, false);
}

bool Recordset::noMatch() const { return m_d && m_d->noMatch; }

void Recordset::moveFirst() { need(m_d)->fetch(QString(), {}, false); }

void Recordset::moveLast() { need(m_d)->fetch(QString(), {}, true); }

void Recordset::moveNext()
{
    Private *p = need(m_d);
    // Past the end, or after a failed search or an empty fetch, there is nothing to continue from.
    // A deleted row still has its key and rowid kept, so the walk goes on from there.
    if (p->eof || (!p->hasRow && !p->deleted)) {
        p->mode = Private::Browse;
        return;
    }
    // The next row after the current position in the index order (rowid breaks ties).
    std::vector<QVariant> keys;
    bool anyNull = false;
    for (int k : p->keyColumns) {
        keys.push_back(p->raw[size_t(k)]);
        anyNull = anyNull || !p->raw[size_t(k)].isValid();
    }
    // rowid is always valid, so the comparison always ends with a bound value.
    keys.push_back(QVariant(p->rowid));
    std::vector<QString> names;
    for (int k : p->keyColumns)
        names.push_back(quoteName(p->table->columns[size_t(k)].name));
    names.push_back(QStringLiteral("rowid"));

    QString where;
    std::vector<QVariant> binds;
    if (!anyNull) {
        QStringList lhs, rhs;
        for (size_t i = 0; i < names.size(); ++i) {
            lhs << names[i];
            rhs << QStringLiteral("?") + QString::number(i + 1);
            binds.push_back(keys[i]);
        }
        where = names.size() == 1 ? lhs[0] + QStringLiteral(" > ") + rhs[0]
                                  : u'(' + lhs.join(u", "_qs) + QStringLiteral(") > (") + rhs.join(u", "_qs) + u')';
    } else {
        // Nulls sort first: spell the lexicographic comparison out.
        QStringList terms;
        for (size_t i = 0; i < names.size(); ++i) {
            QStringList parts;
            for (size_t j = 0; j < i; ++j) {
                if (keys[j].isValid()) {
                    binds.push_back(keys[j]);
                    // The placeholder number is taken after the push, so it always matches the
                    // value's place in binds.
                    parts << names[j] + QStringLiteral(" = ?") + QString::number(binds.size());
                } else {
                    parts << names[j] + QStringLiteral(" IS NULL");
                }
            }
            if (keys[i].isValid()) {
                binds.push_back(keys[i]);
                parts << names[i] + QStringLiteral(" > ?") + QString::number(binds.size());
            } else {
                parts << names[i] + QStringLiteral(" IS NOT NULL");
            }
            terms << u'(' + parts.join(u" AND "_qs) + u')';
        }
        where = terms.join(QStringLiteral(" OR "));
    }
    p->fetch(where, binds, false);
}

bool Recordset::eof() const { return !m_d || m_d->eof; }

int Recordset::recordCount() const
{
    Private *p = need(m_d);
    // Counts the whole table, whatever the index or position.
    Statement st(p->d, QStringLiteral("SELECT count(*) FROM ") + p->quotedTable);
    st.step();
    return sqlite3_column_int(st.get(), 0);
}

Value Recordset::field(const QString &name) const
{
    Private *p = need(m_d);
    const int c = p->column(name);
    const ColumnInfo &col = p->table->columns[size_t(c)];
    // A new row needs no current row: unset fields read Null.
    if (p->mode == Private::Adding)
        return p->isSet[size_t(c)] ? fromStorage(p->pending[size_t(c)], col.type) : Value();
    if (!p->hasRow)
        p->raise(QStringLiteral("Nessun record corrente."));
    // While editing, a field that was set reads its pending value, not the stored one.
    if (p->mode == Private::Editing && p->isSet[size_t(c)])
        return fromStorage(p->pending[size_t(c)], col.type);
    return fromStorage(p->raw[size_t(c)], col.type);
}

void Recordset::setField(const QString &name, const Value &value)
{
    Private *p = need(m_d);
    const int c = p->column(name);
    if (p->mode == Private::Browse)
        p->raise(QStringLiteral("Update o CancelUpdate senza AddNew o Edit."));
    const ColumnInfo &col = p->table->columns[size_t(c)];
    QVariant stored;
    QString why;
    // A refused value raises before pending is touched, so earlier set values stay as they were.
    if (!toStorage(value, col.type, &stored, &why))
        p->raise(QStringLiteral("Valore non valido per il campo \"%1\": %2").arg(col.name, why));
    p->pending[size_t(c)] = stored;
    p->isSet[size_t(c)] = 1;
}

void Recordset::addNew()
{
    Private *p = need(m_d);
    p->mode = Private::Adding;
    // pending and isSet run parallel to the table's columns, indexed by column.
    p->pending.assign(p->table->columns.size(), QVariant());
    p->isSet.assign(p->table->columns.size(), 0);
    // A new row's yes/no fields read false, also in a table of an older database that declares no default.
    for (size_t c = 0; c < p->table->columns.size(); ++c) {
        if (p->table->columns[c].type.kind == ColumnType::YesNo) {
            p->pending[c] = QVariant(qint64(0));
            p->isSet[c] = 1;
        }
    }
}

void Recordset::edit()
{
    Private *p = need(m_d);
    if (!p->hasRow)
        p->raise(QStringLiteral("Nessun record corrente."));
    p->mode = Private::Editing;
    p->pending.assign(p->table->columns.size(), QVariant());
    p->isSet.assign(p->table->columns.size(), 0);
}

void Recordset::cancelUpdate()
{
    if (m_d)
        m_d->mode = Private::Browse;
}

void Recordset::update()
{
    Private *p = need(m_d);
    const auto &cols = p->table->columns;
    if (p->mode == Private::Adding) {
        // One character per column: '1' set, 'c' an unset counter, '0' left to the table default.
        // The INSERT text is cached per mask, so rows of the same shape reuse it.
        QByteArray mask(qsizetype(cols.size()), '0');
        for (size_t c = 0; c < cols.size(); ++c)
            if (p->isSet[c])
                mask[qsizetype(c)] = '1';
            else if (cols[c].type.counter)
                mask[qsizetype(c)] = 'c';
        QString sql = p->insertSql.value(mask);
        if (sql.isEmpty()) {
            QStringList names, values;
            int n = 0;
            for (size_t c = 0; c < cols.size(); ++c) {
                if (mask[qsizetype(c)] == '1') {
                    names << quoteName(cols[c].name);
                    values << QStringLiteral("?") + QString::number(++n);
                } else if (mask[qsizetype(c)] == 'c') {
                    // A counter left empty takes the next number.
                    names << quoteName(cols[c].name);
                    // For three columns where a is an unset counter and b is set, the mask is
                    // "c10". The statement becomes INSERT INTO t ([a], [b]) VALUES ((SELECT
                    // ifnull(max([a]), 0) + 1 FROM t), ?1).
                    values << QStringLiteral("(SELECT ifnull(max(%1), 0) + 1 FROM %2)")
                                  .arg(quoteName(cols[c].name), p->quotedTable);
                }
            }
            // With no column named, an empty column list would not parse, so every column takes
            // its default.
            sql = names.isEmpty() ? QStringLiteral("INSERT INTO ") + p->quotedTable + QStringLiteral(" DEFAULT VALUES")
                                  : QStringLiteral("INSERT INTO ") + p->quotedTable + QStringLiteral(" (")
                    + names.join(u", "_qs) + QStringLiteral(") VALUES (") + values.join(u", "_qs) + u')';
            p->insertSql.insert(mask, sql);
        }
        Statement st(p->d, sql);
        int n = 0;
        // Binds in column order with the same counter used when building the values, so ?n lines
        // up with the n-th set column.
        for (size_t c = 0; c < cols.size(); ++c)
            if (p->isSet[c])
                st.bind(++n, p->pending[c]);
        // Browse is set before running, so a failing insert also ends adding. No fetch follows, so
        // the previously current row stays current.
        p->mode = Private::Browse;
        st.run();
        return;
    }
    if (p->mode == Private::Editing) {
        QStringList sets;
        std::vector<QVariant> binds;
        for (size_t c = 0; c < cols.size(); ++c) {
            if (!p->isSet[c])
                continue;
            binds.push_back(p->pending[c]);
            sets << quoteName(cols[c].name) + QStringLiteral(" = ?") + QString::number(binds.size());
        }
        p->mode = Private::Browse;
        // Nothing set: nothing is written and the row is not reread.
        if (sets.isEmpty())
            return;
        // rowid is bound last, and its number is the final size of binds.
        binds.push_back(QVariant(p->rowid));
        Statement st(p->d, QStringLiteral("UPDATE ") + p->quotedTable + QStringLiteral(" SET ")
                               + sets.join(u", "_qs) + QStringLiteral(" WHERE rowid = ?")
                               + QString::number(binds.size()));
        for (size_t i = 0; i < binds.size(); ++i)
            st.bind(int(i) + 1, binds[i]);
        st.run();
        // No change means no row has that rowid any more. The mode is already Browse.
        if (sqlite3_changes(p->d->db) == 0)
            p->raise(QStringLiteral("Record eliminato."));
        // Rereads so field() shows the stored values and moveNext continues from the row's new
        // key.
        p->reloadCurrent();
        return;
    }
    p->raise(QStringLiteral("Update o CancelUpdate senza AddNew o Edit."));
}

void Recordset::deleteCurrent()
{
    Private *p = need(m_d);
    // Pending changes are dropped even when there is no row to delete.
    p->mode = Private::Browse;
    if (!p->hasRow)
        p->raise(QStringLiteral("Nessun record corrente."));
    Statement st(p->d, QStringLiteral("DELETE FROM ") + p->quotedTable + QStringLiteral(" WHERE rowid = ?1"));
    st.bind(1, QVariant(p->rowid));
    st.run();
    // field() and edit() now raise, while raw and rowid are kept for moveNext to continue from.
    p->hasRow = false;
    p->deleted = true;
}

} // namespace brex::db
