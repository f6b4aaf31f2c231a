/*
 * Implements reusable SQLite statements over one table. The BulkStatement constructor resolves the
 * table's column list from the database and refuses views. Each derived constructor builds its SQL
 * from column indexes and prepares it once. Each operation binds numbered parameters, steps, and
 * resets, so the same statement is ready for the next row. Conversion failures go through raise,
 * and SQLite failures go through the database's own fail or raise, all with the table or the SQL
 * attached. Texts are bound without copying from buffers kept in m_texts.
 */
#include "core/db/bulk.h"

#include <sqlite3.h>

#include "core/db/database_p.h"

namespace brex::db {

using namespace detail;

namespace {

// Numbered parameters, for example from 1 and count 3 give "?1, ?2, ?3", so a parameter's number
// matches its position in the bind loops.
QString placeholders(int from, int count, const QString &separator = QStringLiteral(", "))
{
    QStringList p;
    for (int i = 0; i < count; ++i)
        p << QStringLiteral("?") + QString::number(from + i);
    return p.join(separator);
}

} // namespace

namespace detail {

BulkStatement::BulkStatement(std::shared_ptr<Database> db, const QString &table) : m_db(std::move(db))
{
    // A null database is refused before anything can be looked up, so this error carries no path.
    if (!m_db)
        throw DbError(QStringLiteral("Nessun database aperto"));
    m_table = m_db->d()->table(table);
    if (!m_table || m_table->isView)
        throw DbError(QStringLiteral("La tabella \"%1\" non esiste").arg(table), m_db->windowsPath());
}

BulkStatement::~BulkStatement()
{
    // m_stmt is null when prepare failed or never ran, and only a prepared statement is finalized.
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void BulkStatement::raise(const QString &message) const
{
    // The message gains the table's name, and the error carries the database path and the
    // statement's SQL.
    throw DbError(message + QStringLiteral(" (tabella \"%1\")").arg(m_table->name), m_db->windowsPath(), m_sql);
}

int BulkStatement::column(const QString &name) const
{
    const int c = m_table->indexOf(name);
    if (c < 0)
        raise(QStringLiteral("Il campo \"%1\" non esiste").arg(name));
    return c;
}

// `column` must be an index obtained from column() or from an index's key list, since it is not
// checked here.
const ColumnType &BulkStatement::typeOf(int column) const { return m_table->columns[size_t(column)].type; }

void BulkStatement::prepare(const QString &sql)
{
    // The SQL is kept before preparing, so raise and the database's fail can report it.
    m_sql = sql;
    const QByteArray utf8 = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times.
    if (sqlite3_prepare_v3(m_db->d()->db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                           nullptr)
        != SQLITE_OK) {
        // Nulled so that the destructor does not finalize a statement that was never prepared.
        m_stmt = nullptr;
        m_db->d()->raise(
            QStringLiteral("Istruzione non valida: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db->d()->db))), sql);
    }
}

void BulkStatement::bindValue(int index, int column, const Value &value)
{
    const ColumnInfo &col = m_table->columns[size_t(column)];
    // A text into a text column, the most common value of an import, goes straight to its bytes: toStorage
    // would only check its width and hand the same text back.
    if (col.type.kind == ColumnType::Text && value.metaType().id() == QMetaType::QString) {
        const auto &text = *static_cast<const QString *>(value.constData());
        // A size of 0 or less means no width limit. A longer text falls through to toStorage,
        // which decides whether the width allows it.
        if (col.type.size <= 0 || text.size() <= col.type.size) {
            bindText(index, text);
            return;
        }
    }
    QVariant stored;
    QString why;
    if (!toStorage(value, col.type, &stored, &why)) {
        // Resetting drops the parameters already bound for this row, so a failed row leaves
        // nothing behind for the next.
        reset();
        m_db->d()->noteFailure();
        raise(QStringLiteral("Valore non valido per il campo \"%1\": %2").arg(col.name, why));
    }
    bindStoredValue(index, stored);
}

bool BulkStatement::bindKey(int index, int column, const Value &value)
{
    // A copy of the type, so zeroing the width below leaves the table's column unchanged.
    ColumnType type = m_table->columns[size_t(column)].type;
    // Trailing blanks never count in a text key, so neither does the width.
    if (type.kind == ColumnType::Text)
        type.size = 0;
    QVariant stored;
    QString why;
    // An invalid stored value, such as a Null key, can match no row, so the caller is told nothing
    // can be found.
    if (!toStorage(value, type, &stored, &why) || !stored.isValid()) {
        reset();
        return false;
    }
    bindStoredValue(index, stored);
    return true;
}

void BulkStatement::bindStoredValue(int index, const QVariant &stored)
{
    // Stored texts go through bindText, so their bytes live in m_texts like any other bound text.
    if (stored.metaType().id() == QMetaType::QString) {
        bindText(index, *static_cast<const QString *>(stored.constData()));
        return;
    }
    if (bindStored(m_stmt, index, stored) != SQLITE_OK) {
        reset();
        m_db->d()->fail(QStringLiteral("Valore non accettato dall'istruzione"), m_sql);
    }
}

void BulkStatement::bindText(int index, const QString &text)
{
    // The text's bytes stay in the statement's own buffer until the next bind of the parameter, so SQLite
    // need not copy them once more.
    if (m_texts.size() < size_t(index))
        m_texts.resize(size_t(index));
    // Parameter numbers start at 1, so parameter 3 uses m_texts[2], after the vector has been
    // grown to 3.
    QByteArray &utf8 = m_texts[size_t(index) - 1];
    utf8 = text.toUtf8();
    // SQLITE_STATIC makes SQLite read the bytes in place, which is why the buffer must outlive the
    // binding.
    if (sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8)
        != SQLITE_OK) {
        reset();
        m_db->d()->fail(QStringLiteral("Valore non accettato dall'istruzione"), m_sql);
    }
}

void BulkStatement::bindRowid(int index, qint64 rowid) { sqlite3_bind_int64(m_stmt, index, rowid); }

bool BulkStatement::step()
{
    // SQLITE_ROW means a row is available and SQLITE_DONE means the statement finished. Any other
    // code resets the statement and fails with its SQL.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    reset();
    m_db->d()->fail(QStringLiteral("Il database ha rifiutato l'operazione"), m_sql);
}

void BulkStatement::reset()
{
    // Clearing the bindings as well as resetting sets every parameter back to Null, so no value of
    // one row carries over to the next.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

} // namespace detail

namespace {

// The key columns of a named index of the table, as Recordset::setIndex finds them.
std::vector<int> indexColumns(Database::Private *d, const TableInfo &table, const QString &index)
{
    // The SQLite index is named after the table and the index in lower case, for example table
    // "codean" and index "keyean" give "codean__keyean".
    const QString sqliteName = table.name.toLower() + QStringLiteral("__") + index.toLower();
    std::vector<int> keys;
    // Ordering by seqno yields the key columns in the index's own order, which is the order the
    // key values must follow.
    Statement st(d, QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"));
    st.bind(1, sqliteName);
    st.bind(2, d->schema);
    while (st.step()) {
        const auto *col = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0));
        // A column without a name, as an index on an expression has, becomes -1 and is refused.
        const int c = col ? table.indexOf(QString::fromUtf8(col)) : -1;
        if (c < 0)
            throw DbError(QStringLiteral("L'indice \"%1\" non è su colonne semplici (tabella \"%2\")").arg(index, table.name),
                          d->windowsPath);
        keys.push_back(c);
    }
    if (keys.empty())
        throw DbError(QStringLiteral("L'indice \"%1\" non esiste (tabella \"%2\")").arg(index, table.name),
                      d->windowsPath);
    return keys;
}

QString keyWhere(const TableInfo &table, const std::vector<int> &keys, int count)
{
    QStringList where;
    for (int i = 0; i < count; ++i)
        where << quoteName(table.columns[size_t(keys[size_t(i)])].name) + QStringLiteral(" = ?")
                + QString::number(i + 1);
    return where.join(QStringLiteral(" AND "));
}

QString columnList(const TableInfo &table, const std::vector<int> &columns)
{
    QStringList names;
    for (int c : columns)
        names << quoteName(table.columns[size_t(c)].name);
    return names.join(QStringLiteral(", "));
}

} // namespace

// ---- BulkInsert ----

BulkInsert::BulkInsert(std::shared_ptr<Database> db, const QString &table, const QStringList &columns)
    : BulkStatement(std::move(db), table)
{
    for (const QString &c : columns)
        m_columns.push_back(column(c));
    // For the columns codare, eanare and statoe this gives INSERT INTO the table (the three quoted
    // names) VALUES (?1, ?2, ?3).
    prepare(QStringLiteral("INSERT INTO ") + m_db->d()->qualified(m_table->name) + QStringLiteral(" (")
            + columnList(*m_table, m_columns) + QStringLiteral(") VALUES (") + placeholders(1, int(m_columns.size()))
            + u')');
}

void BulkInsert::insert(const QList<Value> &values)
{
    // The count is checked before anything is bound, so a mismatched call leaves the statement
    // untouched.
    if (size_t(values.size()) != m_columns.size())
        raise(QStringLiteral("Numero di valori diverso dal numero dei campi"));
    for (size_t i = 0; i < m_columns.size(); ++i)
        bindValue(int(i) + 1, m_columns[i], values[qsizetype(i)]);
    step();
    reset();
}

// ---- BulkLookup ----

BulkLookup::BulkLookup(std::shared_ptr<Database> db, const QString &table, const QString &index,
                       const QStringList &columns)
    : BulkStatement(std::move(db), table)
{
    m_keys = indexColumns(m_db->d(), *m_table, index);
    for (const QString &c : columns)
        m_columns.push_back(column(c));
    QStringList order;
    for (int k : m_keys)
        order << quoteName(m_table->columns[size_t(k)].name);
    // Ordering by the key columns and then rowid, with LIMIT 1, picks the key's first row in rowid
    // order.
    order << QStringLiteral("rowid");
    prepare(QStringLiteral("SELECT rowid") + (m_columns.empty() ? QString() : QStringLiteral(", "))
            + columnList(*m_table, m_columns) + QStringLiteral(" FROM ") + m_db->d()->qualified(m_table->name)
            + QStringLiteral(" WHERE ") + keyWhere(*m_table, m_keys, int(m_keys.size())) + QStringLiteral(" ORDER BY ")
            + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1"));
}

bool BulkLookup::find(const QList<Value> &keys)
{
    if (size_t(keys.size()) != m_keys.size())
        raise(QStringLiteral("Numero di valori della chiave non valido"));
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (!bindKey(int(i) + 1, m_keys[size_t(i)], keys[i]))
            return false; // a key no row of the column can hold
    const bool found = step();
    if (found) {
        // Column 0 is the rowid, so the requested columns start at column 1.
        m_rowid = sqlite3_column_int64(m_stmt, 0);
        m_values.resize(m_columns.size());
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_values[i] = fromStorage(storedOfColumn(m_stmt, int(i) + 1), typeOf(m_columns[i]));
    }
    // Resetting after reading the values frees the statement for the next lookup.
    reset();
    return found;
}

Value BulkLookup::value(int i) const { return i >= 0 && size_t(i) < m_values.size() ? m_values[size_t(i)] : Value(); }

// ---- BulkUpdate ----

BulkUpdate::BulkUpdate(std::shared_ptr<Database> db, const QString &table, const QStringList &columns, Rows rows)
    : BulkStatement(std::move(db), table), m_rows(rows)
{
    QStringList sets;
    for (const QString &c : columns) {
        m_columns.push_back(column(c));
        // Each column gets the parameter of its position, for example two columns give "a" = ?1
        // and "b" = ?2.
        sets << quoteName(m_table->columns[size_t(m_columns.back())].name) + QStringLiteral(" = ?")
                + QString::number(m_columns.size());
    }
    if (sets.isEmpty())
        raise(QStringLiteral("Nessun campo da aggiornare"));
    // For Rows::One the rowid takes the next parameter, which is ?3 after two columns.
    prepare(QStringLiteral("UPDATE ") + m_db->d()->qualified(m_table->name) + QStringLiteral(" SET ") + sets.join(u", "_qs)
            + (rows == Rows::One ? QStringLiteral(" WHERE rowid = ?") + QString::number(m_columns.size() + 1)
                                 : QString()));
}

bool BulkUpdate::run(const QList<Value> &values, qint64 rowid)
{
    if (size_t(values.size()) != m_columns.size())
        raise(QStringLiteral("Numero di valori diverso dal numero dei campi"));
    for (size_t i = 0; i < m_columns.size(); ++i)
        bindValue(int(i) + 1, m_columns[i], values[qsizetype(i)]);
    if (m_rows == Rows::One)
        bindRowid(int(m_columns.size()) + 1, rowid);
    step();
    reset();
    // Failures throw inside bindValue or step, so reaching this line always means success.
    return true;
}

bool BulkUpdate::update(qint64 rowid, const QList<Value> &values)
{
    if (m_rows != Rows::One)
        raise(QStringLiteral("Aggiornamento di una riga su un'istruzione per tutte le righe"));
    run(values, rowid);
    // sqlite3_changes counts the rows changed by the connection's last statement, so 0 means no
    // row has that rowid.
    return sqlite3_changes(m_db->d()->db) > 0;
}

int BulkUpdate::updateAll(const QList<Value> &values)
{
    if (m_rows != Rows::All)
        raise(QStringLiteral("Aggiornamento di tutte le righe su un'istruzione per una riga"));
    run(values, 0);
    return sqlite3_changes(m_db->d()->db);
}

// ---- BulkDelete ----

BulkDelete::BulkDelete(std::shared_ptr<Database> db, const QString &table, const QString &index)
    : BulkStatement(std::move(db), table)
{
    if (index.isEmpty()) {
        // Without an index the statement deletes a single row, chosen by its rowid.
        prepare(QStringLiteral("DELETE FROM ") + m_db->d()->qualified(m_table->name) + QStringLiteral(" WHERE rowid = ?1"));
        return;
    }
    m_keys = indexColumns(m_db->d(), *m_table, index);
    prepare(QStringLiteral("DELETE FROM ") + m_db->d()->qualified(m_table->name) + QStringLiteral(" WHERE ")
            + keyWhere(*m_table, m_keys, int(m_keys.size())));
}

bool BulkDelete::deleteRow(qint64 rowid)
{
    if (!m_keys.empty())
        raise(QStringLiteral("Cancellazione per riga su un'istruzione per chiave"));
    bindRowid(1, rowid);
    step();
    reset();
    return sqlite3_changes(m_db->d()->db) > 0;
}

int BulkDelete::deleteKey(const QList<Value> &keys)
{
    if (m_keys.empty())
        raise(QStringLiteral("Cancellazione per chiave su un'istruzione per riga"));
    if (size_t(keys.size()) != m_keys.size())
        raise(QStringLiteral("Numero di valori della chiave non valido"));
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (!bindKey(int(i) + 1, m_keys[size_t(i)], keys[i]))
            return 0;
    step();
    reset();
    return sqlite3_changes(m_db->d()->db);
}

// ---- BulkScan ----

BulkScan::BulkScan(std::shared_ptr<Database> db, const QString &table, const QStringList &columns)
    : BulkStatement(std::move(db), table)
{
    for (const QString &c : columns)
        m_columns.push_back(column(c));
    // The rowid is read first, and the requested columns start at column 1.
    prepare(QStringLiteral("SELECT rowid") + (m_columns.empty() ? QString() : QStringLiteral(", "))
            + columnList(*m_table, m_columns) + QStringLiteral(" FROM ") + m_db->d()->qualified(m_table->name)
            + QStringLiteral(" ORDER BY rowid"));
}

BulkScan::~BulkScan()
{
    // Resets a walk stopped midway before the base destructor finalizes the statement.
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

bool BulkScan::next()
{
    // Cleared first, so value() gives Null once the walk has ended.
    m_onRow = false;
    // After SQLITE_DONE the statement has been reset, and stepping it again would start over from
    // the first row. m_done keeps the end final.
    if (m_done)
        return false;
    if (!step()) {
        m_done = true;
        reset();
        return false;
    }
    m_onRow = true;
    m_rowid = sqlite3_column_int64(m_stmt, 0);
    m_values.resize(m_columns.size());
    // Every column of the new row starts unconverted. Old values in m_values are overwritten only
    // when asked for.
    m_converted.assign(m_columns.size(), 0);
    return true;
}

Value BulkScan::value(int i) const
{
    if (!m_onRow || i < 0 || size_t(i) >= m_columns.size())
        return Value();
    const size_t c = size_t(i);
    // Each value is converted once per row and cached, so repeated reads of a column cost nothing
    // more.
    if (!m_converted[c]) {
        m_values[c] = fromStorage(storedOfColumn(m_stmt, i + 1), typeOf(m_columns[c]));
        m_converted[c] = 1;
    }
    return m_values[c];
}

qint64 BulkScan::rowCount() const
{
    // A separate statement counts the rows, so the scan's own position is not touched.
    const QByteArray sql = (QStringLiteral("SELECT count(*) FROM ") + m_db->d()->qualified(m_table->name)).toUtf8();
    sqlite3_stmt *count = nullptr;
    qint64 rows = 0;
    if (sqlite3_prepare_v2(m_db->d()->db, sql.constData(), int(sql.size()), &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
    // Finalized whether or not it prepared, and a failed count gives 0.
    sqlite3_finalize(count);
    return rows;
}

bool BulkScan::isBlob(int i) const
{
    // The type is that of the current row's value, since SQLite types each value separately.
    return m_onRow && i >= 0 && size_t(i) < m_columns.size() && sqlite3_column_type(m_stmt, i + 1) == SQLITE_BLOB;
}

std::optional<std::string_view> BulkScan::text(int i) const
{
    if (!m_onRow || i < 0 || size_t(i) >= m_columns.size() || typeOf(m_columns[size_t(i)]).kind != ColumnType::Text
        || sqlite3_column_type(m_stmt, i + 1) != SQLITE_TEXT)
        return std::nullopt;
    // A text column keeps a stored text as it is (see fromStorage), so these bytes are its value.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i + 1));
    const int size = sqlite3_column_bytes(m_stmt, i + 1);
    // A zero-length text can come back as a null pointer, and it is given as an empty view rather
    // than nothing.
    if (!bytes)
        return std::string_view();
    return std::string_view(bytes, size_t(size));
}

} // namespace brex::db
