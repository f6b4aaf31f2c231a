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

#include "bench_common.h"
#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/recordset.h"
#include "core/db/schema.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"

namespace {

constexpr int kArticles = 20000;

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
            const brex::bench::Article a = brex::bench::articleAt(i);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QTemporaryDir root;
    if (!brex::bench::startDrives(root, "bench_records"))
        return 1;

    const QString viaRecordsets = QStringLiteral("C:\\bench\\recordset.mdb");
    const QString viaSqlite = QStringLiteral("C:\\bench\\prepared.mdb");
    try {
        brex::db::createDatabase(brex::platform::hostPathForWrite(viaRecordsets), brex::db::SchemaKind::Main);
        brex::db::createDatabase(brex::platform::hostPathForWrite(viaSqlite), brex::db::SchemaKind::Main);
        const double recordsets = throughRecordsets(viaRecordsets);
        const double prepared = brex::bench::insertArticles(brex::platform::hostPath(viaSqlite), kArticles);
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
