#pragma once

// The text collation and the like function every connection to the program's databases needs (internal).
// The same code serves the program and the loadable extension of the sqlite3 tool, so a database checked
// or repaired there sorts and matches its texts exactly as the program does.

struct sqlite3;

namespace brex::db::detail {

// Registers the collation JETTEXT1 and like(pattern, text[, escape]) with the engine's wildcards on a
// connection. Returns SQLITE_OK or the error code of the registration that failed.
int registerTextFunctions(sqlite3 *db);

} // namespace brex::db::detail
