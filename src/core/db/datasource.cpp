/*
 * Keeps the whole result of a record source in memory and writes changes back, row by row, to the
 * base tables the values came from. refresh() translates the SQL with hidden rowid columns added,
 * reads every row, and records for each visible column its base table, base column, type and the
 * hidden column holding that table's rowid. Navigation only moves an index over the stored rows.
 * addNew() or edit() start a write, setField() queues converted values, and update() turns the
 * queue into an INSERT or UPDATE and rereads the written columns. findFirst() evaluates parsed
 * criteria against each row, and nothing works before refresh() has run.
 */
#include "core/db/datasource.h"

#include "core/db/database_p.h"
#include "core/db/jettext_p.h"

namespace brex::db {

using namespace detail;

namespace {

// Describes one column of the prepared statement. For a visible column that has a base table, rid
// is the index in cols of the hidden column carrying that table's rowid. It stays -1 for hidden
// columns and for expressions.
struct ResultColumn {
    QString name;
    QString originTable;  // base table the value comes from (empty for an expression)
    QString originColumn;
    ColumnType type;
    bool hidden = false;  // a _rid_ helper column
    int rid = -1;         // result column holding the origin table's rowid
};

// Any result column whose name starts with _rid_, in any letter case, is treated as a helper and
// left out of the visible columns. This includes a column the record source itself selects under
// such a name.
bool isRidName(const QString &name) { return name.startsWith(QStringLiteral("_rid_"), Qt::CaseInsensitive); }

// SQLite's column metadata calls return a null pointer when the information is unknown, for
// example the table of an expression. That case becomes an empty QString here.
QString columnText(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

} // namespace

// cols and each row in rows have the same length and order, which is the order of the statement's
// columns with hidden ones included. visible lists the indexes of the non-hidden ones, and a
// public column number is an index into visible.
struct DataSource::Private {
    QString databaseName;
    QString recordSource;
    std::shared_ptr<Database> db;
    Database::Private *d = nullptr;

    std::vector<ResultColumn> cols;
    std::vector<int> visible;
    std::vector<Source> sources;
    // Hidden columns hold the raw stored value, so it can be bound back as a rowid. Visible
    // columns hold the value converted by the column's type.
    std::vector<std::vector<Value>> rows;

    int pos = 0;             // rows.size() = past the end
    // Set by deleteCurrent(). pos then already names the row that followed the deleted one, but no
    // row counts as current until moveNext(), setCurrentRow() or a successful findFirst() clears
    // the flag.
    bool afterDelete = false;
    bool noMatch = false;

    enum Mode { Browse, Adding, Editing } mode = Browse;
    // Entries are appended in setField() order and duplicates are kept. Both field() and update()
    // let the latest entry for a column win.
    std::vector<std::pair<int, QVariant>> pending; // result column, stored value

    [[noreturn]] void raise(const QString &message) const
    {
        // Once a database has been opened, errors name its path as the Database reports it; before
        // that they name the configured databaseName.
        throw DbError(message, db ? d->windowsPath : databaseName, recordSource);
    }

    // Only visible columns are searched, case-insensitively, and the first match wins. The result
    // is an index into cols, not into visible.
    int resultColumn(const QString &name) const
    {
        for (int v : visible)
            if (cols[size_t(v)].name.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return -1;
    }
    int needColumn(const QString &name) const
    {
        const int c = resultColumn(name);
        if (c < 0)
            raise(QStringLiteral("Il campo \"%1\" non esiste nei dati").arg(name));
        return c;
    }
    // Returns false right after a delete even though pos may still be in range, so field(), edit()
    // and update() refuse that row.
    bool hasCurrent() const { return !afterDelete && pos >= 0 && pos < int(rows.size()); }
    void needCurrent() const
    {
        if (!hasCurrent())
            raise(QStringLiteral("Nessun record corrente."));
    }
    // The single base table of the source (additions and deletions), or an error.
    const Source &singleTable() const
    {
        // Requires exactly one source whose table information is known and which is not a view.
        // "SELECT * FROM a, b" has two sources and is refused; a name the lookup did not find is
        // refused too.
        if (sources.size() != 1 || !sources[0].info || sources[0].info->isView)
            raise(QStringLiteral("I dati non vengono da una sola tabella: non si possono aggiungere o eliminare righe"));
        return sources[0];
    }
    int ridColumn(const QString &table) const
    {
        // Builds the same name translate() gives the hidden rowid column, _rid_ followed by the
        // lowercased table name.
        const QString rid = QStringLiteral("_rid_") + table.toLower();
        for (size_t c = 0; c < cols.size(); ++c)
            if (cols[c].hidden && cols[c].name.compare(rid, Qt::CaseInsensitive) == 0)
                return int(c);
        return -1;
    }
    // Rereads the result columns that come from `table` for a row.
    void reread(std::vector<Value> &row, const QString &table, qint64 rowid)
    {
        std::vector<int> which;
        QStringList names;
        for (size_t c = 0; c < cols.size(); ++c) {
            if (!cols[c].hidden && cols[c].originTable.compare(table, Qt::CaseInsensitive) == 0) {
                which.push_back(int(c));
                names << quoteName(cols[c].originColumn);
            }
        }
        if (which.empty())
            return;
        Statement st(d, QStringLiteral("SELECT ") + names.join(u", "_qs) + QStringLiteral(" FROM ")
                            + quoteName(table) + QStringLiteral(" WHERE rowid = ?1"));
        st.bind(1, QVariant(rowid));
        if (!st.step())
            return;
        for (size_t i = 0; i < which.size(); ++i)
            row[size_t(which[i])] = fromStorage(storedOfColumn(st.get(), int(i)), cols[size_t(which[i])].type);
    }
};

DataSource::DataSource() : m_d(std::make_unique<Private>()) {}
DataSource::~DataSource() = default;
DataSource::DataSource(DataSource &&) noexcept = default;
DataSource &DataSource::operator=(DataSource &&) noexcept = default;

void DataSource::setDatabaseName(const QString &windowsPath) { m_d->databaseName = windowsPath; }
QString DataSource::databaseName() const { return m_d->databaseName; }
void DataSource::setRecordSource(const QString &sql) { m_d->recordSource = sql; }
QString DataSource::recordSource() const { return m_d->recordSource; }
std::shared_ptr<Database> DataSource::database() const { return m_d->db; }

void DataSource::refresh()
{
    // Everything is reset before the database is opened, so a failure anywhere below leaves no
    // rows from the previous read.
    Private *p = m_d.get();
    p->rows.clear();
    p->cols.clear();
    p->visible.clear();
    p->sources.clear();
    p->pos = 0;
    p->afterDelete = false;
    p->mode = Private::Browse;
    p->pending.clear();

    p->db = Database::open(p->databaseName);
    p->d = p->db->d();
    p->d->checkSchema();

    QString sql = p->recordSource;
    // A record source may be just a table's name.
    {
        // Example: a record source of just Articoli, or [Righe ordine], tokenizes to one Ident or
        // Name token and becomes SELECT * FROM that name in brackets. The text is trimmed first so
        // that surrounding blanks produce no space tokens.
        const auto tk = tokenize(sql.trimmed());
        if (tk.size() == 1 && (tk[0].type == Token::Ident || tk[0].type == Token::Name))
            sql = QStringLiteral("SELECT * FROM ") + quoteName(tk[0].value);
    }
    try {
        // The last argument asks translate() to insert the hidden rowid columns right after
        // SELECT, when the statement allows it.
        const Translation t = translate(sql, p->d->lookup(), true);
        p->sources = t.sources;
        Statement st(p->d, t.sql);
        sqlite3_stmt *s = st.get();
        const int n = sqlite3_column_count(s);
        for (int c = 0; c < n; ++c) {
            ResultColumn rc;
            rc.name = columnText(sqlite3_column_name(s, c));
            rc.originTable = columnText(sqlite3_column_table_name(s, c));
            rc.originColumn = columnText(sqlite3_column_origin_name(s, c));
            rc.hidden = isRidName(rc.name);
            // The type comes from the base table's column when SQLite reports an origin that the
            // schema knows. An expression falls back to its declared type, and otherwise rc.type
            // keeps its default.
            if (!rc.originTable.isEmpty()) {
                if (auto info = p->d->table(rc.originTable)) {
                    const int k = info->indexOf(rc.originColumn);
                    if (k >= 0)
                        rc.type = info->columns[size_t(k)].type;
                }
            } else if (const char *decl = sqlite3_column_decltype(s, c)) {
                rc.type = parseDeclaredType(QString::fromUtf8(decl));
            }
            p->cols.push_back(rc);
        }
        // This runs after all columns are known, because ridColumn() searches the whole cols list,
        // and the hidden columns stand before the visible ones.
        for (size_t c = 0; c < p->cols.size(); ++c) {
            if (p->cols[c].hidden)
                continue;
            p->visible.push_back(int(c));
            if (!p->cols[c].originTable.isEmpty())
                p->cols[c].rid = p->ridColumn(p->cols[c].originTable);
        }
        while (st.step()) {
            std::vector<Value> row(p->cols.size());
            for (int c = 0; c < n; ++c) {
                if (p->cols[size_t(c)].hidden)
                    row[size_t(c)] = storedOfColumn(s, c);
                else
                    row[size_t(c)] = fromStorage(storedOfColumn(s, c), p->cols[size_t(c)].type);
            }
            p->rows.push_back(std::move(row));
        }
    } catch (const DbError &e) {
        // Only DbError is rewrapped. Errors raised by translate() carry no file, so they get the
        // database path, and every error gets the record source as its SQL text.
        p->rows.clear();
        // A text refused before it reaches the file names no file of its own.
        throw DbError(e.message(), e.file().isEmpty() ? p->d->windowsPath : e.file(), p->recordSource);
    }
}

QStringList DataSource::columnNames() const
{
    QStringList names;
    for (int v : m_d->visible)
        names << m_d->cols[size_t(v)].name;
    return names;
}

int DataSource::rowCount() const { return int(m_d->rows.size()); }
int DataSource::recordCount() const { return rowCount(); }

// column counts visible columns only. Any index out of range gives a Null value rather than an
// error.
Value DataSource::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(m_d->visible.size()))
        return Value();
    return m_d->rows[size_t(row)][size_t(m_d->visible[size_t(column)])];
}

Value DataSource::value(int row, const QString &column) const
{
    const int c = m_d->resultColumn(column);
    if (row < 0 || row >= rowCount() || c < 0)
        return Value();
    return m_d->rows[size_t(row)][size_t(c)];
}

// Returns -1 when positioned past the end, on an empty source and right after a delete.
int DataSource::currentRow() const { return m_d->hasCurrent() ? m_d->pos : -1; }

void DataSource::setCurrentRow(int row)
{
    // Returning to Browse abandons an unfinished addNew() or edit(). Its queued values are no
    // longer used, and the next addNew() or edit() clears them.
    m_d->mode = Private::Browse;
    m_d->afterDelete = false;
    // Clamping allows rowCount() itself, which is the past-the-end position where eof() is true.
    m_d->pos = std::clamp(row, 0, rowCount());
}

void DataSource::moveFirst() { setCurrentRow(0); }
// On an empty source this gives 0, which is already past the end.
void DataSource::moveLast() { setCurrentRow(std::max(0, rowCount() - 1)); }

void DataSource::moveNext()
{
    Private *p = m_d.get();
    p->mode = Private::Browse;
    if (p->afterDelete) {
        p->afterDelete = false; // the row after the deleted one already stands at its place
        return;
    }
    // Past the end, the position stays where it is.
    if (p->pos < rowCount())
        ++p->pos;
}

// Only the position is checked. After deleting the last row, pos equals the new size and eof() is
// true.
bool DataSource::eof() const { return m_d->pos >= rowCount(); }

Value DataSource::field(const QString &name) const
{
    const Private *p = m_d.get();
    const int c = p->needColumn(name);
    // During a write, a value queued by setField() is returned after converting it back from
    // storage. A new row has no stored row, so an unset field reads Null and needs no current row.
    // During edit() an unset field falls back to the current row.
    if (p->mode != Private::Browse) {
        for (auto it = p->pending.rbegin(); it != p->pending.rend(); ++it)
            if (it->first == c)
                return fromStorage(it->second, p->cols[size_t(c)].type);
        if (p->mode == Private::Adding)
            return Value();
    }
    p->needCurrent();
    return p->rows[size_t(p->pos)][size_t(c)];
}

void DataSource::addNew()
{
    Private *p = m_d.get();
    // p->db is set only by refresh(), so this refuses a source that was never read.
    if (!p->db)
        p->raise(QStringLiteral("I dati non sono stati letti"));
    // Called only for its check, so a source over several tables or a view raises the error before
    // the mode changes.
    p->singleTable();
    p->mode = Private::Adding;
    p->pending.clear();
}

void DataSource::edit()
{
    Private *p = m_d.get();
    p->needCurrent();
    p->mode = Private::Editing;
    p->pending.clear();
}

void DataSource::cancelUpdate()
{
    m_d->mode = Private::Browse;
    m_d->pending.clear();
}

void DataSource::setField(const QString &name, const Value &value)
{
    Private *p = m_d.get();
    const int c = p->needColumn(name);
    if (p->mode == Private::Browse)
        p->raise(QStringLiteral("Update o CancelUpdate senza AddNew o Edit."));
    const ResultColumn &col = p->cols[size_t(c)];
    // A column needs a base table and base column. When editing, it also needs that table's rowid
    // in the result. Example: [Quantita] as Colli is writable and goes to quantita, while
    // Quantita*2 as X has no origin and is refused.
    if (col.originTable.isEmpty() || col.originColumn.isEmpty() || (p->mode == Private::Editing && col.rid < 0))
        p->raise(QStringLiteral("Il campo \"%1\" non è aggiornabile").arg(col.name));
    // A new row goes into the single table only, so a column from any other origin is refused
    // while adding.
    if (p->mode == Private::Adding
        && col.originTable.compare(p->singleTable().info->name, Qt::CaseInsensitive) != 0)
        p->raise(QStringLiteral("Il campo \"%1\" non è aggiornabile").arg(col.name));
    QVariant stored;
    QString why;
    // The value is converted by the base column's type now, so an invalid value fails at
    // setField() and not at update().
    if (!toStorage(value, col.type, &stored, &why))
        p->raise(QStringLiteral("Valore non valido per il campo \"%1\": %2").arg(col.name, why));
    p->pending.emplace_back(c, stored);
}

void DataSource::update()
{
    Private *p = m_d.get();
    if (p->mode == Private::Browse)
        p->raise(QStringLiteral("Update o CancelUpdate senza AddNew o Edit."));
    // The queue and mode are taken out and reset before any SQL runs. A failing statement
    // therefore leaves the source in Browse with the queued values gone. The explicit clear() is
    // needed because a moved-from vector has no guaranteed state.
    const auto pending = std::move(p->pending);
    const auto mode = p->mode;
    p->pending.clear();
    p->mode = Private::Browse;

    // Base column -> value; a later write to the same column wins.
    auto assignments = [&](const QString &table) {
        std::vector<std::pair<QString, QVariant>> out;
        for (const auto &[c, stored] : pending) {
            const ResultColumn &col = p->cols[size_t(c)];
            if (col.originTable.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            auto it = std::find_if(out.begin(), out.end(), [&](const auto &a) {
                return a.first.compare(col.originColumn, Qt::CaseInsensitive) == 0;
            });
            if (it != out.end())
                it->second = stored;
            else
                out.emplace_back(col.originColumn, stored);
        }
        return out;
    };

    if (mode == Private::Adding) {
        const Source &src = p->singleTable();
        const QString table = src.info->name;
        auto values = assignments(table);
        // A new row's yes/no fields read false, also in a table of an older database that declares no default.
        for (const ColumnInfo &col : src.info->columns) {
            if (col.type.kind != ColumnType::YesNo)
                continue;
            if (std::none_of(values.begin(), values.end(),
                             [&](const auto &a) { return a.first.compare(col.name, Qt::CaseInsensitive) == 0; }))
                values.emplace_back(col.name, QVariant(qint64(0)));
        }
        QString sql;
        // Only reachable when nothing was set and the table has no yes/no column.
        if (values.empty()) {
            sql = QStringLiteral("INSERT INTO ") + quoteName(table) + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList names, marks;
            for (size_t i = 0; i < values.size(); ++i) {
                names << quoteName(values[i].first);
                // Placeholders are numbered ?1..?n in the same order as the binds below.
                marks << QStringLiteral("?") + QString::number(i + 1);
            }
            sql = QStringLiteral("INSERT INTO ") + quoteName(table) + QStringLiteral(" (") + names.join(u", "_qs)
                + QStringLiteral(") VALUES (") + marks.join(u", "_qs) + u')';
        }
        Statement st(p->d, sql);
        for (size_t i = 0; i < values.size(); ++i)
            st.bind(int(i) + 1, values[i].second);
        st.run();
        const qint64 rowid = sqlite3_last_insert_rowid(p->d->db);
        // The new row starts all Null. Its hidden rowid slot is filled, and reread() fetches what
        // the table now holds, defaults included. Result columns from other origins or from
        // expressions stay Null.
        std::vector<Value> row(p->cols.size());
        const int rid = p->ridColumn(table);
        if (rid >= 0)
            row[size_t(rid)] = QVariant(rowid);
        p->reread(row, table, rowid);
        // Example: with 3 rows and pos 3 (past the end), pos becomes 4 after the append, so the
        // source stays past the end. Otherwise pos keeps its index and the same row stays current.
        // After a delete, that index may now name the appended row.
        const bool wasAtEnd = p->pos >= int(p->rows.size()) && !p->afterDelete;
        p->rows.push_back(std::move(row));
        if (wasAtEnd)
            p->pos = int(p->rows.size()); // still past the end
        return;
    }

    p->needCurrent();
    std::vector<Value> &row = p->rows[size_t(p->pos)];
    // Each distinct base table that received a value gets its own UPDATE, in the order of its
    // first setField().
    QStringList tables;
    for (const auto &[c, stored] : pending) {
        Q_UNUSED(stored);
        const QString &t = p->cols[size_t(c)].originTable;
        if (!tables.contains(t, Qt::CaseInsensitive))
            tables << t;
    }
    for (const QString &table : tables) {
        const auto values = assignments(table);
        const int rid = p->ridColumn(table);
        // The row's hidden rowid for this table must exist and hold a value. A Null rowid, as an
        // outer join can give, is refused.
        if (rid < 0 || !row[size_t(rid)].isValid())
            p->raise(QStringLiteral("La riga della tabella \"%1\" non è aggiornabile").arg(table));
        const qint64 rowid = row[size_t(rid)].toLongLong();
        QStringList sets;
        for (size_t i = 0; i < values.size(); ++i)
            sets << quoteName(values[i].first) + QStringLiteral(" = ?") + QString::number(i + 1);
        // Example with two values: SET [a] = ?1, [b] = ?2 WHERE rowid = ?3.
        Statement st(p->d, QStringLiteral("UPDATE ") + quoteName(table) + QStringLiteral(" SET ")
                               + sets.join(u", "_qs) + QStringLiteral(" WHERE rowid = ?")
                               + QString::number(values.size() + 1));
        for (size_t i = 0; i < values.size(); ++i)
            st.bind(int(i) + 1, values[i].second);
        st.bind(int(values.size()) + 1, QVariant(rowid));
        st.run();
        // No row changed means the rowid no longer exists. Tables written earlier in this loop
        // keep their changes.
        if (sqlite3_changes(p->d->db) == 0)
            p->raise(QStringLiteral("Record eliminato."));
        p->reread(row, table, rowid);
    }
}

void DataSource::deleteCurrent()
{
    Private *p = m_d.get();
    // Browse is entered even when the checks below throw.
    p->mode = Private::Browse;
    p->needCurrent();
    const Source &src = p->singleTable();
    const int rid = p->ridColumn(src.info->name);
    if (rid < 0)
        p->raise(QStringLiteral("La riga non è eliminabile"));
    Statement st(p->d, QStringLiteral("DELETE FROM ") + quoteName(src.info->name) + QStringLiteral(" WHERE rowid = ?1"));
    st.bind(1, p->rows[size_t(p->pos)][size_t(rid)]);
    st.run();
    // The row is removed from memory too. pos now names the following row, and afterDelete hides
    // it until moveNext().
    p->rows.erase(p->rows.begin() + p->pos);
    p->afterDelete = true;
}

void DataSource::findFirst(const QString &criteria)
{
    Private *p = m_d.get();
    QString error;
    // A parse failure is reported with the database file and with the criteria text in the place
    // of the SQL.
    const auto c = Criteria::parse(criteria, &error);
    if (!c)
        throw DbError(QStringLiteral("Criterio di ricerca non valido: %1").arg(error),
                      p->db ? p->d->windowsPath : p->databaseName, criteria);
    p->mode = Private::Browse;
    // The scan always starts from the first row, whatever the current row is.
    for (size_t r = 0; r < p->rows.size(); ++r) {
        const std::vector<Value> &row = p->rows[r];
        // A name is resolved first among the result's visible columns. Otherwise the first source
        // that has such a column is queried for this row's value, by rowid for a table, or for a
        // view by a hidden _rid_ column that the view itself declares. Returning false lets the
        // comparison retry with the part after the last dot and then fail.
        const Criteria::Resolver resolve = [&](const QString &name, Value *value, ColumnType *type) {
            const int rc = p->resultColumn(name);
            if (rc >= 0) {
                *value = row[size_t(rc)];
                *type = p->cols[size_t(rc)].type;
                return true;
            }
            // A column of the base table that the result does not show.
            for (const Source &s : p->sources) {
                if (!s.info)
                    continue;
                const int k = s.info->indexOf(name);
                if (k < 0)
                    continue;
                QString where;
                int ridCol = -1;
                if (!s.info->isView) {
                    ridCol = p->ridColumn(s.info->name);
                    where = QStringLiteral("rowid = ?1");
                } else {
                    // The first hidden result column whose name is also a column of the view is
                    // taken as its key.
                    for (size_t cc = 0; cc < p->cols.size() && ridCol < 0; ++cc)
                        if (p->cols[cc].hidden && s.info->indexOf(p->cols[cc].name) >= 0) {
                            ridCol = int(cc);
                            where = quoteName(p->cols[cc].name) + QStringLiteral(" = ?1");
                        }
                }
                if (ridCol < 0)
                    continue;
                Statement st(p->d, QStringLiteral("SELECT ") + quoteName(s.info->columns[size_t(k)].name)
                                       + QStringLiteral(" FROM ") + quoteName(s.info->name)
                                       + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"));
                st.bind(1, row[size_t(ridCol)]);
                *type = s.info->columns[size_t(k)].type;
                *value = st.step() ? fromStorage(storedOfColumn(st.get(), 0), *type) : Value();
                return true;
            }
            return false;
        };
        bool hit = false;
        try {
            hit = c->matches(resolve);
        } catch (const DbError &e) {
            throw DbError(e.message(), p->db ? p->d->windowsPath : p->databaseName, criteria);
        }
        if (hit) {
            p->pos = int(r);
            p->afterDelete = false;
            p->noMatch = false;
            return;
        }
    }
    // pos, afterDelete and the mode other than Browse are left as they were; only the flag reports
    // the miss.
    p->noMatch = true;
}

bool DataSource::noMatch() const { return m_d->noMatch; }

} // namespace brex::db
