#pragma once

#include <QHash>
#include <vector>

#include "core/db/database_p.h"
#include "core/db/recordset.h"

namespace brex::db {

struct Recordset::Private {
    std::shared_ptr<Database> db;
    Database::Private *d = nullptr;
    std::shared_ptr<const detail::TableInfo> table;

    QString quotedTable;
    QString selectList; // "rowid, [a], [b], ..."
    QString indexName;
    std::vector<int> keyColumns;

    // Position: the current row (or where the deleted one stood) by its key and rowid.
    bool hasRow = false;
    bool deleted = false;
    bool eof = true;
    bool noMatch = false;
    qint64 rowid = 0;
    std::vector<QVariant> raw; // stored values of every column of the current row

    enum Mode { Browse, Adding, Editing } mode = Browse;
    std::vector<QVariant> pending;
    std::vector<char> isSet;
    QHash<QByteArray, QString> insertSql;

    void init();
    int column(const QString &name) const; // DbError when unknown
    [[noreturn]] void raise(const QString &message) const;

    QString orderBy(bool descending) const;
    // Runs a SELECT of the current row's shape; loads its first row and tells whether there was one.
    bool fetch(const QString &where, const std::vector<QVariant> &binds, bool descending);
    void reloadCurrent();
    void leaveEditing() { mode = Browse; }
};

} // namespace brex::db
