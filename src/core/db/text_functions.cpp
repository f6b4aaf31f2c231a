#include "core/db/text_functions.h"

// Built twice: into the program, calling SQLite directly, and into the loadable extension, where every
// call goes through the function table the sqlite3 tool hands over (sqlite3ext.h turns the names into it).
#ifdef BREX_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <string_view>

#include "core/db/dbtypes.h"
#include "core/db/jettext_p.h"

namespace brex::db::detail {

namespace {

int collate(void *, int lenA, const void *a, int lenB, const void *b)
{
    return compareText(std::string_view(static_cast<const char *>(a), size_t(lenA)),
                       std::string_view(static_cast<const char *>(b), size_t(lenB)));
}

std::u32string argText(sqlite3_value *v)
{
    // A number with decimals reads as the program shows it ("2,5"; a whole one without decimals).
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return toUtf32(realText(sqlite3_value_double(v)));
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return toUtf32(std::string_view(t ? t : "", size_t(sqlite3_value_bytes(v))));
}

// like(pattern, text) and like(pattern, text, escape): the engine's wildcards.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const std::u32string e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    sqlite3_result_int(ctx, likeMatch(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

} // namespace

int registerTextFunctions(sqlite3 *db)
{
    int rc = sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, &collate, nullptr);
    for (int args = 2; args <= 3 && rc == SQLITE_OK; ++args)
        rc = sqlite3_create_function_v2(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &likeFunction,
                                        nullptr, nullptr, nullptr);
    return rc;
}

} // namespace brex::db::detail
