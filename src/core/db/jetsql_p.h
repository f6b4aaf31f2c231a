#pragma once

// The engine's SQL dialect, read as tokens and rewritten for SQLite in this one place (internal).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/columntype_p.h"

namespace brex::db::detail {

struct Token {
    enum Type { Space, String, Name, Ident, Number, Punct };
    Type type;
    QString text;  // as written
    QString value; // String: the text between the quotes; Name ([x] or `x`) and Ident: the name
    bool doubleQuoted = false;
};

std::vector<Token> tokenize(const QString &sql);

// What the translator needs to know of a table or view.
struct ColumnInfo {
    QString name;
    QString declared;
    ColumnType type;
};
struct TableInfo {
    QString name;
    bool isView = false;
    std::vector<ColumnInfo> columns;
    int indexOf(const QString &column) const; // case ignored; -1 when absent
};
using TableLookup = std::function<std::shared_ptr<const TableInfo>(const QString &name)>;

// A table or view of the FROM clause, with its alias.
struct Source {
    QString name;
    QString alias;
    std::shared_ptr<const TableInfo> info; // null when unknown
};

struct Translation {
    QString sql;
    std::vector<Source> sources;
    // Names of the helper columns added to the select list ("_rid_articolo"), hidden from callers.
    QStringList rowidColumns;
};

// Rewrites a statement in the engine's dialect for SQLite:
//   "text" literals become 'text'; mid( becomes substr(; true/false become -1/0; a bare dotted name that is
//   a column of a view in FROM ("codean.eanare") becomes [codean.eanare]; a 'dd/mm/yyyy' (also with a time)
//   compared with a date column becomes the stored form; "create table" and "alter table ... add" give
//   each text column the text collation. With addRowids, a SELECT over tables gets the rowid of each table
//   (and the _rid_ columns of each view) at the front of its select list.
Translation translate(const QString &sql, const TableLookup &lookup, bool addRowids);

// Criteria of a find: comparisons joined by and / or / not.
class Criteria {
public:
    // The value of a name in the row being tested; false when the name is unknown.
    using Resolver = std::function<bool(const QString &name, Value *value, ColumnType *type)>;

    static std::unique_ptr<Criteria> parse(const QString &text, QString *error);
    virtual ~Criteria() = default;
    // Throws DbError (without file) for an unknown name.
    virtual bool matches(const Resolver &resolve) const = 0;
    // Every name the criteria use.
    virtual void names(QStringList *out) const = 0;
};

QString quoteName(const QString &name); // [name]

} // namespace brex::db::detail
