// The printer: positions, pages, fonts and bar codes on real PDFs read back with poppler and zbar, the PDF
// printer's file and reports, the process-wide current printer, the recording printer and the print window.

#include "core/platform/printer.h"
#include "core/platform/printer_barcode.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_device.h"
#include "core/platform/printer_fonts.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "core/platform/prt01.h"

#include "support/barcode_text.h"
#include "support/fixture.h"
#include "support/program_output.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineF>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace brex::platform;

namespace {

using brex::test::ean13Text;
using brex::test::ean8Text;
using brex::test::pdfLayoutText;
using brex::test::runProgram;
using brex::test::withCheckDigit;

// Runs pdfinfo on the file and reads its "Pages:" count. Returns -1 when the output has no such
// line.
int pdfPages(const QString &pdf)
{
    const QString info = runProgram(QStringLiteral("pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// One word as pdftotext -bbox gives it: its page counted from 1, and its box in points.
struct Word {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};

// Every word of the PDF with its page (from 1) and box in points from the page's top left.
QVector<Word> pdfWords(const QString &pdf)
{
    // "-bbox" writes an HTML page with a <page> element per page and a <word> element per word,
    // each with its box; "-" sends it to standard output.
    const QString html = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVector<Word> words;
    int page = 0;
    // The first branch matches only a page tag and captures nothing. It moves the page counter on
    // for the words that follow, so the first page's words get page 1.
    const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

// Exact, case-sensitive match, kept in document order. The same word printed once per page
// therefore comes back page by page.
QVector<Word> wordsNamed(const QVector<Word> &words, const QString &text)
{
    QVector<Word> found;
    for (const Word &w : words)
        if (w.text == text)
            found.append(w);
    return found;
}

// Counts the reports of a converter.
struct Reports {
    // Counts eReady signals received.
    int ready = 0;
    // Counts eError signals received.
    int failed = 0;
    // The converter is the context object of both connections, so they are dropped when the
    // converter is deleted. Signals are counted only while this object exists.
    explicit Reports(PdfConverter *converter)
    {
        QObject::connect(converter, &PdfConverter::eReady, converter, [this] { ++ready; });
        QObject::connect(converter, &PdfConverter::eError, converter, [this] { ++failed; });
    }
};

// Resets the process-wide printers before and after each test, and gives the PDF helpers below.
class PrinterTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        resetPrinters();
    }
    void TearDown() override
    {
        resetPrinters();
        BrexTest::TearDown();
    }

    // The install folder, as the program names it and where it lies on this machine.
    static QString pdfFolder() { return QStringLiteral("C:\\Brex"); }
    // hostPath turns the program's folder name into the place it lies on this machine, where the
    // tests look for files.
    QString pdfFolderHost() const { return hostPath(QStringLiteral("c/Brex")); }

    // Sets where the PDF printer saves. The options are written through a converter that is never
    // started, and they still apply to later prints, since they are process state;
    // resetProcessState clears them.
    void setPdfTarget(const QString &folder, const QString &name)
    {
        PdfConverter settings;
        PdfConverterOptions o = settings.options();
        o.autoSaveDirectory = folder;
        o.autoSaveFilename = name;
        settings.setOptions(o);
    }

    // Draws a document on the PDF printer (no converter started: written at the end of the document).
    QString printPdf(const std::function<void(Printer &)> &draw, const QString &name = QStringLiteral("prova"))
    {
        setPdfTarget(pdfFolder(), name);
        // No converter is started, so the PDF is written when endDoc returns.
        DevicePrinter printer(QStringLiteral("PDFCreator"));
        draw(printer);
        // EXPECT rather than ASSERT, since this helper returns a value. A failure prints the
        // printer's error text.
        EXPECT_TRUE(printer.endDoc()) << printer.error().text.toStdString();
        // Only the expected path is returned: when nothing was printed there may be no file.
        return QDir(pdfFolderHost()).filePath(name + QStringLiteral(".pdf"));
    }
};

// --- Positions on paper ----------------------------------------------------------------------------------

TEST_F(PrinterTest, TheSamePositionLandsAtTheSamePlaceOnEveryPage)
{
    struct Case {
        const char *name;
        bool userScale;
        double x, y;
        double expectedLeftPt, expectedTopPt; // from the page's corner; the printable area starts 12 pt in
    };
    // The PDF printer's printable area in twips, which user scales are measured against.
    const QSizeF area = DevicePrinter::pdfPrintableSizeTwips();
    // At 20 twips a point, 1440 twips is 72 pt and 2880 is 144 pt, each plus the 12 pt margin. In
    // the user scale, 100 of 520 units across is 100/520 of the printable width in twips, then
    // divided by 20 for points.
    const Case cases[] = {
        {"twips", false, 1440, 2880, 12 + 72, 12 + 144},
        {"user scale 520 x 680", true, 100, 200, 12 + 100 * area.width() / 520 / 20,
         12 + 200 * area.height() / 680 / 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = printPdf(
            [&](Printer &p) {
                if (c.userScale)
                    p.scale(0, 0, 520, 680);
                // Three pages, each printing the same position again after a break.
                for (int page = 0; page < 3; ++page) {
                    if (page > 0)
                        p.newPage();
                    p.setFontName(QStringLiteral("courier new"));
                    p.setFontSize(page == 1 ? 16 : 10); // another font in between must not move anything
                    // A first line at half the position moves the current position past it, so the
                    // second setPosition has to set both coordinates in full.
                    p.setPosition(c.x / 2, c.y / 2);
                    p.printLine(QStringLiteral("Spostamento"));
                    p.setFontSize(10);
                    p.setPosition(c.x, c.y);
                    p.printLine(QStringLiteral("Posizione"));
                }
            },
            QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QVector<Word> found = wordsNamed(pdfWords(pdf), QStringLiteral("Posizione"));
        ASSERT_EQ(found.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(found[i].page, i + 1);
            EXPECT_NEAR(found[i].xMin, found[0].xMin, 0.01);
            EXPECT_NEAR(found[i].yMin, found[0].yMin, 0.01);
        }
        EXPECT_NEAR(found[0].xMin, c.expectedLeftPt, 0.5);
        EXPECT_NEAR(found[0].yMin, c.expectedTopPt, 1.5);
    }
}

TEST_F(PrinterTest, TextWithoutLineEndContinuesOnTheSameLine)
{
    double afterTotale = 0;
    double lineHeight = 0;
    const QString pdf = printPdf([&](Printer &p) {
        p.setFontName(QStringLiteral("ARIAL"));
        p.setFontSize(12);
        p.setPosition(720, 720);
        p.printInline(QStringLiteral("Totale "));
        // printInline leaves the position after its text on the same line. x grows by exactly the
        // text's width, and y stays at 720.
        afterTotale = p.currentX();
        EXPECT_DOUBLE_EQ(afterTotale, 720 + p.textWidth(QStringLiteral("Totale ")));
        EXPECT_DOUBLE_EQ(p.currentY(), 720);
        p.printInline(QStringLiteral("Colli"));
        p.printLine(QStringLiteral(" = 12"));
        lineHeight = p.textHeight();
        // printLine ends the line: x goes back to 0 and y moves down one text height.
        EXPECT_DOUBLE_EQ(p.currentX(), 0);
        EXPECT_DOUBLE_EQ(p.currentY(), 720 + lineHeight);
        p.printLine(QStringLiteral("Seconda"));
    });

    const QStringList lines = pdfLayoutText(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(0).trimmed(), QStringLiteral("Totale Colli = 12"));
    EXPECT_EQ(lines.at(1).trimmed(), QStringLiteral("Seconda"));

    const QVector<Word> words = pdfWords(pdf);
    const Word totale = wordsNamed(words, QStringLiteral("Totale")).value(0);
    const Word colli = wordsNamed(words, QStringLiteral("Colli")).value(0);
    const Word seconda = wordsNamed(words, QStringLiteral("Seconda")).value(0);
    // 720 twips is 36 pt. afterTotale / 20 - 36 is therefore the width of "Totale " in points: the
    // gap between the two words' left edges.
    EXPECT_NEAR(colli.xMin - totale.xMin, afterTotale / 20 - 36, 0.05);
    EXPECT_NEAR(colli.yMin, totale.yMin, 0.01);
    // The line height is in twips, and 20 of them make a point.
    EXPECT_NEAR(seconda.yMin - totale.yMin, lineHeight / 20, 0.05);
    EXPECT_NEAR(seconda.xMin, 12, 0.5); // back to the left edge of the printable area
}

// Each report font must keep "à", "è" and "€" as real text. The faces drawn must be embedded.
TEST_F(PrinterTest, AccentedLettersAndTheEuroSignAreRealTextInEveryFont)
{
    const QStringList fonts = {QStringLiteral("ARIAL"), QStringLiteral("tahoma"), QStringLiteral("courier new"),
                               QStringLiteral("times new roman"), QStringLiteral("Courier")};
    const QString pdf = printPdf([&](Printer &p) {
        for (const QString &font : fonts) {
            p.setFontName(font);
            // Only tahoma is bold, which is what brings LiberationSans-Bold into the file.
            p.setFontBold(font == QLatin1String("tahoma"));
            p.printLine(QStringLiteral("Quantità è € 1.234,50 ") + font);
        }
    });
    const QString text = pdfLayoutText(pdf);
    for (const QString &font : fonts)
        EXPECT_TRUE(text.contains(QStringLiteral("Quantità è € 1.234,50 ") + font)) << text.toStdString();

    // pdffonts lists the fonts in the file. The report fonts map onto Liberation Sans, Sans Bold,
    // Mono and Serif, as the font test below checks by name.
    const QString embedded = runProgram(QStringLiteral("pdffonts"), {pdf});
    for (const char *face : {"LiberationSans", "LiberationSans-Bold", "LiberationMono", "LiberationSerif"})
        EXPECT_TRUE(embedded.contains(QLatin1String(face))) << face << "\n" << embedded.toStdString();
}

TEST_F(PrinterTest, PagesAreOnlyThoseWithSomethingPrinted)
{
    struct Case {
        const char *name;
        std::function<void(Printer &)> draw;
        int pages; // 0: no file at all
    };
    // Setting a font, a position or a page break alone makes no page, and neither do empty lines.
    // A break at the very end adds no blank page. An empty page between two printed ones is kept,
    // and a line counts as printed.
    const Case cases[] = {
        {"nothing printed", [](Printer &p) { p.setFontSize(20); p.setPosition(100, 100); p.newPage(); }, 0},
        {"only empty lines", [](Printer &p) { p.printLine(); p.printLine(QString()); }, 0},
        {"new page right before the end",
         [](Printer &p) { p.printLine(QStringLiteral("uno")); p.newPage(); }, 1},
        {"two pages", [](Printer &p) { p.printLine(QStringLiteral("uno")); p.newPage();
                                       p.printLine(QStringLiteral("due")); p.newPage(); }, 2},
        {"an empty page between two printed ones keeps its place",
         [](Printer &p) { p.printLine(QStringLiteral("uno")); p.newPage(); p.newPage();
                          p.line(0, 0, 1000, 0); }, 3},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, so a file left by an earlier case cannot pass a later
        // check.
        const QString name = QStringLiteral("pagine%1").arg(++n);
        const QString pdf = printPdf(c.draw, name);
        if (c.pages == 0)
            EXPECT_FALSE(QFileInfo::exists(pdf));
        else
            EXPECT_EQ(pdfPages(pdf), c.pages);
    }
}

// --- The PDF printer and its converter --------------------------------------------------------------------

TEST_F(PrinterTest, PdfPrinterWritesTheNamedFileInTheAutoSaveFolderAndReportsReady)
{
    // The converter's parent is qApp, but it is deleted at the end of the test so it does not
    // outlive it.
    auto *converter = new PdfConverter(qApp);
    ASSERT_TRUE(converter->start(QStringLiteral("/NoProcessingAtStartup"), false));
    Reports reports(converter);
    PdfConverterOptions o = converter->options();
    o.autoSaveDirectory = QStringLiteral("c:\\brex\\nuova"); // a folder not there yet
    o.autoSaveFilename = QStringLiteral("Ordine");
    converter->setOptions(o);

    // selectPrinter takes an index from findPrinter and returns true when the index names an
    // installed printer.
    ASSERT_TRUE(selectPrinter(findPrinter(QStringLiteral("PDFCreator"))));
    Printer &p = currentPrinter();
    EXPECT_EQ(p.deviceName(), QStringLiteral("PDFCreator"));
    p.scale(0, 0, 520, 680);
    p.setFontName(QStringLiteral("ARIAL"));
    p.setPosition(10, 0);
    p.printLine(QStringLiteral("Ordine numero 12"));
    ASSERT_TRUE(p.endDoc());

    // The queue is held until the printing code releases it.
    const QString expected = pdfFolderHost() + QStringLiteral("/nuova/Ordine.pdf");
    // While the queue is held, endDoc only queues the job: there is no file yet, and there is one
    // job waiting.
    EXPECT_FALSE(QFileInfo::exists(expected));
    EXPECT_EQ(converter->queuedJobs(), 1);

    // Releasing the queue writes the file before this call returns. The ready report waits for the
    // event loop.
    converter->setPrinterStop(false);
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(reports.ready, 0); // reported through the event loop, after the printing code
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.ready, 1);
    EXPECT_EQ(reports.failed, 0);
    // The drive comes back in capitals and the existing install folder as "Brex"; the new folder
    // keeps the capitals it was given.
    EXPECT_EQ(converter->outputFilename(), QStringLiteral("C:\\Brex\\nuova\\Ordine.pdf"));
    EXPECT_TRUE(pdfLayoutText(expected).contains(QStringLiteral("Ordine numero 12")));

    // A later print with the queue released is written as soon as its document ends; a name with the
    // extension keeps it, and a file whose name differs only in capitals is the same file, replaced.
    QFile old(pdfFolderHost() + QStringLiteral("/nuova/LISTINO.PDF"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio");
    old.close();
    // A name already ending in ".pdf" gets no second extension. Since it matches LISTINO.PDF apart
    // from capitals, that file is overwritten and keeps its own spelling.
    o.autoSaveFilename = QStringLiteral("listino.pdf");
    converter->setOptions(o);
    p.printLine(QStringLiteral("Listino"));
    ASSERT_TRUE(p.endDoc());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.ready, 2);
    EXPECT_EQ(converter->outputFilename(), QStringLiteral("C:\\Brex\\nuova\\LISTINO.PDF"));
    // Still only two files: no lowercase "listino.pdf" was made beside the old one.
    EXPECT_EQ(QDir(pdfFolderHost() + QStringLiteral("/nuova")).entryList(QDir::Files),
              (QStringList{QStringLiteral("LISTINO.PDF"), QStringLiteral("Ordine.pdf")}));
    // The old file, which held "vecchio", now holds the new PDF.
    EXPECT_TRUE(pdfLayoutText(old.fileName()).contains(QStringLiteral("Listino")));
    delete converter;
}

TEST_F(PrinterTest, AFolderThatCannotBeCreatedIsReportedAsAnError)
{
    // A regular file where the folder should be: nothing can be created under it, also as root.
    QFile blocker(pdfFolderHost() + QStringLiteral("/occupato"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = QStringLiteral("C:\\Brex\\occupato\\pdf");

    // Printed with no converter started: the printer itself reports it.
    setPdfTarget(folder, QStringLiteral("Ordine"));
    DevicePrinter printer(QStringLiteral("pdfcreator"));
    printer.printLine(QStringLiteral("testo"));
    EXPECT_FALSE(printer.endDoc());
    // Number 2, and a text that names the folder as the program wrote it, not as it lies on this
    // machine.
    EXPECT_EQ(printer.error().number, 2);
    EXPECT_EQ(printer.error().text,
              QStringLiteral("Impossibile creare la cartella \"%1\" per il PDF.").arg(folder));

    // Through a started converter: its error event, with number and text.
    PdfConverter converter;
    converter.start();
    Reports reports(&converter);
    printer.printLine(QStringLiteral("testo"));
    // endDoc succeeds, since handing the job over works. The failure is reported later, through
    // the converter's error signal.
    EXPECT_TRUE(printer.endDoc()); // handed to the converter's queue
    converter.setPrinterStop(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.failed, 1);
    EXPECT_EQ(reports.ready, 0);
    // The converter reports the same number, 2, that the printer gave on its own.
    EXPECT_EQ(converter.error().number, 2);
    EXPECT_FALSE(converter.error().text.isEmpty());

    // No folder set at all, and a name that would lead elsewhere.
    PdfConverter::resetProcessState();
    printer.printLine(QStringLiteral("testo"));
    EXPECT_FALSE(printer.endDoc());
    EXPECT_EQ(printer.error().text, QStringLiteral("Cartella di salvataggio del PDF non impostata."));
    // "../fuori" would put the file outside the save folder. It is refused with number 4, and no
    // PDF is written inside or outside the folder.
    setPdfTarget(pdfFolder(), QStringLiteral("../fuori"));
    printer.printLine(QStringLiteral("testo"));
    EXPECT_FALSE(printer.endDoc());
    EXPECT_EQ(printer.error().number, 4);
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/fuori.pdf"))));
    EXPECT_TRUE(QDir(pdfFolderHost()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

// --- Bar codes -------------------------------------------------------------------------------------------

TEST_F(PrinterTest, BarCodeFontTextsDecodeToTheirDigits)
{
    // A text either decodes to a symbol with its full digits, check digit included, or to no
    // symbol at all.
    struct Case {
        QString text;
        bool symbol;
        QString digits;
    };
    const Case cases[] = {
        {ean13Text(QStringLiteral("800123456789")), true, withCheckDigit(QStringLiteral("800123456789"))},
        {ean13Text(QStringLiteral("012345678901")), true, withCheckDigit(QStringLiteral("012345678901"))},
        {ean8Text(QStringLiteral("8001234")), true, withCheckDigit(QStringLiteral("8001234"))},
        {QStringLiteral("8AKLMNO*abcdef+"), true, QStringLiteral("8001234012345")},
        {QString(), false, {}},
        {QStringLiteral("Articolo non Trovato !!!!!!!  ->>8001234567890"), false, {}},
        {QStringLiteral("8AKLMNO*abcdef"), false, {}},  // no end guard
        {QStringLiteral("8KKLMNO*abcdef+"), false, {}}, // the second digit is always in set A
        {QStringLiteral(":AKCD*abcd+"), false, {}},     // EAN-8 has no set B
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto symbol = decodeBarcodeText(c.text);
        ASSERT_EQ(symbol.has_value(), c.symbol);
        if (symbol) {
            EXPECT_EQ(symbol->digits, c.digits);
            // An EAN-13 symbol is 95 modules wide and an EAN-8 symbol 67, as the EAN standard sets
            // them.
            EXPECT_EQ(symbol->modules.size(), symbol->kind == BarcodeSymbol::Kind::Ean13 ? 95 : 67);
        }
    }
}

// Bar codes printed in the bar-code font must scan as their digits, alongside ordinary text on the
// same line.
TEST_F(PrinterTest, BarCodesPrintedInTheBarCodeFontScan)
{
    const QString ean13 = withCheckDigit(QStringLiteral("800123456789"));
    const QString ean13b = withCheckDigit(QStringLiteral("590123412345"));
    const QString ean8 = withCheckDigit(QStringLiteral("9638507"));
    const QString pdf = printPdf([&](Printer &p) {
        p.setFontName(QStringLiteral("courier new"));
        p.setFontSize(12);
        p.setPosition(720, 720);
        // The line starts in Courier and, without ending, goes on in the bar-code font, so the two
        // fonts share one line.
        p.printInline(QStringLiteral("Articolo non Trovato !!!!!!!  ->>") + ean13 + QStringLiteral("  000012 "));
        p.setFontName(QStringLiteral("Code EAN13"));
        p.setFontSize(24);
        p.printLine(ean13Text(QStringLiteral("800123456789")));
        p.setFontName(QStringLiteral("courier new"));
        p.setFontSize(12);
        p.printLine();
        // 4320 and 7200 twips are 3 and 5 inches down the page. The EAN-8 and the second EAN-13
        // are printed there at size 18, in the font name written in lower case.
        p.setPosition(720, 4320);
        p.setFontName(QStringLiteral("code ean13"));
        p.setFontSize(18);
        p.printLine(ean8Text(QStringLiteral("9638507")));
        p.setPosition(720, 7200);
        p.printLine(ean13Text(QStringLiteral("590123412345")));
    });

    const QString prefix = QDir(pdfFolderHost()).filePath(QStringLiteral("scan"));
    // Renders the whole PDF at 300 dpi into a single "scan.png" next to the prefix.
    runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, prefix});
    ASSERT_TRUE(QFileInfo::exists(prefix + QStringLiteral(".png")));
    // zbarimg with --quiet prints one "TYPE:digits" line per symbol it reads.
    const QString scanned =
        runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), prefix + QStringLiteral(".png")});
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-13:") + ean13)) << scanned.toStdString();
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-13:") + ean13b)) << scanned.toStdString();
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-8:") + ean8)) << scanned.toStdString();

    // The digits stand under the bars as text; a text that is no symbol is printed readable.
    const QString text = pdfLayoutText(pdf);
    // (the layout mode of pdftotext widens blanks: compare with runs of blanks made single)
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Articolo non Trovato !!!!!!! ->>") + ean13))
        << text.toStdString();
    // The six digits after the leading digit of the EAN-13, and the first four of the EAN-8, are
    // groups printed as text under the bars.
    EXPECT_TRUE(text.contains(ean13.mid(1, 6)));
    EXPECT_TRUE(text.contains(ean8.left(4)));

    // A text in the bar-code font that decodes to no symbol is printed in a readable face instead.
    const QString fallback = printPdf(
        [](Printer &p) {
            p.setFontName(QStringLiteral("Code EAN13"));
            p.setFontSize(24);
            p.printLine(QStringLiteral("Articolo non Trovato !!!!!!!  ->>123"));
        },
        QStringLiteral("fallback"));
    EXPECT_TRUE(pdfLayoutText(fallback).simplified().contains(QStringLiteral("Articolo non Trovato !!!!!!! ->>123")))
        << pdfLayoutText(fallback).toStdString();
}

// --- Fonts -----------------------------------------------------------------------------------------------

TEST_F(PrinterTest, ReportFontsAreDrawnByTheirInstalledEquivalents)
{
    // Each report font name, in any capitals, maps to an installed Liberation family. Unknown
    // names fall back to Liberation Sans.
    const std::pair<const char *, const char *> cases[] = {
        {"Arial", "Liberation Sans"},          {"ARIAL", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},         {"times new roman", "Liberation Serif"},
        {"Palatino linotype", "Liberation Serif"}, {"courier new", "Liberation Mono"},
        {"Courier", "Liberation Mono"},        {"ZEMA regular", "Liberation Sans"},
        {"zema_light", "Liberation Sans"},     {"Sconosciuto", "Liberation Sans"},
    };
    for (const auto &[name, family] : cases) {
        SCOPED_TRACE(name);
        PrinterFont font;
        font.name = QString::fromLatin1(name);
        EXPECT_EQ(installedFamilyFor(font.name), QString::fromLatin1(family));
        // QFontInfo gives the family really matched, which shows the face is installed and not
        // only named.
        EXPECT_EQ(QFontInfo(qtFontFor(font)).family(), QString::fromLatin1(family)); // really installed
    }
    EXPECT_TRUE(isBarcodeFont(QStringLiteral("Code EAN13")));
    EXPECT_TRUE(isBarcodeFont(QStringLiteral("code ean13")));
    EXPECT_FALSE(isBarcodeFont(QStringLiteral("courier new")));

    // Courier keeps its fixed pitch (1229/2048 of the size per character, as Courier New): a 120-character
    // line of 8 points is as wide as on the reports' original printer.
    PrinterFont courier{QStringLiteral("courier new"), 8};
    // 1229 / 2048 × 8 pt × 20 is about 96.016 twips a character, so 120 characters come to
    // 11521.875 twips.
    EXPECT_NEAR(measureText(courier, QString(120, QLatin1Char('x'))).width, 120 * 1229.0 / 2048 * 8 * 20, 0.01);
}

// --- The recording printer and the position rules --------------------------------------------------------

TEST_F(PrinterTest, RecordingPrinterKeepsEachTextWithPagePositionAndFont)
{
    RecordingPrinter p(QStringLiteral("PDFCreator"));
    p.setFontName(QStringLiteral("courier new"));
    p.setFontSize(16);
    p.setFontBold(true);
    p.setPosition(100, 200);
    // Inline, so the next text carries on from the end of "Codice ".
    p.printInline(QStringLiteral("Codice "));
    p.setFontBold(false);
    p.printLine(QStringLiteral("Descrizione"));
    const double line16 = p.textHeight();
    // The low byte of a colour value is red, so 5 gives QColor(5, 0, 0).
    p.setForeColor(Printer::colorFromValue(5));
    p.setDrawWidth(3);
    // A line leaves the current position at its end point: x 16000, y one twip below the text.
    p.line(0, p.currentY() + 1, 16000, p.currentY() + 1);
    EXPECT_DOUBLE_EQ(p.currentX(), 16000);
    EXPECT_DOUBLE_EQ(p.currentY(), 200 + line16 + 1);
    // A new page starts at the top, y 0, and counts as page 2.
    p.newPage();
    EXPECT_EQ(p.page(), 2);
    EXPECT_DOUBLE_EQ(p.currentY(), 0);
    p.scale(0, 0, 520, 680);
    p.setFontName(QStringLiteral("tahoma"));
    p.setFontItalic(true);
    p.setPosition(400, 10);
    p.printLine(QStringLiteral("Pagina"));
    // A filled box takes the colour passed in. A box outline is drawn in the fore colour.
    p.filledBox(10, 100, 510, 120, Printer::colorFromValue(0xE9E9E9));
    p.box(10, 100, 510, 120);
    // endDoc closes the document and sets the page back to 1.
    ASSERT_TRUE(p.endDoc());
    EXPECT_EQ(p.page(), 1);

    // One recorded text per printInline and printLine call, even when the two share a line.
    ASSERT_EQ(p.texts().size(), 3);
    const RecordedText &codice = p.texts().at(0);
    EXPECT_EQ(codice.text, QStringLiteral("Codice "));
    EXPECT_EQ(codice.page, 1);
    EXPECT_EQ(codice.topLeftTwips, QPointF(100, 200));
    // PrinterFont is name, size and three flags; bold and italic are checked by name below.
    EXPECT_EQ(codice.font, (PrinterFont{QStringLiteral("courier new"), 16, true, false, false}));
    EXPECT_FALSE(codice.lineEnd);
    const RecordedText &descrizione = p.texts().at(1);
    // The second text starts where the first one's measured width ends.
    EXPECT_DOUBLE_EQ(descrizione.topLeftTwips.x(), 100 + codice.widthTwips);
    EXPECT_FALSE(descrizione.font.bold);
    EXPECT_TRUE(descrizione.lineEnd);
    const RecordedText &pagina = p.texts().at(2);
    EXPECT_EQ(pagina.page, 2);
    // topLeftUnits keeps the user-scale position. topLeftTwips is that position as a share of the
    // printable area: 400/520 across and 10/680 down.
    EXPECT_EQ(pagina.topLeftUnits, QPointF(400, 10));
    EXPECT_NEAR(pagina.topLeftTwips.x(), 400 * DevicePrinter::pdfPrintableSizeTwips().width() / 520, 1e-6);
    EXPECT_NEAR(pagina.topLeftTwips.y(), 10 * DevicePrinter::pdfPrintableSizeTwips().height() / 680, 1e-6);
    EXPECT_TRUE(pagina.font.italic);

    // Lines, filled boxes and boxes are recorded in the order they were drawn, each with its own
    // kind.
    ASSERT_EQ(p.lines().size(), 3);
    EXPECT_EQ(p.lines().at(0).kind, PrinterLineRun::Kind::Line);
    EXPECT_EQ(p.lines().at(0).color, QColor(5, 0, 0));
    EXPECT_EQ(p.lines().at(0).drawWidth, 3);
    EXPECT_EQ(p.lines().at(1).kind, PrinterLineRun::Kind::FilledBox);
    EXPECT_EQ(p.lines().at(1).color, QColor(233, 233, 233));
    EXPECT_EQ(p.lines().at(2).kind, PrinterLineRun::Kind::Box);
    EXPECT_EQ(p.lines().at(2).color, QColor(5, 0, 0)); // the fore colour
    EXPECT_EQ(p.lines().at(2).page, 2);

    EXPECT_EQ(p.documentCount(), 1);
    EXPECT_EQ(p.pageCount(0), 2);
    // Texts on one line are joined in order into a single printed line.
    EXPECT_EQ(p.printedLines(0, 1), QStringList{QStringLiteral("Codice Descrizione")});
    EXPECT_EQ(p.deviceName(), QStringLiteral("PDFCreator"));
}

TEST_F(PrinterTest, ATextPastTheBottomOfThePageStartsANewPage)
{
    RecordingPrinter p;
    p.setFontName(QStringLiteral("courier new"));
    p.setFontSize(12);
    const double height = p.textHeight();
    const int fit = int(p.scaleHeight() / height);
    for (int i = 1; i <= fit + 2; ++i)
        p.printLine(QStringLiteral("riga %1").arg(i));
    ASSERT_TRUE(p.endDoc());
    EXPECT_EQ(p.pageCount(0), 2);
    EXPECT_EQ(p.printedLines(0, 1).size(), fit);
    EXPECT_EQ(p.printedLines(0, 2), (QStringList{QStringLiteral("riga %1").arg(fit + 1),
                                                 QStringLiteral("riga %1").arg(fit + 2)}));
    const RecordedText &first = p.texts().at(fit);
    // The first line that does not fit starts the new page at the top.
    EXPECT_EQ(first.page, 2);
    EXPECT_DOUBLE_EQ(first.topLeftTwips.y(), 0);
}

// A report whose page is larger than the sheet declares it; the printer scales the page to the printable area,
// one factor across and down, and the report goes on working in its own twips.
TEST_F(PrinterTest, ADeclaredPageLargerThanTheSheetIsScaledToItWhole)
{
    struct Case {
        const char *name;
        QSizeF sheet, page;
        double scale;     // twips of the sheet per twip of the page
        QSizeF pageArea;  // scaleWidth() x scaleHeight() the report sees
    };
    // The factor is the smaller of sheet/page across and down, never above 1. For 20000×20000 on
    // 10000×16000 it is min(0.5, 0.8) = 0.5. The report then sees the sheet divided by 0.5:
    // 20000×32000, not the page it declared.
    const Case cases[] = {
        {"wider than the sheet", {10000, 16000}, {20000, 20000}, 0.5, {20000, 32000}},
        {"taller than the sheet", {10000, 16000}, {8000, 32000}, 0.5, {20000, 32000}},
        {"smaller than the sheet: not enlarged", {10000, 16000}, {5000, 5000}, 1.0, {10000, 16000}},
        {"none declared", {10000, 16000}, {}, 1.0, {10000, 16000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No device name, and the given sheet size in twips.
        RecordingPrinter p(QString(), c.sheet);
        p.setPageSizeTwips(c.page);
        EXPECT_DOUBLE_EQ(p.pageScale(), c.scale);
        EXPECT_DOUBLE_EQ(p.scaleWidth(), c.pageArea.width());
        EXPECT_DOUBLE_EQ(p.scaleHeight(), c.pageArea.height());
        p.setFontName(QStringLiteral("courier new"));
        p.setFontSize(12);
        const double height = p.textHeight();
        const double width = p.textWidth(QStringLiteral("Codice"));
        p.setPosition(2000, 1000);
        p.printInline(QStringLiteral("Codice"));
        EXPECT_DOUBLE_EQ(p.currentX(), 2000 + width); // the report's own twips
        // A rule across the report's whole width reaches the right edge of the sheet once scaled.
        p.line(0, 3000, c.pageArea.width(), 3000);
        ASSERT_TRUE(p.endDoc());
        const RecordedText &t = p.texts().at(0);
        EXPECT_EQ(t.topLeftUnits, QPointF(2000, 1000));
        EXPECT_EQ(t.topLeftTwips, QPointF(2000, 1000) * c.scale);
        EXPECT_DOUBLE_EQ(t.font.size, 12); // the report's font, drawn scaled
        EXPECT_DOUBLE_EQ(t.sheetScale, c.scale);
        // The font is drawn scaled: size 12 at factor 0.5 becomes 6 on the sheet.
        EXPECT_DOUBLE_EQ(t.sheetFont().size, 12 * c.scale);
        EXPECT_DOUBLE_EQ(t.widthTwips, width * c.scale);
        EXPECT_DOUBLE_EQ(t.heightTwips, height * c.scale);
        // A rule across the page the report sees runs across the sheet.
        const RecordedLine &l = p.lines().at(0);
        EXPECT_DOUBLE_EQ(l.toTwips.x(), c.sheet.width());
        EXPECT_DOUBLE_EQ(l.toTwips.y(), 3000 * c.scale);
        // The next document is on the sheet again.
        EXPECT_DOUBLE_EQ(p.pageScale(), 1.0);
        EXPECT_DOUBLE_EQ(p.scaleWidth(), c.sheet.width());
    }
}

TEST_F(PrinterTest, ADeclaredPageKeepsItsLinesAPageAndItsUserScale)
{
    // 68 lines of Courier 12: more than the sheet holds unscaled, all of them on one page once declared.
    RecordingPrinter p(QString(), QSizeF(11000, 15000));
    p.setFontName(QStringLiteral("courier new"));
    p.setFontSize(12);
    // The page is declared exactly 68 lines high, so its scale brings all 68 lines within the
    // 15000-twip sheet.
    p.setPageSizeTwips(QSizeF(14000, 68 * p.textHeight()));
    for (int i = 1; i <= 68; ++i)
        p.printLine(QStringLiteral("riga %1").arg(i));
    ASSERT_TRUE(p.endDoc());
    EXPECT_EQ(p.pageCount(0), 1);
    // The last line's bottom edge is still on the sheet.
    EXPECT_LE(p.texts().last().topLeftTwips.y() + p.texts().last().heightTwips, 15000 + 1e-6);

    // A user scale spans the page as it spans the sheet.
    p.clear();
    // On 11000×15000 this page scales by 0.5. The user scale of 100 spans the whole page, so x 100
    // lands at 11000 and y 50 at 15000 × 0.5 = 7500.
    p.setPageSizeTwips(QSizeF(22000, 30000));
    p.scale(0, 0, 100, 100);
    p.line(0, 50, 100, 50);
    ASSERT_TRUE(p.endDoc());
    EXPECT_DOUBLE_EQ(p.lines().at(0).toTwips.x(), 11000);
    EXPECT_DOUBLE_EQ(p.lines().at(0).toTwips.y(), 7500);
}

// A page printer draws nothing outside its printable area: what runs past it is cut at the edge.
TEST_F(PrinterTest, LinesAndFilledBoxesAreCutAtTheEdgeOfThePrintableArea)
{
    struct Case {
        const char *name;
        PrinterLineRun::Kind kind;
        QLineF drawn;
        std::optional<QLineF> onSheet; // none: nothing drawn
    };
    using K = PrinterLineRun::Kind;
    // The sheet is 10000×16000. A line is cut where it crosses x 10000, keeping its direction: 0,0
    // to 20000,10000 ends at 10000,5000. A line starting past the edge has its start moved to the
    // edge. A line below the sheet is dropped. A filled box is cut across, while an outline is
    // left whole.
    const Case cases[] = {
        {"a rule longer than the sheet", K::Line, {0, 100, 16000, 100}, QLineF(0, 100, 10000, 100)},
        {"a rule drawn leftwards from past the edge", K::Line, {16000, 100, 500, 100}, QLineF(10000, 100, 500, 100)},
        {"a slanting line", K::Line, {0, 0, 20000, 10000}, QLineF(0, 0, 10000, 5000)},
        {"a line inside", K::Line, {100, 100, 9000, 200}, QLineF(100, 100, 9000, 200)},
        {"a line below the sheet", K::Line, {0, 17000, 5000, 17000}, std::nullopt},
        {"a band wider than the sheet", K::FilledBox, {500, 100, 12000, 300}, QLineF(500, 100, 10000, 300)},
        {"a box outline is left whole", K::Box, {500, 100, 12000, 300}, QLineF(500, 100, 12000, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrinter p(QString(), QSizeF(10000, 16000));
        p.printLine(QStringLiteral("x"));
        if (c.kind == K::Line)
            p.line(c.drawn.x1(), c.drawn.y1(), c.drawn.x2(), c.drawn.y2());
        else if (c.kind == K::Box)
            p.box(c.drawn.x1(), c.drawn.y1(), c.drawn.x2(), c.drawn.y2());
        else
            p.filledBox(c.drawn.x1(), c.drawn.y1(), c.drawn.x2(), c.drawn.y2());
        EXPECT_EQ(p.currentX(), c.drawn.x2()); // the position is where the report drew to
        ASSERT_TRUE(p.endDoc());
        ASSERT_EQ(p.lines().size(), c.onSheet ? 1 : 0);
        if (c.onSheet) {
            EXPECT_EQ(QLineF(p.lines().at(0).fromTwips, p.lines().at(0).toTwips), *c.onSheet);
            // The recorded end in units is the one the report drew, not the cut one.
            EXPECT_EQ(p.lines().at(0).toUnits, c.drawn.p2());
        }
    }
}

// A text is cut there too, after its last character that ends on the sheet; a bar code is left whole.
TEST_F(PrinterTest, ATextPastTheRightEdgeIsCutThere)
{
    // Ninety digits, far wider than the sheet in Courier 12.
    const QString ninety = QStringLiteral("0123456789").repeated(9);
    const QString bars = ean13Text(QStringLiteral("800123456789"));
    struct Case {
        const char *name;
        QSizeF page; // declared; empty: the sheet's
        QString font;
        double x;
        QString text;
        QString printed; // what is on the sheet
    };
    // Courier 12 is 144 twips a character: 69 of them fit on a sheet 10000 wide.
    const Case cases[] = {
        {"a text on the sheet", {}, QStringLiteral("courier new"), 0, ninety.left(60), ninety.left(60)},
        {"a text past the edge", {}, QStringLiteral("courier new"), 0, ninety, ninety.left(69)},
        {"a text past the edge of a scaled page", {20000, 0}, QStringLiteral("courier new"), 10000, ninety,
         ninety.left(69)},
        {"a text that begins past the edge", {}, QStringLiteral("courier new"), 10001, ninety.left(3), QString()},
        {"a text in the bar-code font that is no bar code", {}, QStringLiteral("Code EAN13"), 5000,
         QStringLiteral("Articolo non Trovato !!!!!!!  ->>8001234567890"), QStringLiteral("Articolo non")},
        {"a bar code past the edge", {}, QStringLiteral("Code EAN13"), 9000, bars, bars},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrinter p(QString(), QSizeF(10000, 16000));
        p.setPageSizeTwips(c.page);
        p.setFontName(c.font);
        // The bar-code font is printed at 24, the other fonts at 12.
        p.setFontSize(c.font == QLatin1String("Code EAN13") ? 24 : 12);
        p.setPosition(c.x, 100);
        p.printLine(c.text);
        // The current position moves as the full line was laid out, whatever was cut.
        EXPECT_EQ(p.currentY(), 100 + p.textHeight()); // the report's line goes on as laid out
        ASSERT_TRUE(p.endDoc());
        ASSERT_EQ(p.texts().size(), 1);
        const RecordedText &t = p.texts().at(0);
        // The cut point of a proportional face is not a round count, so only the start of the kept
        // text is checked.
        if (c.font == QLatin1String("Code EAN13") && c.printed != c.text) {
            // Up to the last character that ends on the sheet, in a proportional face.
            EXPECT_TRUE(c.text.startsWith(t.text));
            EXPECT_TRUE(t.text.startsWith(c.printed)) << t.text.toStdString();
        } else {
            EXPECT_EQ(t.text, c.printed);
        }
        // Nothing is lost: the printed text plus the cut part gives back the whole text.
        EXPECT_EQ(t.text + t.cutOff, c.text);
        const double end = t.topLeftTwips.x() + measureText(t.sheetFont(), t.text).width;
        if (!t.cutOff.isEmpty() && !t.text.isEmpty()) {
            EXPECT_LE(end, 10000 + 1e-6);
            // The kept text ends within the sheet, and one more character, measured in the
            // report's font and scaled, would pass the edge.
            EXPECT_GT(t.topLeftTwips.x() + measureText(t.font, t.text + t.cutOff.left(1)).width * t.sheetScale, 10000);
        }
    }
}

// The PDF printer cuts as every device does: the words on its page end at the printable area's edge.
TEST_F(PrinterTest, ThePdfPrinterCutsATextAtThePrintableEdge)
{
    const QString pdf = printPdf([](Printer &p) {
        p.setFontName(QStringLiteral("courier new"));
        p.setFontSize(12);
        p.printInline(QStringLiteral("Articolo non Trovato !!!!!!!  ->>  000012"));
        p.setFontName(QStringLiteral("Code EAN13"));
        p.setFontSize(24);
        p.printLine(QStringLiteral("Articolo non Trovato !!!!!!!  ->>ABCDEFGHIJKLM"));
    });
    // The right edge in points: the 12 pt margin plus the printable width, at 20 twips a point.
    const double rightEdge = 12 + DevicePrinter::pdfPrintableSizeTwips().width() / 20; // points
    const QVector<Word> words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    double end = 0;
    for (const Word &w : words) {
        EXPECT_LE(w.xMax, rightEdge + 0.5) << w.text.toStdString();
        end = std::max(end, w.xMax);
    }
    // Cut at the edge: within a character of it.
    EXPECT_GT(end, rightEdge - 24);
    // The last word of the bar-code-font line lies wholly past the edge, so none of it is printed.
    EXPECT_TRUE(wordsNamed(words, QStringLiteral("ABCDEFGHIJKLM")).isEmpty());
}

TEST_F(PrinterTest, AFailingDeviceIsReportedAtTheEndOfTheDocument)
{
    RecordingPrinter p;
    // The error is set as soon as the failure is arranged, before any document ends.
    p.failDocuments({7, QStringLiteral("Stampante spenta.")});
    p.printLine(QStringLiteral("testo"));
    EXPECT_TRUE(p.error().isError());
    EXPECT_FALSE(p.endDoc());
    EXPECT_EQ(p.error().text, QStringLiteral("Stampante spenta."));
    // A failed document records no texts.
    EXPECT_TRUE(p.texts().isEmpty());

    // An empty error stops the failures, and endDoc succeeds again.
    p.failDocuments({});
    p.printLine(QStringLiteral("testo"));
    EXPECT_TRUE(p.endDoc());
    EXPECT_FALSE(p.error().isError());
}

TEST_F(PrinterTest, NumbersAndColoursAreWrittenAsThePrinterObjectDid)
{
    // A number is written with a leading blank when it is not negative (a minus sign when it is)
    // and a trailing blank. The decimal separator is a comma, with no zero before it ("0.5" gives
    // " ,5 "), while zero itself is " 0 ".
    const std::pair<double, const char *> numbers[] = {
        {12, " 12 "}, {0, " 0 "}, {-1.5, "-1,5 "}, {1234.5, " 1234,5 "}, {0.5, " ,5 "}, {-0.25, "-,25 "},
    };
    for (const auto &[value, text] : numbers)
        EXPECT_EQ(Printer::numberText(value), QString::fromLatin1(text)) << value;
    // The low byte is red and the high byte blue: 0x0000FF is pure red.
    EXPECT_EQ(Printer::colorFromValue(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(Printer::colorFromValue(0xE9E9E9), QColor(233, 233, 233));
}

// --- Installed printers and the current printer ----------------------------------------------------------

TEST_F(PrinterTest, TheCurrentPrinterIsOneForTheProcessAndStaysSelected)
{
    const QStringList names = printerDeviceNames();
    ASSERT_FALSE(names.isEmpty());
    // The PDF printer is listed last, after the system printers.
    EXPECT_EQ(names.last(), QStringLiteral("PDFCreator"));
    EXPECT_EQ(findPrinter(QStringLiteral("pdfcreator")), names.indexOf(QStringLiteral("PDFCreator")));
    // An unknown name gives index 0.
    EXPECT_EQ(findPrinter(QStringLiteral("Nessuna stampante")), 0);

    Printer &initial = currentPrinter();
    EXPECT_EQ(initial.deviceName(), QPrinterInfo::defaultPrinterName());
    // An index equal to the count is past the end, so the selection is refused.
    EXPECT_FALSE(selectPrinter(names.size()));
    ASSERT_TRUE(selectPrinter(findPrinter(QStringLiteral("PDFCREATOR"))));
    // Selecting another printer changes the device of the same object; it does not replace the
    // object.
    EXPECT_EQ(&currentPrinter(), &initial);
    EXPECT_EQ(currentPrinter().deviceName(), QStringLiteral("PDFCreator"));

    // A recording printer put in place takes the later selections.
    auto recorder = std::make_unique<RecordingPrinter>();
    RecordingPrinter *rec = recorder.get();
    // The recording printer becomes the current printer, and later selections set its device name.
    setCurrentPrinter(std::move(recorder));
    EXPECT_EQ(&currentPrinter(), rec);
    selectPrinter(findPrinter(QStringLiteral("PDFCreator")));
    EXPECT_EQ(rec->deviceName(), QStringLiteral("PDFCreator"));

    // resetPrinters puts back a current printer on the system default device.
    resetPrinters();
    EXPECT_EQ(currentPrinter().deviceName(), QPrinterInfo::defaultPrinterName());
}

TEST_F(PrinterTest, PrintingWithoutASystemPrinterSaysSo)
{
    // The checks below hold only on a machine with no system printer installed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has system printers";
    Printer &p = currentPrinter(); // the default printer
    p.printLine(QStringLiteral("Ordine"));
    // With no system printer, nothing can print. The failure is reported when the document ends.
    EXPECT_FALSE(p.endDoc());
    EXPECT_EQ(p.error().text, QStringLiteral("Impossibile stampare: nessuna stampante è installata nel sistema."));

    DevicePrinter named(QStringLiteral("HP LaserJet"));
    named.printLine(QStringLiteral("Ordine"));
    EXPECT_FALSE(named.endDoc());
    EXPECT_EQ(named.error().text, QStringLiteral("Impossibile stampare: la stampante \"HP LaserJet\" non è installata."));
}

// --- The print window ------------------------------------------------------------------------------------

TEST_F(PrinterTest, ThePrintWindowIsShownWhileThePrintRuns)
{
    // The print window is found by its object name "prt01" among the visible top-level windows.
    auto findWindow = []() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("prt01") && w->isVisible())
                return w;
        return nullptr;
    };
    {
        // The window is shown for as long as the PrintProgress object exists.
        PrintProgress progress;
        QWidget *window = findWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Stampanti"));
        auto *label = window->findChild<QLabel *>(QStringLiteral("Label1"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Stampa In Corso..."));
        EXPECT_TRUE(label->font().bold());
        EXPECT_TRUE(label->font().italic());
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    }
    // The window is deleted through a posted deferred delete, so those events must be handled
    // before checking that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(findWindow(), nullptr);

    // Closed by the user before the print ends: nothing left to close.
    {
        PrintProgress progress;
        // The user closes the window first. Ending the print afterwards must find nothing left to
        // close.
        progress.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(findWindow(), nullptr);
}

} // namespace
