#pragma once

// A window's data source: a database path and an SQL text in the engine's dialect; refresh() reads the
// whole result into memory (no cursor stays open on the file). Its rows feed grids, lists and the code
// alike, and they are updatable: a write to a result column goes to the base column it comes from
// (`[Quantita]as Colli` writes `quantita`), in the row the result row was read from.

#include <QString>
#include <QStringList>
#include <memory>

#include "core/db/dbtypes.h"

namespace brex::db {

class Database;

class DataSource {
public:
    DataSource();
    ~DataSource();
    DataSource(DataSource &&) noexcept;
    DataSource &operator=(DataSource &&) noexcept;

    void setDatabaseName(const QString &windowsPath);
    QString databaseName() const;
    void setRecordSource(const QString &sql);
    QString recordSource() const;

    // Opens the database (shared connection) and runs the record source, reading every row; the first row
    // becomes current. Failure: DbError naming the file and the SQL text; the previous rows are dropped.
    void refresh();

    // The result's columns as the SQL names them (aliases; SQLite's helper columns left out).
    QStringList columnNames() const;
    int rowCount() const;
    Value value(int row, int column) const;
    Value value(int row, const QString &column) const;

    // Navigation over the rows in memory.
    int currentRow() const; // -1 when there is none (empty, past the end, or after a failed find)
    void setCurrentRow(int row);
    void moveFirst();
    void moveLast();
    void moveNext();
    bool eof() const;
    int recordCount() const;

    // Fields of the current row by result name (case ignored). No current row: DbError "Nessun record
    // corrente.".
    Value field(const QString &name) const;

    // Writing: edit() then setField()/update() changes the current row in its base table; addNew() then
    // setField()/update() appends a row (only on a source over one table) at the end of the rows, and the
    // row that was current stays current. Values are converted by the base column's type as in
    // Recordset::setField. A result column that comes from no base column (an expression) cannot be
    // written: DbError.
    void addNew();
    void edit();
    void setField(const QString &name, const Value &value);
    void update();
    void cancelUpdate();
    // Deletes the current row from its base table (a source over one table); moveNext() then goes on with
    // the row after it.
    void deleteCurrent();

    // Makes current the first row meeting the criteria ("codcliente = 1", "anno = 2024 and numero = 15",
    // "eanrig ='8001234567890'": comparisons = <> < > <= >= and like, joined by and / or / not, with
    // parentheses). Names are the result's names first, then the columns of the base table. Texts compare
    // as the text columns do (case and trailing blanks ignored). Not found: noMatch() is true and the
    // current row does not change.
    void findFirst(const QString &criteria);
    bool noMatch() const;

    std::shared_ptr<Database> database() const;

    struct Private;

private:
    std::unique_ptr<Private> m_d;
};

} // namespace brex::db
