// The distribution price-list import against SQLite itself: a generated file of 50,000 `tralid` records
//   a) through the replacing import (file read and judged, the update stamp, the tables emptied, every record
//      written through the bulk-write path, one transaction),
//   b) the same `articolo` and `codean` rows through one prepared INSERT per table on a plain SQLite
//      connection, one transaction.
// Both write into a fresh copy of the shipped main database, with its indexes. The goal is (a) within two
// times (b).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "bench_common.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "core/values/dates.h"
#include "distribution/price_list.h"

namespace {

using brex::bench::bindText;
using brex::bench::check;

// Number of records in the generated file. The import's article count must equal this for the
// timing to be reported.
constexpr int kRecords = 50000;

// Values of one record, kept in memory so that the import file and the prepared inserts receive
// identical data.
struct Row {
    qint64 code;
    QString ean;
    QString description;
    int vat;
    int package;
    // Cost and price in currency units. The file carries them in thousandths.
    double cost;
    double price;
    int group;
    int size;
};

// Gives deterministic values for index i. For example, i=7 gives code 100007, EAN "8000000100007",
// VAT 22 (7%3 is 1), package 7, cost 1.25+7*0.125 = 2.125, price 2.5+0.7 = 3.2, group 17 and size
// 252.
Row rowAt(int i)
{
    // The description is padded to 30 here; put pads it again to the 35-character field.
    return Row{100000 + i,
               QStringLiteral("800%1").arg(100000 + i, 10, 10, QLatin1Char('0')),
               QStringLiteral("ARTICOLO DI PROVA %1").arg(i, 6, 10, QLatin1Char('0')).leftJustified(30, u' '),
               (i % 3 == 0) ? 4 : 22,
               6 + i % 6,
               1.25 + (i % 100) * 0.125,
               2.5 + (i % 50) * 0.1,
               10 + i % 40,
               250 + i % 5};
}

// Builds one 155-character fixed-width record followed by CR LF. Columns are 1-based.
QByteArray tralid(const Row &r)
{
    // The last field starts at column 149 and is 7 wide, ending exactly at 155, so no write goes
    // past the blank line.
    QString t(155, u' ');
    const auto put = [&t](int column, int width, const QString &value) {
        // leftJustified with truncation on gives exactly width characters, so each replace keeps
        // the record's length.
        t.replace(column - 1, width, value.leftJustified(width, u' ', true));
    };
    // The largest code is 149999, which fits the seven digits with a leading zero.
    put(7, 7, QString::number(r.code).rightJustified(7, u'0'));
    put(14, 13, r.ean);
    put(27, 35, r.description);
    put(97, 2, QString::number(r.vat).rightJustified(2, u'0'));
    put(99, 2, QStringLiteral("CT"));
    put(107, 6, QString::number(r.package).rightJustified(6, u'0'));
    // Cost in thousandths, rounded so that binary fractions do not drop a unit. For example, 2.125
    // becomes 2125 and is written as "00000002125".
    put(113, 11, QString::number(qRound64(r.cost * 1000)).rightJustified(11, u'0'));
    put(124, 11, QString::number(qRound64(r.price * 1000)).rightJustified(11, u'0'));
    put(135, 4, QString::number(r.group).rightJustified(4, u'0'));
    put(147, 2, QStringLiteral("PZ"));
    put(149, 7, QString::number(r.size).rightJustified(7, u'0'));
    // Every character written is ASCII, so the Latin-1 conversion is lossless.
    return t.toLatin1() + "\r\n";
}

// Baseline run: empties articolo and codean, then inserts one row per Row into each. Returns the
// seconds reported by timedPlainInserts, which main treats as failed when not positive.
double throughPreparedInserts(const QString &hostFile, const QList<Row> &rows)
{
    // colli is a literal NULL, so parameters 13 to 15 fill umart, codgru and umconf.
    return brex::bench::timedPlainInserts(
        hostFile,
        "INSERT INTO articolo (codart, ea1art, ivart, imbart, przart, przpub, pezzatura, desart, desgru, "
        "codrep, tipges, tipart, colli, umart, codgru, umconf) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, NULL, ?13, ?14, ?15)",
        "INSERT INTO codean (codare, eanare) VALUES (?1, ?2)", "DELETE FROM articolo; DELETE FROM codean",
        int(rows.size()), [&rows](sqlite3_stmt *art, sqlite3_stmt *ean, int i) {
            // i runs over the row indices the helper passes; the same Row supplies both
            // statements.
            const Row &r = rows.at(i);
            sqlite3_bind_int64(art, 1, r.code);
            bindText(art, 2, r.ean);
            sqlite3_bind_int(art, 3, r.vat);
            sqlite3_bind_int(art, 4, r.package);
            sqlite3_bind_double(art, 5, r.cost);
            sqlite3_bind_double(art, 6, r.price);
            // The size goes to pezzatura and the group to codgru. The other text and integer
            // bindings are the same constants for every row.
            sqlite3_bind_int(art, 7, r.size);
            bindText(art, 8, r.description);
            bindText(art, 9, QStringLiteral("."));
            sqlite3_bind_int(art, 10, 0);
            bindText(art, 11, QStringLiteral("M"));
            bindText(art, 12, QStringLiteral("1"));
            bindText(art, 13, QStringLiteral("PZ"));
            sqlite3_bind_int(art, 14, r.group);
            bindText(art, 15, QStringLiteral("CT"));
            sqlite3_bind_int64(ean, 1, r.code);
            bindText(ean, 2, r.ean);
        });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QTemporaryDir root;
    // Exits with 1 when the drive setup on the temporary root fails.
    if (!brex::bench::startDrives(root, "bench_pricelist"))
        return 1;

    // Separate databases for each way, so neither run sees the other's rows.
    const QString viaImport = QStringLiteral("C:\\Brex\\dati.mdb");
    const QString viaSqlite = QStringLiteral("C:\\bench\\prepared.mdb");
    const QString file = QStringLiteral("C:\\Brex\\listino.txt");
    try {
        // Both databases are fresh from the same schema, so both runs pay for the same indexes.
        brex::db::createDatabase(brex::platform::hostPathForWrite(viaImport), brex::db::SchemaKind::Main);
        brex::db::createDatabase(brex::platform::hostPathForWrite(viaSqlite), brex::db::SchemaKind::Main);
        QList<Row> rows;
        QByteArray bytes;
        // The rows and the file bytes are built in the same loop from the same Row, so both ways
        // write identical values.
        for (int i = 0; i < kRecords; ++i) {
            rows << rowAt(i);
            bytes += tralid(rows.last());
        }
        QFile out(brex::platform::hostPathForWrite(file));
        // A short write counts as a failure, as does a failed open.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_pricelist: cannot write the price-list file\n");
            return 1;
        }
        // Closed before the import opens the file, so every byte has been handed to the file.
        out.close();

        QElapsedTimer timer;
        timer.start();
        const brex::distribution::PriceListResult result = brex::distribution::importPriceList(
            viaImport, file, brex::distribution::PriceListMode::Replace, 1, brex::Clock::today());
        const double imported = timer.nsecsElapsed() / 1e9;
        // Only a complete import is compared: a refusal, or any article count other than 50,000,
        // ends the run with 1.
        if (!result.refusal.isEmpty() || result.articles != kRecords) {
            std::fprintf(stderr, "bench_pricelist: the import wrote %d articles: %s\n", result.articles,
                         qPrintable(result.refusal));
            return 1;
        }
        const double prepared = throughPreparedInserts(brex::platform::hostPath(viaSqlite), rows);
        // Also catches the negative return that marks a failed helper run.
        if (prepared <= 0) {
            std::fprintf(stderr, "bench_pricelist: the plain SQLite run failed\n");
            return 1;
        }
        std::printf("%d price-list records with their EAN rows, one transaction each\n", kRecords);
        std::printf("  replacing price-list import:   %8.3f s\n", imported);
        std::printf("  prepared SQLite inserts:       %8.3f s\n", prepared);
        // The goal is only printed; a ratio above 2 still exits with 0.
        std::printf("  ratio:                         %8.2fx (goal: at most 2x)\n", imported / prepared);
    } catch (const brex::db::DbError &e) {
        std::fprintf(stderr, "bench_pricelist: %s\n", e.what());
        return 1;
    }
    return 0;
}
