#pragma once

// A table-type record set: a live view of one whole table, walked in rowid order or in the order of a
// named index, searched by key, and written one row at a time.

#include <QString>
#include <QStringList>
#include <memory>

#include "core/db/dbtypes.h"

namespace brex::db {

class Database;

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;

    bool isOpen() const;
    QString tableName() const;
    QStringList columnNames() const;

    // Chooses the named index of this table (see database.h for the SQLite name) and moves to its first
    // row. Rows with equal keys keep rowid order. Unknown index: DbError.
    void setIndex(const QString &name);
    QString index() const;

    // Looks for the first row whose key equals the given values (one per index column from the first;
    // fewer values match on the leading columns). Each value is converted to its column's type first:
    // "   123456" or "000123456" finds 123456 on a whole-number key, and trailing blanks never matter on a
    // text key. The only comparison is "=". Found: that row is current and noMatch() is false. Not found
    // (also a key that cannot be a value of the column, such as letters on a whole-number key): noMatch()
    // is true and eof() is true.
    void seek(const QString &comparison, const Value &key);
    void seek(const QString &comparison, const QList<Value> &keys);
    bool noMatch() const;

    void moveFirst();
    void moveLast();
    void moveNext(); // past the last row eof() becomes true
    bool eof() const; // also true on an empty table
    int recordCount() const;

    // The current row's field (name compared without regard to case). No current row: DbError
    // "Nessun record corrente."; unknown field: DbError.
    Value field(const QString &name) const;

    // Writing needs addNew() or edit() first. The value is converted to the column's declared type at once,
    // as the engine converts: "05/03/2024", "05/03/24" (years 00-29 are 2000s), "14:30", "14:30:15" or
    // "05/03/2024 14:30" into a date; digit text into a number; true into -1 of a yes/no column; a number
    // with more than 4 decimals rounded half to even into a currency. A value that cannot be converted, or
    // a text longer than the column, is refused with DbError and nothing is stored.
    void setField(const QString &name, const Value &value);

    // addNew() starts a new row (every field Null or its default); update() appends it and the row that
    // was current before addNew() stays current. edit() starts changing the current row; update() writes
    // the fields that were set and rereads the row. cancelUpdate() drops what was set.
    void addNew();
    void edit();
    void update();
    void cancelUpdate();

    // Deletes the current row; moveNext() then goes on with the row after it.
    void deleteCurrent();

    std::shared_ptr<Database> database() const;

    struct Private;

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<Private> d);
    std::unique_ptr<Private> m_d;
};

} // namespace brex::db
