// The price list printed to PDF on a large file: 20,000 article lines over 300 groups of one section, drawn
// on the PDF printer (index included) and written as listino.pdf. Prints the time and the pages.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"
#include "core/state/modulo1.h"
#include "core/values/textfile.h"
#include "variations/price_list_print.h"

namespace {

// Number of article lines written to the source file; every one of them feeds the print.
constexpr int kLines = 20000;
// Number of groups the lines are spread over; lineAt derives each line's group from its index
// using this value.
constexpr int kGroups = 300;

// Builds one fixed-width record of 202 characters. Columns are 1-based, as in the put calls below.
QString lineAt(int i)
{
    // Integer division spreads the lines evenly over the groups 1 to 300. For example, i=0 gives
    // 1, i=67 gives 20100/20000+1 = 2, and i=19999 gives 5999700/20000+1 = 300. The largest
    // product fits easily in an int.
    const int group = i * kGroups / kLines + 1;
    // Starts as all blanks, so any column no put writes stays a space.
    QString line(202, QLatin1Char(' '));
    auto put = [&line](int col, int width, const QString &value) {
        // The value is padded and then cut to exactly width characters, so replace swaps like for
        // like and the line stays 202 long. col - 1 turns the 1-based column into QString's
        // 0-based index.
        line.replace(col - 1, width, value.leftJustified(width).left(width));
    };
    // Nine-digit zero-padded code: i=5 gives "000100005".
    put(1, 9, QStringLiteral("%1").arg(100000 + i, 9, 10, QLatin1Char('0')));
    put(10, 30, QStringLiteral("ARTICOLO DI PROVA %1").arg(i));
    put(40, 2, QStringLiteral("PZ"));
    put(42, 3, QStringLiteral("  6"));
    put(45, 2, QStringLiteral("22"));
    put(47, 7, QStringLiteral("%1").arg(12345 + i % 5000, 7, 10, QLatin1Char('0')));
    // "800" followed by i padded to ten digits, 13 characters in all, filling columns 54 to 66.
    put(54, 13, QStringLiteral("800%1").arg(i, 10, 10, QLatin1Char('0')));
    put(67, 20, QStringLiteral("GRUPPO %1").arg(group));
    put(87, 20, QStringLiteral("SOTTOGRUPPO %1").arg(group));
    // Group number in three digits: group 7 gives "007".
    put(148, 3, QStringLiteral("%1").arg(group % 1000, 3, 10, QLatin1Char('0')));
    put(151, 2, QStringLiteral("01"));
    put(154, 10, QStringLiteral("01/03/2024"));
    put(164, 10, QStringLiteral("31/03/2024"));
    put(182, 1, QStringLiteral("1"));
    // The last column gets '*' on every 50th line (i = 0, 50, 100, and so on), which is 400 of the
    // 20,000 lines.
    put(202, 1, i % 50 == 0 ? QStringLiteral("*") : QStringLiteral(" "));
    return line;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, so the platform plugin is chosen without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    brex::db::registerResources();
    QTemporaryDir root;
    // The drive variables and the install folder are set before the first hostPathForWrite call
    // below. QTemporaryDir removes the whole tree when main returns.
    qputenv("BREX_DRIVES", root.path().toLocal8Bit());
    qputenv("BREX_DRIVE", "C");
    brex::platform::setInstallFolder(QStringLiteral("C:\\Brex\\"));
    const QString db = QStringLiteral("C:\\Brex\\dati.mdb");
    brex::db::createDatabase(brex::platform::hostPathForWrite(db), brex::db::SchemaKind::Main);

    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << lineAt(i);
    const QString source = brex::platform::hostPathForWrite(QStringLiteral("C:\\Brex\\lipralo.txt"));
    brex::writeTextLines(source, lines);

    // The auto-save folder and file name match the path that is checked once printing ends.
    brex::platform::PdfConverterOptions options;
    options.autoSaveDirectory = QStringLiteral("C:\\Brex");
    options.autoSaveFilename = QStringLiteral("listino.pdf");
    brex::platform::PdfConverter().setOptions(options);
    brex::platform::selectPrinter(brex::platform::findPrinter(brex::platform::pdfPrinterName()));

    // Only the validity read, the print and endDoc are timed. Building the database and the source
    // file is not.
    QElapsedTimer timer;
    timer.start();
    brex::variations::PriceListPrint run;
    run.hostPath = source;
    run.tipsez = QStringLiteral("1");
    run.dbPath = db;
    QString status;
    brex::variations::readValidity(source, QStringLiteral("C:\\Brex\\lipralo.txt"), &run.datvai, &run.datvaf, &status);
    brex::platform::Printer &printer = brex::platform::currentPrinter();
    // The result supplies the group and row counts; the page count is read afterwards from the
    // same posstp the print used.
    const auto result = brex::variations::printPriceList(printer, brex::mod().posstp, run);
    const bool ok = printer.endDoc();
    const qint64 ms = timer.elapsed();

    const QFileInfo pdf(brex::platform::hostPath(QStringLiteral("C:\\Brex\\listino.pdf")));
    std::printf("price-list print to PDF: %d lines, %d groups, %d rows printed, %d pages, %.1f MB: %.2f s%s\n",
                kLines, result.groups, result.rows, brex::mod().posstp.pageNumber(), pdf.size() / 1e6, ms / 1000.0,
                ok && pdf.exists() ? "" : "  (FAILED)");
    brex::platform::resetPrinters();
    // Printers are reset first. The exit code is 1 when endDoc failed or no PDF exists at the
    // expected path.
    return ok && pdf.exists() ? 0 : 1;
}
