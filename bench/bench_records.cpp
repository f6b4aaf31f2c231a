// How much the program's record sets cost against SQLite itself, on the bulk write every import does:
// 20,000 articles, each with its EAN row, written in one transaction
//   a) through the record-set API (AddNew / fields / Update on table record sets, a Transaction guard),
//   b) through one prepared INSERT per table on a plain SQLite connection.
// Both write into a fresh copy of the shipped main database, with its indexes. The goal is (a) within
// three times (b).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/jettext_p.h"
#include "core/db/recordset.h"
#include "core/db/schema.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"

namespace {

constexpr int kArticles = 20000;

struct Article {
    qint64 code;
    QString description;
    QString ean;
    QString group;
    double price;
    double publicPrice;
    int vat;
};

Article articleAt(int i)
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

double throughRecordsets(const QString &windowsPath)
{
    auto db = brex::db::Database::open(windowsPath);
    QElapsedTimer timer;
    timer.start();
    {
        brex::db::Transaction tr(db);
        auto articles = db->openTable(QStringLiteral("articolo"));
        auto eans = db->openTable(QStringLiteral("codean"));
        for (int i = 0; i < kArticles; ++i) {
            const Article a = articleAt(i);
            articles.addNew();
            articles.setField(QStringLiteral("codart"), a.code);
            articles.setField(QStringLiteral("stato"), QString());
            articles.setField(QStringLiteral("desart"), a.description);
            articles.setField(QStringLiteral("umart"), QStringLiteral("PZ"));
            articles.setField(QStringLiteral("imbart"), 6);
            articles.setField(QStringLiteral("ivart"), a.vat);
            articles.setField(QStringLiteral("przart"), a.price);
            articles.setField(QStringLiteral("ea1art"), a.ean);
            articles.setField(QStringLiteral("fl3art"), QStringLiteral("OK"));
            articles.setField(QStringLiteral("desgru"), a.group);
            articles.setField(QStringLiteral("dessot"), QString(20, u' '));
            articles.setField(QStringLiteral("desfor"), QString(35, u' '));
            articles.setField(QStringLiteral("tipges"), QStringLiteral("M"));
            articles.setField(QStringLiteral("tipart"), QStringLiteral("1"));
            articles.setField(QStringLiteral("marchio"), QString());
            articles.setField(QStringLiteral("codrep"), 0);
            articles.setField(QStringLiteral("przpub"), a.publicPrice);
            articles.update();

            eans.addNew();
            eans.setField(QStringLiteral("eanare"), a.ean);
            eans.setField(QStringLiteral("statoe"), QString());
            eans.setField(QStringLiteral("codare"), a.code);
            eans.update();
        }
        tr.commit();
    }
    return timer.nsecsElapsed() / 1e9;
}

int collate(void *, int la, const void *a, int lb, const void *b)
{
    return brex::db::detail::compareText(std::string_view(static_cast<const char *>(a), size_t(la)),
                                         std::string_view(static_cast<const char *>(b), size_t(lb)));
}

bool check(sqlite3 *db, int rc, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

void bindText(sqlite3_stmt *st, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

double throughPreparedInserts(const QString &hostFile)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_create_collation_v2(db, brex::db::kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *art = nullptr;
    sqlite3_stmt *ean = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO articolo (codart, stato, desart, umart, imbart, ivart, przart, ea1art, fl3art, "
                       "desgru, dessot, desfor, tipges, tipart, marchio, codrep, przpub) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
                       -1, &art, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO codean (eanare, statoe, codare) VALUES (?1, ?2, ?3)", -1, &ean, nullptr);

    QElapsedTimer timer;
    timer.start();
    bool ok = check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    for (int i = 0; ok && i < kArticles; ++i) {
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
        ok = check(db, sqlite3_step(art), "articolo");
        sqlite3_reset(art);

        bindText(ean, 1, a.ean);
        bindText(ean, 2, QString());
        sqlite3_bind_int64(ean, 3, a.code);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    brex::db::registerResources();

    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "bench_records: no temporary folder\n");
        return 1;
    }
    qputenv("BREX_DRIVES", root.path().toLocal8Bit());
    qputenv("BREX_DRIVE", "C");

    const QString viaRecordsets = QStringLiteral("C:\\bench\\recordset.mdb");
    const QString viaSqlite = QStringLiteral("C:\\bench\\prepared.mdb");
    try {
        brex::db::createDatabase(brex::platform::hostPathForWrite(viaRecordsets), brex::db::SchemaKind::Main);
        brex::db::createDatabase(brex::platform::hostPathForWrite(viaSqlite), brex::db::SchemaKind::Main);
        const double recordsets = throughRecordsets(viaRecordsets);
        const double prepared = throughPreparedInserts(brex::platform::hostPath(viaSqlite));
        if (prepared <= 0) {
            std::fprintf(stderr, "bench_records: the plain SQLite run failed\n");
            return 1;
        }
        std::printf("%d articles with their EAN rows, one transaction each\n", kArticles);
        std::printf("  record sets (AddNew/Update):   %8.3f s\n", recordsets);
        std::printf("  prepared SQLite inserts:       %8.3f s\n", prepared);
        std::printf("  ratio:                         %8.2fx (goal: at most 3x)\n", recordsets / prepared);
    } catch (const brex::db::DbError &e) {
        std::fprintf(stderr, "bench_records: %s\n", e.what());
        return 1;
    }
    return 0;
}
