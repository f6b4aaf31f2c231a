// The price-list sheet import against SQLite itself: a generated workbook of 13,500 rows (the windows' default
// range), a group row every 50 rows and an article with its own EAN on every other row
//   a) through the sheet import (the workbook opened and every row read, the three tables emptied, groups,
//      articles and EAN rows written through the bulk-write path with an EAN look-up per article, one
//      transaction),
//   b) the same `articolo` and `codean` rows through one prepared INSERT per table on a plain SQLite
//      connection, after the same emptying, one transaction.
// Both write into fresh copies of the shipped main database, with its indexes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "bench_common.h"
#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "core/platform/workbook.h"
#include "excel_lists/price_sheet_import.h"

namespace {

using brex::bench::bindText;

constexpr int kRows = 13500;
constexpr int kGroupEvery = 50;

bool isGroupRow(int row) { return row % kGroupEvery == 1; }
int groupOf(int row) { return row / kGroupEvery + 1; }
qint64 codeOf(int row) { return 100000 + row; }
QString eanOf(int row) { return QStringLiteral("800%1").arg(codeOf(row), 10, 10, QLatin1Char('0')); }
QString descriptionOf(int row) { return QStringLiteral("ARTICOLO DI PROVA %1").arg(row, 6, 10, QLatin1Char('0')); }
double costOf(int row) { return 1.25 + (row % 100) * 0.25; }

bool writeWorkbook(const QString &hostFile)
{
    brex::platform::Workbook book = brex::platform::Workbook::create();
    auto sheet = book.worksheet(1);
    if (!sheet)
        return false;
    for (int r = 1; r <= kRows; ++r) {
        if (isGroupRow(r)) {
            sheet->setValue(r, 6, double(groupOf(r)));
            sheet->setValue(r, 7, QStringLiteral("GRUPPO %1").arg(groupOf(r)));
            continue;
        }
        sheet->setValue(r, 2, eanOf(r));
        sheet->setValue(r, 4, descriptionOf(r));
        sheet->setValue(r, 9, costOf(r));
        sheet->setValue(r, 10, r % 3 == 0 ? 4.0 : 22.0);
        sheet->setValue(r, 12, 6.0);
        sheet->setValue(r, 13, double(codeOf(r)));
    }
    return book.saveAs(hostFile);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!brex::bench::startDrives(root, "bench_price_sheet"))
        return 1;
    const QString dbA = QStringLiteral("C:\\Brex\\dati.mdb");
    const QString dbB = QStringLiteral("C:\\Brex\\piano.mdb");
    for (const QString &db : {dbA, dbB})
        brex::db::createDatabase(brex::platform::hostPathForWrite(db), brex::db::SchemaKind::Main);
    if (!writeWorkbook(brex::platform::hostPathForWrite(QStringLiteral("C:\\Brex\\listino.xlsx")))) {
        std::fprintf(stderr, "bench_price_sheet: the workbook could not be written\n");
        return 1;
    }

    brex::excel_lists::PriceSheetImport in;
    in.dbPath = dbA;
    in.folder = QStringLiteral("C:\\Brex\\");
    in.fileName = QStringLiteral("listino.xlsx");
    in.firstRow = 1;
    in.lastRow = kRows;
    QElapsedTimer timer;
    timer.start();
    const brex::excel_lists::PriceSheetResult result = brex::excel_lists::importPriceSheet(in);
    const double imported = timer.nsecsElapsed() / 1e9;
    brex::db::resetConnectionCache();
    if (!result.refusal.isEmpty()) {
        std::fprintf(stderr, "bench_price_sheet: %s\n", qPrintable(result.refusal));
        return 1;
    }

    QList<int> articleRows;
    for (int r = 1; r <= kRows; ++r)
        if (!isGroupRow(r))
            articleRows << r;
    const double plain = brex::bench::timedPlainInserts(
        brex::platform::hostPath(dbB),
        "INSERT INTO articolo (codart, ea1art, ivart, imbart, desart, przart, desgru, tipges, umart, codrep) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        "INSERT INTO codean (codare, eanare) VALUES (?1, ?2)",
        "DELETE FROM articolo; DELETE FROM codean; DELETE FROM gruppi;", int(articleRows.size()),
        [&articleRows](sqlite3_stmt *art, sqlite3_stmt *ean, int i) {
            const int r = articleRows.at(i);
            sqlite3_bind_int64(art, 1, codeOf(r));
            bindText(art, 2, eanOf(r));
            sqlite3_bind_int(art, 3, r % 3 == 0 ? 4 : 22);
            sqlite3_bind_double(art, 4, 6);
            bindText(art, 5, descriptionOf(r));
            sqlite3_bind_double(art, 6, costOf(r));
            bindText(art, 7, QStringLiteral("GRUPPO %1").arg(groupOf(r)));
            bindText(art, 8, QStringLiteral("M"));
            bindText(art, 9, QStringLiteral("CT"));
            sqlite3_bind_int(art, 10, groupOf(r));
            sqlite3_bind_int64(ean, 1, codeOf(r));
            bindText(ean, 2, eanOf(r));
        });
    if (plain < 0)
        return 1;
    std::printf("price-list sheet import: %d rows, %d articles, %d EAN rows, %d groups: %.3f s (workbook read "
                "included); plain prepared inserts of the same article and EAN rows: %.3f s; ratio %.1f\n",
                kRows, result.articles, result.eans, result.groups, imported, plain, imported / plain);
    return 0;
}
