#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/db/dbtypes.h"
#include "core/db/recordset.h"

namespace brex::db {
class Database;
}

// Departments hold groups, groups hold subgroups. The classification is kept twice: in `reparti`, `gruppi`
// and `sottogruppi` of the main database, and in the tables of the same names (other column names) of the store
// program's database. The distribution imports only ever add rows: a row is added when no row has its code, an
// existing row is never changed (a description or a parent that changes in a later file does not reach it), and
// nothing is deleted. The links between the tables are not enforced: a subgroup may name a group without a row.
namespace brex::distribution {

// One classification table read once into memory (first row of each code wins, as a search by code finds it)
// and grown by adding rows. Made for the length of one import, inside its transaction.
class CodeTable {
public:
    // `columns[0]` is the code column; the others are the columns the caller reads and writes.
    CodeTable(std::shared_ptr<db::Database> db, const QString &table, const QStringList &columns);

    // The row of the code (values in the order of `columns`), or nullptr when no row has it.
    const QList<db::Value> *find(qint64 code);
    // Adds the row when no row has the code; true when it added. `values` follow `columns` without the code.
    bool addIfMissing(qint64 code, const QList<db::Value> &values);

private:
    void load();

    std::shared_ptr<db::Database> m_db;
    QString m_table;
    QStringList m_columns;
    bool m_loaded = false;
    QHash<qint64, QList<db::Value>> m_rows;
    db::Recordset m_writer;
};

// What an import takes of an article's group: the department (0 when the group has no row or its department is
// Null) and the description ("." when the group has no row).
struct GroupInfo {
    bool found = false;
    qint32 department = 0;
    QString description = QStringLiteral(".");
};

// The main database's tables.
class MainClassification {
public:
    explicit MainClassification(std::shared_ptr<db::Database> db);

    GroupInfo group(qint64 code);
    bool addGroup(qint64 code, const QString &description, const db::Value &department = {});
    bool addSubgroup(qint64 code, const QString &description, qint64 group);
    bool addDepartment(qint64 code, const QString &description);

private:
    CodeTable m_groups;
    CodeTable m_subgroups;
    CodeTable m_departments;
};

// The store program's tables (its `reparti` is the store program's own: only read).
class StoreClassification {
public:
    explicit StoreClassification(std::shared_ptr<db::Database> db);

    struct Group {
        qint64 department = 0;
        QString description;
    };
    struct Subgroup {
        qint64 group = 0;
        QString description;
    };
    std::optional<Group> group(qint64 code);
    std::optional<Subgroup> subgroup(qint64 code);
    // `descrizione` of the department, nothing when the store program has no such department.
    std::optional<QString> departmentDescription(qint64 code);

    bool addGroup(qint64 code, const QString &description, qint64 department);
    bool addSubgroup(qint64 code, const QString &description, qint64 group);

private:
    CodeTable m_groups;
    CodeTable m_subgroups;
    CodeTable m_departments;
};

} // namespace brex::distribution
