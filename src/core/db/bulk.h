#pragma once

// The bulk-write path: imports that write thousands of rows (price lists, distribution files, readings) run
// inside one transaction (transaction.h) and go through these statements, each prepared once when it is
// made and reused for every row:
//
//     db::Transaction tr(db);
//     db::BulkLookup eans(db, "codean", "keyean", {"codare"});
//     db::BulkInsert addEan(db, "codean", {"codare", "eanare", "statoe"});
//     for (...) {
//         if (!eans.find(ean))
//             addEan.insert({code, ean, QString()});
//     }
//     tr.commit();
//
// Values are converted to each column's declared type exactly as Recordset::setField converts them, and rows
// are found exactly as Recordset::seek finds them (the first row of the key in rowid order, a key converted
// to the column's type), so a bulk import and a window writing one row at a time store the same things.
// A statement the database refuses throws DbError and dooms the transaction it runs in.
// The objects hold their database: make them after the Database and let them go before closing it.

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/db/dbtypes.h"

struct sqlite3_stmt;

namespace brex::db {

class Database;

namespace detail {
struct ColumnType;
struct TableInfo;

// What every bulk statement shares: the database, the table's columns, one prepared statement.
class BulkStatement {
public:
    BulkStatement(const BulkStatement &) = delete;
    BulkStatement &operator=(const BulkStatement &) = delete;

protected:
    BulkStatement(std::shared_ptr<Database> db, const QString &table);
    ~BulkStatement();

    // Index of a column of the table (case ignored); DbError when it has none of that name.
    int column(const QString &name) const;
    const ColumnType &typeOf(int column) const;
    void prepare(const QString &sql);
    // Converts `value` for column `column` and binds it as parameter `index` (from 1); a value the column
    // cannot hold is refused with DbError.
    void bindValue(int index, int column, const Value &value);
    // The same for a key value, converted as Recordset::seek converts; false when no row can hold it.
    bool bindKey(int index, int column, const Value &value);
    void bindStoredValue(int index, const QVariant &stored);
    void bindText(int index, const QString &text);
    void bindRowid(int index, qint64 rowid);
    // Steps once: true for a row. Failures throw DbError.
    bool step();
    void reset();
    [[noreturn]] void raise(const QString &message) const;

    std::shared_ptr<Database> m_db;
    std::shared_ptr<const TableInfo> m_table;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    std::vector<QByteArray> m_texts; // bound texts, by parameter
};
} // namespace detail

// INSERT of a fixed list of columns; the columns left out get their defaults (Null, 0 for yes/no).
class BulkInsert : public detail::BulkStatement {
public:
    BulkInsert(std::shared_ptr<Database> db, const QString &table, const QStringList &columns);
    // One value per column, in the order given to the constructor.
    void insert(const QList<Value> &values);

private:
    std::vector<int> m_columns;
};

// The first row (in rowid order) whose key on a named index equals the given values (one per key column),
// reading a fixed list of columns. Key values are converted to the key columns' types as Recordset::seek does; a key that no row
// of the column can hold (letters on a whole-number key, Null) finds nothing.
class BulkLookup : public detail::BulkStatement {
public:
    BulkLookup(std::shared_ptr<Database> db, const QString &table, const QString &index, const QStringList &columns);
    bool find(const Value &key) { return find(QList<Value>{key}); }
    bool find(const QList<Value> &keys);
    // Of the row last found.
    qint64 rowid() const { return m_rowid; }
    Value value(int i) const; // i: position in the constructor's column list

private:
    std::vector<int> m_keys;
    std::vector<int> m_columns;
    qint64 m_rowid = 0;
    std::vector<Value> m_values;
};

// UPDATE of a fixed list of columns, of one row by its rowid or of every row of the table.
class BulkUpdate : public detail::BulkStatement {
public:
    enum class Rows { One, All };
    BulkUpdate(std::shared_ptr<Database> db, const QString &table, const QStringList &columns, Rows rows = Rows::One);
    // Rows::One: the row `rowid`; returns false when no such row exists.
    bool update(qint64 rowid, const QList<Value> &values);
    // Rows::All: every row; returns how many.
    int updateAll(const QList<Value> &values);

private:
    bool run(const QList<Value> &values, qint64 rowid);
    std::vector<int> m_columns;
    Rows m_rows;
};

// DELETE of one row by its rowid, or of every row whose key on a named index equals the given values.
class BulkDelete : public detail::BulkStatement {
public:
    // Without an index: rows by rowid (deleteRow); with one: rows by key (deleteKey).
    BulkDelete(std::shared_ptr<Database> db, const QString &table, const QString &index = QString());
    // Returns false when no such row exists.
    bool deleteRow(qint64 rowid);
    // Returns how many rows went.
    int deleteKey(const Value &key) { return deleteKey(QList<Value>{key}); }
    int deleteKey(const QList<Value> &keys);

private:
    std::vector<int> m_keys;
};

// Walks every row of a table in rowid order, reading a fixed list of columns. A value is converted when it is
// first asked for, so a scan that reads a column of a row only now and then pays for no other.
class BulkScan : public detail::BulkStatement {
public:
    BulkScan(std::shared_ptr<Database> db, const QString &table, const QStringList &columns);
    ~BulkScan();
    // Next row: true while there is one (the first call gives the first row).
    bool next();
    qint64 rowid() const { return m_rowid; }
    // Of the row the last next() gave, while it gave one (Null after the last row).
    Value value(int i) const;
    // The same value's UTF-8 bytes as stored, when value(i) is exactly that text (a text column holding a
    // text), without making a QString of them: valid until the next call of next(). Nothing for a Null, a
    // number, a blob or a column of another type: value(i) gives those.
    std::optional<std::string_view> text(int i) const;
    // The value is stored as bytes (a blob), which no comparison with a text finds equal.
    bool isBlob(int i) const;
    // How many rows the table holds: room for them can be made before the walk.
    qint64 rowCount() const;

private:
    std::vector<int> m_columns;
    qint64 m_rowid = 0;
    mutable std::vector<Value> m_values;
    mutable std::vector<char> m_converted; // by column: m_values holds the row's value
    bool m_onRow = false;
    bool m_done = false;
};

} // namespace brex::db
