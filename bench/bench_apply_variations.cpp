// Applying ticked variations at scale: 10,000 ticked rows, half of them with an EAN that a store-program
// database of 50,000 articles knows (their prices are rewritten), half unknown (the articles are created
// there). Prints the time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "variations/apply_variations.h"

namespace {

constexpr int kStoreArticles = 50000;
constexpr int kVariations = 10000;

// The text "800" followed by i zero-padded to ten digits, 13 characters in all: for example, i = 7
// gives "8000000000007".
QString eanOf(int i)
{
    return QStringLiteral("800%1").arg(i, 10, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    brex::db::registerResources();
    QTemporaryDir root;
    // These settings point the program's drives root at the temporary folder with C as its drive,
    // so the C: paths below resolve inside that folder; registerResources has to come before
    // createDatabase, which builds from the shipped schemas.
    qputenv("BREX_DRIVES", root.path().toLocal8Bit());
    qputenv("BREX_DRIVE", "C");
    brex::platform::setInstallFolder(QStringLiteral("C:\\Brex\\"));
    const QString mainDb = QStringLiteral("C:\\Brex\\dati.mdb");
    const QString storeDb = QStringLiteral("C:\\merca\\dati.mdb");
    brex::db::createDatabase(brex::platform::hostPathForWrite(mainDb), brex::db::SchemaKind::Main);
    brex::db::createDatabase(brex::platform::hostPathForWrite(storeDb), brex::db::SchemaKind::Store);

    {
        // Each scope commits and then closes its connection and transaction before the run opens
        // the same file.
        auto store = brex::db::Database::open(storeDb);
        brex::db::Transaction tr(store);
        brex::db::BulkInsert article(store, QStringLiteral("listi01"),
                                     {QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("przpub")});
        brex::db::BulkInsert ean(store, QStringLiteral("codean"),
                                 {QStringLiteral("eanare"), QStringLiteral("codare"), QStringLiteral("prezzo"),
                                  QStringLiteral("pezzix")});
        // Article i gets codart i + 1 and EAN eanOf(i), so the store knows the EANs of i from 0
        // through 49,999.
        for (int i = 0; i < kStoreArticles; ++i) {
            article.insert({i + 1, QStringLiteral("ARTICOLO %1").arg(i), 1.0});
            ean.insert({eanOf(i), i + 1, 1.0, 1});
        }
        tr.commit();
    }
    {
        auto main = brex::db::Database::open(mainDb);
        brex::db::Transaction tr(main);
        brex::db::BulkInsert variation(main, QStringLiteral("variazioni"),
                                       {QStringLiteral("sel"), QStringLiteral("codart"), QStringLiteral("desart"),
                                        QStringLiteral("umart"), QStringLiteral("ivart"), QStringLiteral("przart"),
                                        QStringLiteral("przpub"), QStringLiteral("ea1art"), QStringLiteral("codrep"),
                                        QStringLiteral("codvar")});
        for (int i = 0; i < kVariations; ++i) {
            // Even rows: an EAN the store knows; odd rows: one it does not.
            const QString ean = i % 2 == 0 ? eanOf(i) : eanOf(kStoreArticles + i);
            // Codes start at 200000, clear of the store's codes 1 to 50,000; every row carries "X"
            // in sel, and the exit status expects all 10,000 rows to count as ticked.
            variation.insert({QStringLiteral("X"), 200000 + i, QStringLiteral("VARIAZIONE %1").arg(i),
                              QStringLiteral("PZ"), QStringLiteral("22"), 1.1, 2.2, ean, 1, 1});
        }
        tr.commit();
    }

    // Only the apply step is timed, not building the databases.
    QElapsedTimer timer;
    timer.start();
    brex::variations::ApplyRun run;
    run.mainDb = mainDb;
    run.storeDb = storeDb;
    run.flgtut = QStringLiteral("N");
    run.today = QDate(2024, 3, 15);
    const auto result = brex::variations::applyVariations(run, brex::mod().promatt);
    const qint64 ms = timer.elapsed();
    std::printf("apply variations: %d ticked rows on a store database of %d articles, %d articles created, "
                "%d EAN prices rewritten: %.2f s\n",
                result.ticked, kStoreArticles, result.created, result.pricedEans, ms / 1000.0);
    // Exits 0 only when all 10,000 rows were ticked and 5,000 articles created; pricedEans is
    // printed but not checked.
    return result.ticked == kVariations && result.created == kVariations / 2 ? 0 : 1;
}
