// Loadable extension of the sqlite3 tool: the text collation JETTEXT1 and the like function of the
// program, so that the tool can check, repair and query a shop's database ("no such collation sequence"
// otherwise). In the tool: .load /path/to/brex_jettext

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "core/db/text_functions.h"

// The entry point SQLite derives from the file name brex_jettext.
extern "C" __attribute__((visibility("default"))) int sqlite3_brexjettext_init(sqlite3 *db, char **errorMessage,
                                                                               const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc = brex::db::detail::registerTextFunctions(db);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("brex_jettext: %s", sqlite3_errmsg(db));
    return rc;
}
