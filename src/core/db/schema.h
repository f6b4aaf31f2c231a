#pragma once

// The shipped schemas: the files that make a new, empty database of each kind the program uses. The
// install program and the test fixtures create databases only through createDatabase().

#include <QString>

namespace brex::db {

enum class SchemaKind {
    Main,      // dati.mdb in the install folder: every table, named index, the query doppio, lookup rows
    Inventory, // datinv.mdb: the stock-taking counts
    Store,     // the store-management program's \merca\dati.mdb (owned by that program; tests stand in for it)
    Articles,  // the external article table the stock-taking imports price against
};

// Creates the database file `hostFile` (a host path, not a Windows path) from the schema of `kind`, in one
// transaction: the file appears complete or not at all. An existing file is never touched: DbError
// "esiste già". Any failure is a DbError naming the file (and the schema statement that failed).
void createDatabase(const QString &hostFile, SchemaKind kind);

// The schema's SQL as executed: the schema file with the text collation and the SQLite index names of the
// layer filled in.
QString schemaSql(SchemaKind kind);

// Makes the library's resources (the schema files) available; every program's main() and the shared test
// main call it (more calls do nothing).
void registerResources();

} // namespace brex::db
