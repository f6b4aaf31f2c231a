// The distribution package import against SQLite itself: a generated acq_var.txt of 20,000 articles, each an
// MDA record (master data), an MHA record (its EAN) and an MHE record (its public price), plus the merchandise
// classification
//   a) through the package import (file read, the update stamp, the classification into both databases, every
//      article record written through the bulk-write path, one transaction on each database),
//   b) the same `articolo` and `codean` rows through one prepared INSERT per table on a plain SQLite connection,
//      one transaction.
// Both write into fresh copies of the shipped databases, with their indexes.

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "bench_common.h"
#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "distribution/package_import.h"

namespace {

using brex::bench::bindText;

constexpr int kArticles = 20000;
constexpr int kSubgroups = 40;

QString line(const char *kind, std::initializer_list<std::pair<int, QString>> fields)
{
    QString r(270, u' ');
    const auto put = [&r](int column, const QString &value) { r.replace(column - 1, value.size(), value); };
    put(1, QStringLiteral("0000000001"));
    put(11, QLatin1String(kind));
    put(20, QStringLiteral("20240314"));
    for (const auto &[column, value] : fields)
        put(column, value);
    return r;
}

QString digits(qint64 value, int width) { return QString::number(value).rightJustified(width, u'0'); }

QString descriptionOf(int i) { return QStringLiteral("ARTICOLO DI PROVA %1").arg(i, 6, 10, QLatin1Char('0')); }
QString eanOf(int i) { return QStringLiteral("800%1").arg(100000 + i, 10, 10, QLatin1Char('0')); }

QByteArray packageFile()
{
    QByteArray bytes;
    const auto add = [&bytes](const QString &record) { bytes += record.toLatin1() + "\r\n"; };
    add(line("TAB", {{47, QStringLiteral("0127")}, {51, QStringLiteral("005")}, {63, QStringLiteral("REPARTO")},
                     {93, QStringLiteral("03")}}));
    for (int g = 0; g < kSubgroups; ++g) {
        add(line("TAB", {{47, QStringLiteral("0127")}, {51, digits(10 + g, 6)}, {63, QStringLiteral("GRUPPO %1").arg(g)},
                         {93, QStringLiteral("02")}, {95, QStringLiteral("005")}}));
        add(line("TAB", {{47, QStringLiteral("0127")}, {51, digits(100 + g, 6)},
                         {63, QStringLiteral("SOTTOGRUPPO %1").arg(g)}, {93, QStringLiteral("01")}, {95, digits(10 + g, 3)}}));
    }
    for (int i = 0; i < kArticles; ++i) {
        const QString code = digits(100000 + i, 7);
        add(line("MDA", {{47, code}, {54, descriptionOf(i).leftJustified(30)}, {88, QStringLiteral("PZ")},
                         {90, QStringLiteral("CT")}, {92, QStringLiteral("0350")}, {100, digits(100 + i % kSubgroups, 6)},
                         {112, QStringLiteral("1")}, {189, QStringLiteral("04")}, {263, QStringLiteral("0012")}}));
        add(line("MHA", {{47, code}, {60, eanOf(i)}}));
        add(line("MHE", {{47, code}, {54, digits(2500 + i % 50, 12)}}));
    }
    return bytes;
}

double throughPreparedInserts(const QString &hostFile)
{
    return brex::bench::timedPlainInserts(
        hostFile,
        "INSERT INTO articolo (codart, przart, ea1art, ivart, imbart, desart, tipges, tipart, colli, umart, codrep, "
        "pezzatura, przpub, codgru, desgru, codsot, dessot, desrep, umconf, artvariato, datagg, ora) "
        "VALUES (?1, 0.001, '.', 4, 12, ?2, 'M', '1', NULL, 'PZ', 5, 350, ?3, ?4, ?5, ?6, ?7, 'REPARTO', 'CT', 'S', "
        "'2024-03-15 00:00:00', '1899-12-30 10:30:00')",
        "INSERT INTO codean (codare, eanare) VALUES (?1, ?2)", nullptr, kArticles,
        [](sqlite3_stmt *art, sqlite3_stmt *ean, int i) {
            const int g = i % kSubgroups;
            sqlite3_bind_int64(art, 1, 100000 + i);
            bindText(art, 2, descriptionOf(i));
            sqlite3_bind_double(art, 3, (2500 + i % 50) / 1000.0);
            sqlite3_bind_int(art, 4, 10 + g);
            bindText(art, 5, QStringLiteral("GRUPPO %1").arg(g));
            sqlite3_bind_int(art, 6, 100 + g);
            bindText(art, 7, QStringLiteral("SOTTOGRUPPO %1").arg(g));
            sqlite3_bind_int64(ean, 1, 100000 + i);
            bindText(ean, 2, eanOf(i));
        });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QTemporaryDir root;
    if (!brex::bench::startDrives(root, "bench_package_import"))
        return 1;

    const QString main = QStringLiteral("C:\\Brex\\dati.mdb");
    const QString store = QStringLiteral("C:\\merca\\dati.mdb");
    const QString plain = QStringLiteral("C:\\bench\\prepared.mdb");
    try {
        brex::db::createDatabase(brex::platform::hostPathForWrite(main), brex::db::SchemaKind::Main);
        brex::db::createDatabase(brex::platform::hostPathForWrite(store), brex::db::SchemaKind::Store);
        brex::db::createDatabase(brex::platform::hostPathForWrite(plain), brex::db::SchemaKind::Main);
        const QByteArray bytes = packageFile();
        QFile out(brex::platform::hostPathForWrite(QStringLiteral("C:\\Brex\\acq_var.txt")));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_package_import: cannot write acq_var.txt\n");
            return 1;
        }
        out.close();

        QElapsedTimer timer;
        timer.start();
        const brex::distribution::PackageImportResult result = brex::distribution::importPackage(
            main, store, QStringLiteral("C:\\Brex\\"), 1, QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        const double imported = timer.nsecsElapsed() / 1e9;
        if (!result.refusal.isEmpty() || result.articleRecords != 3 * kArticles) {
            std::fprintf(stderr, "bench_package_import: %lld article records: %s\n",
                         static_cast<long long>(result.articleRecords), qPrintable(result.refusal));
            return 1;
        }
        const double prepared = throughPreparedInserts(brex::platform::hostPath(plain));
        if (prepared <= 0) {
            std::fprintf(stderr, "bench_package_import: the plain SQLite run failed\n");
            return 1;
        }
        std::printf("%d articles (MDA, MHA and MHE records) with %d groups and subgroups\n", kArticles, kSubgroups);
        std::printf("  package import:                %8.3f s\n", imported);
        std::printf("  prepared SQLite inserts:       %8.3f s\n", prepared);
        std::printf("  ratio:                         %8.2fx\n", imported / prepared);
    } catch (const brex::db::DbError &e) {
        std::fprintf(stderr, "bench_package_import: %s\n", e.what());
        return 1;
    }
    return 0;
}
