#pragma once

// Generated articles and plain SQLite helpers shared by the benchmarks: the plain side of each comparison
// talks to SQLite directly, with only the text collation the program's columns declare.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <string_view>

#include "core/db/dbtypes.h"
#include "core/db/jettext_p.h"
#include "core/db/schema.h"

namespace brex::bench {

struct Article {
    qint64 code;
    QString description;
    QString ean;
    QString group;
    double price;
    double publicPrice;
    int vat;
};

// The i-th generated warehouse article.
inline Article articleAt(int i)
{
    const qint64 code = 100000 + i;
    return Article{code,
                   QStringLiteral("ARTICOLO DI PROVA %1").arg(i, 6, 10, QLatin1Char('0')).leftJustified(30, u' '),
                   QStringLiteral("800%1").arg(code, 10, 10, QLatin1Char('0')),
                   QStringLiteral("GRUPPO %1").arg(i % 40).leftJustified(20, u' '),
                   1.25 + (i % 100) * 0.0125,
                   2.5 + (i % 50) * 0.1,
                   (i % 3 == 0) ? 4 : 22};
}

inline int collate(void *, int la, const void *a, int lb, const void *b)
{
    return brex::db::detail::compareText(std::string_view(static_cast<const char *>(a), size_t(la)),
                                         std::string_view(static_cast<const char *>(b), size_t(lb)));
}

// The collation every text column of the program's databases declares.
inline void addCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, brex::db::kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

// A plain connection to one of the program's databases, or null.
inline sqlite3 *openPlain(const QString &hostFile)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    addCollation(db);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

inline bool check(sqlite3 *db, int rc, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

inline void bindText(sqlite3_stmt *st, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Gives the benchmark a fresh drives root in `root` (the program's C: drive) and the shipped schemas. False,
// with a line on stderr, when no temporary folder can be made.
inline bool startDrives(QTemporaryDir &root, const char *benchName)
{
    brex::db::registerResources();
    if (!root.isValid()) {
        std::fprintf(stderr, "%s: no temporary folder\n", benchName);
        return false;
    }
    qputenv("BREX_DRIVES", root.path().toLocal8Bit());
    qputenv("BREX_DRIVE", "C");
    return true;
}

// The plain side of a comparison: `count` rows written through one prepared INSERT into `articolo` and one
// into `codean`, after `preamble` (may be null), all in one transaction. `bind` binds row i into both
// statements. Returns the seconds it took, or -1 on failure.
inline double timedPlainInserts(const QString &hostFile, const char *articleInsert, const char *eanInsert,
                                const char *preamble, int count,
                                const std::function<void(sqlite3_stmt *art, sqlite3_stmt *ean, int i)> &bind)
{
    sqlite3 *db = openPlain(hostFile);
    if (!db)
        return -1;
    sqlite3_stmt *art = nullptr;
    sqlite3_stmt *ean = nullptr;
    bool ok = check(db, sqlite3_prepare_v2(db, articleInsert, -1, &art, nullptr), "prepare articolo")
              && check(db, sqlite3_prepare_v2(db, eanInsert, -1, &ean, nullptr), "prepare codean");

    QElapsedTimer timer;
    timer.start();
    ok = ok && check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    if (preamble)
        ok = ok && check(db, sqlite3_exec(db, preamble, nullptr, nullptr, nullptr), "preamble");
    for (int i = 0; ok && i < count; ++i) {
        bind(art, ean, i);
        ok = check(db, sqlite3_step(art), "articolo");
        sqlite3_reset(art);
        ok = ok && check(db, sqlite3_step(ean), "codean");
        sqlite3_reset(ean);
    }
    ok = ok && check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(art);
    sqlite3_finalize(ean);
    sqlite3_close(db);
    return ok ? seconds : -1;
}

// Writes `count` generated articles, each with its EAN row, on a plain connection.
inline double insertArticles(const QString &hostFile, int count)
{
    return timedPlainInserts(
        hostFile,
        "INSERT INTO articolo (codart, stato, desart, umart, imbart, ivart, przart, ea1art, fl3art, "
        "desgru, dessot, desfor, tipges, tipart, marchio, codrep, przpub) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
        "INSERT INTO codean (eanare, statoe, codare) VALUES (?1, ?2, ?3)", nullptr, count,
        [](sqlite3_stmt *art, sqlite3_stmt *ean, int i) {
            const Article a = articleAt(i);
            sqlite3_bind_int64(art, 1, a.code);
            bindText(art, 2, QString());
            bindText(art, 3, a.description);
            bindText(art, 4, QStringLiteral("PZ"));
            sqlite3_bind_int(art, 5, 6);
            sqlite3_bind_int(art, 6, a.vat);
            sqlite3_bind_double(art, 7, a.price);
            bindText(art, 8, a.ean);
            bindText(art, 9, QStringLiteral("OK"));
            bindText(art, 10, a.group);
            bindText(art, 11, QString(20, u' '));
            bindText(art, 12, QString(35, u' '));
            bindText(art, 13, QStringLiteral("M"));
            bindText(art, 14, QStringLiteral("1"));
            bindText(art, 15, QString());
            sqlite3_bind_int(art, 16, 0);
            sqlite3_bind_double(art, 17, a.publicPrice);
            bindText(ean, 1, a.ean);
            bindText(ean, 2, QString());
            sqlite3_bind_int64(ean, 3, a.code);
        });
}

} // namespace brex::bench
