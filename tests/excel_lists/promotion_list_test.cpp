// The promotion list printed from a workbook: its page headings on the recording printer, the section
// keywords, the article boxes, page breaks, refusals, the four file windows that carry the print, the old
// .xls format, and the list printed to the PDF printer, read back with pdftotext and its bar codes scanned.

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

#include "core/platform/paths.h"
#include "core/platform/printer_barcode.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "distribution/lis06.h"
#include "excel_lists/promotion_list.h"
#include "orders/lis06d.h"
#include "support/bar_modules.h"
#include "support/barcode_text.h"
#include "support/cups_scheduler.h"
#include "support/fixture.h"
#include "support/program_output.h"
#include "support/promotion_list_windows.h"
#include "support/xlsx_writer.h"
#include "support/pdf_target.h"

namespace brex::excel_lists {
namespace {

using platform::Printer;
using platform::PrinterLineRun;
using platform::RecordedLine;
using platform::RecordedText;
using platform::RecordingPrinter;
using test::ean8Text;
using test::withCheckDigit;

const QColor kRed1 = Printer::colorFromValue(1);

// --- Workbooks made for the tests ------------------------------------------------------------------------

using Cell = test::XlsxCell;
using Row = test::XlsxRow;
using test::writeXlsx;

Cell T(const char *text)
{
    return QString::fromUtf8(text);
}
const Cell E = std::monostate();

// The promotion sheet of these tests (fixtures/spreadsheet/make_promozione.py writes the same rows as .xls).
// Row numbers: 1 an article before any band, 2 "Taglio", 3 an article, 4 empty, 5 code 0, 6 "Volantino",
// 7 a seven-digit code under a first cell in capitals, 8 "Rifatturazione", 9 an article, 10 "ZEMA VALLOSA",
// 11 a negative code.
const QList<Row> kSheet = {
    {E, 77.0, T("ARTICOLO SENZA SEZIONE"), 6.0, 22.0, 500.0, 1.5, 1.25, 0.1, T("8000000000077")},
    {T("Offerte Taglio prezzi")},
    {E, 123.0, T("PASTA DI SEMOLA GRANO DURO FORMATO LUNGO 500 G"), 12.5, 4.0, 500.0, 0.89, 0.79, 0.15,
     T("8001234567890")},
    {},
    {T("nota"), 0.0, T("CODICE ZERO"), 1.0, 4.0, 1.0, 1.0, 1.0, 0.0, T("8000000000000")},
    {T("Volantino di aprile")},
    {T("TAGLIO"), 1234567.0, T("CODICE LUNGO"), 1.0, 10.0, 250.0, 2.0, 1.8, E, T("2123456")},
    {T("Rifatturazione Taglio")},
    {E, 456.0, T("OLIO"), 6.0, 22.0, 1000.0, 3.5, 3.25, 0.2, T("8009999999999")},
    {T("ZEMA VALLOSA")},
    {E, -5.0, T("RESO"), 1.0, 22.0, 0.0, 1.0, 1.0, 0.0, E},
};

// --- Reading the recording printer -----------------------------------------------------------------------

// Left edges of the article boxes, and the right edge of the last. The last box holds the bars at their size on the
// sheet, quiet zones included: on the PDF printer's A4 sheet (the recording printer's), with the list's page
// scaled to it, it ends at 558.
constexpr double kBoxEdges[] = {5, 55, 205, 225, 240, 280, 320, 360, 400, 480, 558};

// The list in outline: bands, column headings (ten or fourteen columns) and article lines by their code.
QStringList outline(const RecordingPrinter &rec)
{
    QStringList items;
    const auto &texts = rec.texts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const RecordedText &t = texts[i];
        const QString page = QStringLiteral("p%1 ").arg(t.page);
        if (t.font.bold)
            items << page + QStringLiteral("band ") + t.text;
        else if (t.text == QLatin1String("Codpro"))
            items << page + QStringLiteral("heading");
        else if (t.text == QLatin1String("M.P.V."))
            items.last() += QStringLiteral(" 14");
        else if (t.font.name == QLatin1String("zema_light") && t.topLeftUnits.x() == 7)
            items << page + QStringLiteral("line") + t.text.trimmed().prepend(QLatin1Char(' '));
    }
    return items;
}

// The contents of the ten boxes of the article line whose top is at `top` on a page ("" for an empty box).
QStringList lineBoxes(const RecordingPrinter &rec, double top, int page = 1)
{
    QStringList boxes(10);
    for (const RecordedText &t : rec.texts()) {
        if (t.page != page || t.topLeftUnits.y() < top || t.topLeftUnits.y() >= top + 20 || t.font.bold)
            continue;
        for (int b = 0; b < 10; ++b)
            if (t.topLeftUnits.x() >= kBoxEdges[b] && t.topLeftUnits.x() < kBoxEdges[b + 1])
                boxes[b] += t.text;
    }
    return boxes;
}

// Recorded boxes of one kind: from and to corners on a page.
struct BoxSeen {
    double x1, y1, x2, y2;
    QColor color;
    int width;
};
QList<BoxSeen> boxesOn(const RecordingPrinter &rec, int page)
{
    QList<BoxSeen> boxes;
    for (const RecordedLine &l : rec.lines())
        if (l.page == page && l.kind == PrinterLineRun::Kind::Box)
            boxes.append({l.fromUnits.x(), l.fromUnits.y(), l.toUnits.x(), l.toUnits.y(), l.color, l.drawWidth});
    return boxes;
}

// Everything drawn, in order, as text: what two runs must have in common to print the same pages.
QStringList drawing(const RecordingPrinter &rec)
{
    QStringList out;
    for (const RecordedText &t : rec.texts())
        out << QStringLiteral("T %1 %2 %3,%4 %5 %6 %7")
                   .arg(t.document)
                   .arg(t.page)
                   .arg(t.topLeftUnits.x())
                   .arg(t.topLeftUnits.y())
                   .arg(t.font.name, QString::number(t.font.size), t.text);
    for (const RecordedLine &l : rec.lines())
        out << QStringLiteral("B %1 %2 %3,%4 %5,%6 %7 %8")
                   .arg(l.document)
                   .arg(l.page)
                   .arg(l.fromUnits.x())
                   .arg(l.fromUnits.y())
                   .arg(l.toUnits.x())
                   .arg(l.toUnits.y())
                   .arg(l.color.name())
                   .arg(l.drawWidth);
    return out;
}

// --- Fixture ---------------------------------------------------------------------------------------------

class PromotionListTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        writeXlsx(promotionHostPath(QStringLiteral("promo.xlsx")), QStringLiteral("promozione"), kSheet);
    }
    void TearDown() override
    {
        platform::windows().reset();
        platform::resetPrinters();
        BrexTest::TearDown();
    }

    QString promotionHostPath(const QString &name) const
    {
        return platform::hostPathForWrite(promotionFolder() + name);
    }

    // for3 on the recording printer with the program's cursor; the printer's Y is where the list begins.
    PromotionListResult run(RecordingPrinter &rec, const QString &first = QStringLiteral("1"),
                            const QString &last = QStringLiteral("11"), bool variazioni = false,
                            const QString &name = QStringLiteral("promo.xlsx"))
    {
        PromotionListRun r;
        r.fileName = name;
        r.firstRow = first;
        r.lastRow = last;
        r.variazioni = variazioni;
        r.showCode = [this](const QString &t) { shownCodes << t; };
        r.showDescription = [this](const QString &t) { shownDescriptions << t; };
        return for3(rec, mod().posstp, r);
    }

    QStringList shownCodes;
    QStringList shownDescriptions;
};

// --- Headings ---------------------------------------------------------------------------------------------

TEST_F(PromotionListTest, SectionBandStandsAtTheRoundedCurrentYWithItsTitle)
{
    struct Case {
        double y;
        const char *title;
        double top;
        double titleX;
    };
    const Case cases[] = {
        {0, "ZEMA VALLOSA", 5, 255},    {86.5, "Taglio", 86, 155},          {87.6, "zema vallosa", 88, 155},
        {300, "Rifatturazione", 300, 155}, {40, "", 40, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        RecordingPrinter rec;
        rec.scale(0, 0, 520, 680);
        rec.setCurrentY(k.y);
        Posstp c;
        testap(rec, c, QString::fromUtf8(k.title));

        const QList<BoxSeen> boxes = boxesOn(rec, 1);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].x1, 5);
        EXPECT_EQ(boxes[0].y1, k.top);
        EXPECT_EQ(boxes[0].x2, 675);
        EXPECT_EQ(boxes[0].y2, k.top + 15);
        EXPECT_EQ(boxes[0].width, 4);
        EXPECT_EQ(boxes[0].color, QColor(Qt::black));
        if (*k.title) {
            ASSERT_EQ(rec.texts().size(), 1);
            const RecordedText &t = rec.texts()[0];
            EXPECT_EQ(t.text, QString::fromUtf8(k.title));
            EXPECT_EQ(t.topLeftUnits, QPointF(k.titleX, k.top + 3));
            EXPECT_EQ(t.font.name, "ZEMA regular");
            EXPECT_EQ(t.font.size, 8);
            EXPECT_TRUE(t.font.bold);
        } else {
            EXPECT_TRUE(rec.texts().isEmpty());
        }
        EXPECT_EQ(c.stpx, 5);
        EXPECT_EQ(c.stpy, k.top + 15);
        EXPECT_EQ(rec.currentY(), k.top + 15);
        EXPECT_FALSE(rec.fontBold());
        EXPECT_EQ(rec.drawWidth(), 4);
    }
}

struct HeadingColumn {
    const char *title;
    double left, right, titleX;
    bool endsLine;
};
const HeadingColumn kTen[] = {
    {"Codpro", 5, 55, 7, false},       {"Descrizione", 55, 205, 57, false}, {"Pez", 205, 225, 207, false},
    {"Iva", 225, 240, 227, false},     {"Gramm", 240, 280, 242, false},     {"Cessione N", 280, 320, 282, false},
    {"Cessione P", 320, 360, 322, false}, {"Sconto %", 360, 400, 362, false}, {"EAN", 400, 480, 402, true},
    {"Codice ZEMA", 480, 540, 482, true}, // as wide as the bars of the lines under it, here on an unscaled page
};
const HeadingColumn kFourteen[] = {
    {"Codpro", 5, 55, 7, false},          {"Descrizione", 55, 205, 57, false},   {"Pez", 205, 225, 207, false},
    {"Iva", 225, 240, 227, false},        {"Gramm", 240, 280, 242, false},       {"Cessione N", 280, 320, 282, false},
    {"Cessione P", 320, 360, 322, false}, {"P.V.Cons.", 360, 400, 362, false},   {"Promo Ven.", 400, 445, 402, false},
    {"Vendita Off.", 445, 485, 446, false}, {"Sconto %", 485, 525, 487, false},  {"M.P.V.", 525, 555, 527, true},
    {"EAN", 555, 635, 557, true},         {"Codice ZEMA", 635, 675, 637, true},
};

TEST_F(PromotionListTest, ColumnHeadingsCountAPageAndDrawTheirBoxes)
{
    struct Case {
        const char *name;
        void (*heading)(Printer &, Posstp &);
        const HeadingColumn *columns;
        int count;
        QVariant numpagBefore;
        qint32 callerX, callerY;
        double top;          // where the row stands
        const char *font;    // the titles' font name
        int numpagAfter;
    };
    const Case cases[] = {
        // The first heading of the run: at the caller's cursor, in the font in use.
        {"ten, first", &testap3, kTen, 10, QVariant(), 5, 20, 20, "courier new", 1},
        {"fourteen, first", &testap2, kFourteen, 14, QVariant(), 5, 37, 37, "courier new", 1},
        // Every later one: at the top left of the page, in the headings' font.
        {"ten, later", &testap3, kTen, 10, QVariant(1), 480, 600, 5, "ZEMA regular", 2},
        {"fourteen, later", &testap2, kFourteen, 14, QVariant(7), 5, 300, 5, "ZEMA regular", 8},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        RecordingPrinter rec;
        rec.scale(0, 0, 520, 680);
        rec.setFontName(QStringLiteral("courier new"));
        Posstp c;
        c.numpag = k.numpagBefore;
        c.stpx = k.callerX;
        c.stpy = k.callerY;
        k.heading(rec, c);

        EXPECT_EQ(c.pageNumber(), k.numpagAfter);
        const QList<BoxSeen> boxes = boxesOn(rec, 1);
        ASSERT_EQ(boxes.size(), k.count);
        ASSERT_EQ(rec.texts().size(), k.count);
        for (int i = 0; i < k.count; ++i) {
            SCOPED_TRACE(k.columns[i].title);
            EXPECT_EQ(boxes[i].x1, k.columns[i].left);
            EXPECT_EQ(boxes[i].x2, k.columns[i].right);
            EXPECT_EQ(boxes[i].y1, k.top);
            EXPECT_EQ(boxes[i].y2, k.top + 10);
            EXPECT_EQ(boxes[i].color, kRed1);
            // (On this page, not the list's own, the sheet's edge cuts the titles that run past it.)
            const RecordedText &t = rec.texts()[i];
            EXPECT_EQ(t.text + t.cutOff, QLatin1String(k.columns[i].title));
            EXPECT_EQ(t.topLeftUnits, QPointF(k.columns[i].titleX, k.top + 1));
            EXPECT_EQ(t.lineEnd, k.columns[i].endsLine);
            EXPECT_EQ(t.font.name, QLatin1String(k.font));
            EXPECT_EQ(t.font.size, 8);
        }
        EXPECT_EQ(c.stpx, k.columns[k.count - 1].left);
        EXPECT_EQ(c.stpx2, k.columns[k.count - 1].right);
        EXPECT_EQ(c.stpy, k.top);
        EXPECT_EQ(c.stpy2, k.top + 10);
        EXPECT_EQ(rec.fontSize(), 5);
        // The last title ended its text line: the list goes on one line of the size-8 font under the titles.
        rec.setFontSize(8);
        EXPECT_EQ(rec.currentX(), 0);
        EXPECT_DOUBLE_EQ(rec.currentY(), k.top + 1 + rec.textHeight());
    }
}

// --- Sections ---------------------------------------------------------------------------------------------

TEST_F(PromotionListTest, TheKeywordThatBeginsEarliestDecidesWithCaseCounting)
{
    struct Case {
        const char *text;
        const char *title; // nullptr: an article row
        ColumnHeading afterBreak;
        bool columns;
    };
    const Case cases[] = {
        {"ZEMA VALLOSA", "ZEMA VALLOSA", ColumnHeading::Ten, false},
        {"Promozione ZEMA VALLOSA marzo", "ZEMA VALLOSA", ColumnHeading::Ten, false},
        {"Taglio", "Taglio", ColumnHeading::Ten, true},
        {"Offerte taglio prezzi", "Taglio", ColumnHeading::Ten, true},
        {"Il Volantino di aprile", "Taglio", ColumnHeading::Ten, true},
        {"volantino", "Taglio", ColumnHeading::Ten, true},
        {"Rifatturazione", "Rifatturazione", ColumnHeading::Fourteen, false},
        {"Rifatturazione Taglio", "Rifatturazione", ColumnHeading::Fourteen, false},
        {"Taglio e Rifatturazione", "Taglio", ColumnHeading::Ten, true},
        {"Volantino Taglio", "Taglio", ColumnHeading::Ten, true},
        {"TAGLIO", nullptr, ColumnHeading::Ten, false},
        {"VOLANTINO", nullptr, ColumnHeading::Ten, false},
        {"zema vallosa", nullptr, ColumnHeading::Ten, false},
        {"rifatturazione", nullptr, ColumnHeading::Ten, false},
        {"Tagli", nullptr, ColumnHeading::Ten, false},
        {"", nullptr, ColumnHeading::Ten, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        const std::optional<PromotionSection> s = promotionSection(QString::fromUtf8(k.text));
        if (!k.title) {
            EXPECT_FALSE(s.has_value());
            continue;
        }
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->title, QLatin1String(k.title));
        EXPECT_EQ(s->afterBreak, k.afterBreak);
        EXPECT_EQ(s->columnsWhileUncounted, k.columns);
    }
}

// --- The list ---------------------------------------------------------------------------------------------

const QStringList kOutline = {
    // Article rows before the first band have no heading; the first "Taglio" band is followed by the ten
    // columns, the "Volantino" band (titled "Taglio") no longer: a page has been counted.
    QStringLiteral("p1 line 77"),           QStringLiteral("p1 band Taglio"), QStringLiteral("p1 heading"),
    QStringLiteral("p1 line 123"),          QStringLiteral("p1 band Taglio"), QStringLiteral("p1 line 1234567"),
    QStringLiteral("p1 band Rifatturazione"), QStringLiteral("p1 line 456"),  QStringLiteral("p1 band ZEMA VALLOSA"),
    QStringLiteral("p1 line -5"),
};

TEST_F(PromotionListTest, WholeSheetPrintsBandsHeadingsAndArticleLines)
{
    RecordingPrinter rec;
    const PromotionListResult result = run(rec);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.lines, 5);
    EXPECT_EQ(rec.documentCount(), 1);
    EXPECT_EQ(rec.pageCount(0), 1);
    EXPECT_EQ(outline(rec), kOutline);
    EXPECT_EQ(mod().posstp.pageNumber(), 1);

    // Every article row is shown while it is read, the empty row and the row of code 0 too.
    EXPECT_EQ(shownCodes, QStringList({"77", "123", "0", "0", "1234567", "456", "-5"}));
    EXPECT_EQ(shownDescriptions.last(), "RESO");
    // The scratch values keep the last article row.
    EXPECT_EQ(mod().artapp, -5);
    EXPECT_EQ(QString(mod().ivaapp), "22");

    // Lines follow each other 20 apart and a band's frame starts where the line above ends.
    const QList<BoxSeen> boxes = boxesOn(rec, 1);
    const auto firstBoxAt = [&](double y) {
        return std::count_if(boxes.begin(), boxes.end(), [y](const BoxSeen &b) { return b.x1 == 5 && b.y1 == y; });
    };
    EXPECT_EQ(firstBoxAt(0), 1);  // the first line starts at the printer's Y 0
    EXPECT_EQ(firstBoxAt(20), 1); // the first band
    // The ten-column heading's last box is the bars' box of the article lines under it.
    const auto barsBoxes = std::count_if(boxes.begin(), boxes.end(), [](const BoxSeen &b) { return b.x1 == 480; });
    EXPECT_EQ(barsBoxes, 5 + 1); // five article lines and the ten-column heading
    for (const BoxSeen &b : boxes) {
        if (b.x1 == 480) {
            EXPECT_EQ(b.x2, kBoxEdges[10]) << b.y1;
        }
    }
    EXPECT_EQ(rec.texts().first().font.name, "zema_light");
    // What the list leaves behind for the next print.
    EXPECT_EQ(mod().posstp.stpx, 5);
    EXPECT_EQ(rec.fontSize(), 8);
}

TEST_F(PromotionListTest, ArticleLineBoxesFromTheRowsCells)
{
    struct Case {
        const char *name;
        int row;
        bool variazioni;
        QStringList boxes;
        const char *eanapp;
    };
    const Case cases[] = {
        {"code 123, 12.5 pieces print 12, discount 0.15", 3, false,
         {" 123 ", "PASTA DI SEMOLA GRANO DURO FOR", " 12 ", "04", " 500 ", "0,890", "0,790", "15%",
          "8001234567890", ean8Text(QStringLiteral("2000123"))},
         "2000123000000"},
        {"Variazioni swaps the price columns", 3, true,
         {" 123 ", "PASTA DI SEMOLA GRANO DURO FOR", " 12 ", "04", " 500 ", "0,790", "0,890", "15%",
          "8001234567890", ean8Text(QStringLiteral("2000123"))},
         "2000123000000"},
        // Seven digits: the bar code would carry only the first six, another article's code.
        {"seven-digit code, empty discount", 7, false,
         {" 1234567 ", "CODICE LUNGO", " 1 ", "10", " 250 ", "2,000", "1,800", "0%", "2123456      ", ""},
         "2123456700000"},
        {"before any band", 1, false,
         {" 77 ", "ARTICOLO SENZA SEZIONE", " 6 ", "22", " 500 ", "1,500", "1,250", "10%", "8000000000077",
          ean8Text(QStringLiteral("2000077"))},
         "2000077000000"},
        {"negative code", 11, false,
         {"-5 ", "RESO", " 1 ", "22", " 0 ", "1,000", "1,000", "0%", "             ", ""}, "2-00000500000"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        mod().reset();
        RecordingPrinter rec;
        rec.setCurrentY(100);
        const QString row = QString::number(k.row);
        ASSERT_TRUE(run(rec, row, row, k.variazioni).error.isEmpty());
        EXPECT_EQ(lineBoxes(rec, 100), k.boxes);
        EXPECT_EQ(QString(mod().eanapp), QLatin1String(k.eanapp));

        // Ten red boxes 20 high, side by side from 5 to the end of the bars' box, in the line width last set.
        const QList<BoxSeen> boxes = boxesOn(rec, 1);
        ASSERT_EQ(boxes.size(), 10);
        for (int b = 0; b < 10; ++b) {
            EXPECT_EQ(boxes[b].x1, kBoxEdges[b]);
            EXPECT_EQ(boxes[b].x2, kBoxEdges[b + 1]);
            EXPECT_EQ(boxes[b].y1, 100);
            EXPECT_EQ(boxes[b].y2, 120);
            EXPECT_EQ(boxes[b].color, kRed1);
        }
        // Texts 5 under the line's top at their offsets; the bar code at the top in its font, on the sheet at the
        // smallest size scanners read whatever the page's scale, and whole in its box, which is no wider than
        // it needs.
        for (const RecordedText &t : rec.texts()) {
            if (t.font.name == QLatin1String("code ean13")) {
                EXPECT_EQ(t.topLeftUnits, QPointF(484, 100));
                EXPECT_LT(t.sheetScale, 1);
                EXPECT_EQ(t.sheetFont().size, platform::smallestReadableBarcodeSize());
                // The list has ended: the printer's units are the sheet's again, as the recorded width is.
                const double barsEnd = 484 + t.widthTwips / rec.twipsPerUnitX();
                EXPECT_LE(barsEnd, kBoxEdges[10]);
                EXPECT_GT(barsEnd, kBoxEdges[10] - 1);
            } else {
                EXPECT_EQ(t.topLeftUnits.y(), 105);
                EXPECT_EQ(t.font.name, "zema_light");
                EXPECT_EQ(t.font.size, 10);
            }
        }
        EXPECT_EQ(rec.texts().first().topLeftUnits.x(), 7);
        EXPECT_EQ(rec.foreColor(), QColor(Qt::black));
    }
}

TEST_F(PromotionListTest, EmptyRowsAndCodeZeroPrintNothing)
{
    for (const char *row : {"4", "5"}) {
        SCOPED_TRACE(row);
        RecordingPrinter rec;
        EXPECT_TRUE(run(rec, QLatin1String(row), QLatin1String(row)).error.isEmpty());
        EXPECT_EQ(rec.documentCount(), 0);
        EXPECT_TRUE(rec.texts().isEmpty());
    }
    // The first row after the last: no row read, nothing printed, nothing said.
    shownCodes.clear();
    RecordingPrinter rec;
    const PromotionListResult result = run(rec, QStringLiteral("9"), QStringLiteral("3"));
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(rec.documentCount(), 0);
    EXPECT_TRUE(shownCodes.isEmpty());
}

TEST_F(PromotionListTest, PageBreaksAtSixHundredSixty)
{
    enum Subject { Line, Band };
    struct Case {
        const char *name;
        int row;
        double startY;
        QStringList outline;
        Subject subject;
        double top; // top of the line or band; -1: right under the new page's column heading
    };
    const Case cases[] = {
        {"article at 659 stays", 3, 659, {"p1 line 123"}, Line, 659},
        {"article at 659.5 rounds to 660", 3, 659.5, {"p2 heading", "p2 line 123"}, Line, 20},
        {"article at 660 goes to a new page", 3, 660, {"p2 heading", "p2 line 123"}, Line, 20},
        {"Rifatturazione at 660: fourteen columns", 8, 660, {"p2 heading 14", "p2 band Rifatturazione"}, Band, -1},
        {"ZEMA VALLOSA at 660: ten columns", 10, 660, {"p2 heading", "p2 band ZEMA VALLOSA"}, Band, -1},
        {"ZEMA VALLOSA at 659: the band alone", 10, 659, {"p1 band ZEMA VALLOSA"}, Band, 659},
        // The new page's heading counted a page: no second heading under the band.
        {"Taglio at 660", 2, 660, {"p2 heading", "p2 band Taglio"}, Band, -1},
        {"Taglio at 600", 2, 600, {"p1 band Taglio", "p1 heading"}, Band, 600},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        mod().reset();
        RecordingPrinter rec;
        rec.setCurrentY(k.startY);
        const QString row = QString::number(k.row);
        ASSERT_TRUE(run(rec, row, row).error.isEmpty());
        EXPECT_EQ(outline(rec), k.outline);
        const int page = k.outline.first().startsWith(QLatin1String("p2")) ? 2 : 1;
        EXPECT_EQ(rec.pageCount(0), page);

        const QList<BoxSeen> boxes = boxesOn(rec, page);
        ASSERT_FALSE(boxes.isEmpty());
        double top = k.top;
        if (page == 2) {
            // The new page begins with its column heading at the top left, whatever the counter was.
            EXPECT_EQ(boxes.first().x1, 5);
            EXPECT_EQ(boxes.first().y1, 5);
            EXPECT_EQ(boxes.first().y2, 15);
            EXPECT_EQ(boxesOn(rec, 1).size(), 0);
            if (top < 0) {
                // testap takes its top from the printer: one line of the headings' font under the titles, in
                // the list's units (the sheet 680 down; the page it declared ends with the document).
                rec.scale(0, 0, 520, 680);
                rec.setFontName(QStringLiteral("ZEMA regular"));
                rec.setFontSize(8);
                top = Posstp::line(6 + rec.textHeight());
            }
        }
        const auto subject = std::find_if(boxes.begin(), boxes.end(), [&](const BoxSeen &b) {
            return k.subject == Band ? b.x2 == 675 && b.y2 - b.y1 == 15 : b.x1 == 5 && b.y2 - b.y1 == 20;
        });
        ASSERT_NE(subject, boxes.end());
        EXPECT_EQ(subject->y1, top);
    }
}

TEST_F(PromotionListTest, LongListGoesOnOnNewPagesUnderTheTenColumns)
{
    QList<Row> rows{{T("Taglio")}};
    for (int i = 1; i <= 40; ++i)
        rows.append({E, double(i), T("ARTICOLO"), 1.0, 4.0, 1.0, 1.0, 1.0, 0.0, T("8000000000000")});
    rows.append({T("Rifatturazione")});
    writeXlsx(promotionHostPath(QStringLiteral("lunga.xlsx")), QStringLiteral("Promozione"), rows);

    RecordingPrinter rec;
    const PromotionListResult result =
        run(rec, QStringLiteral("1"), QString::number(rows.size()), false, QStringLiteral("lunga.xlsx"));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.lines, 40);
    const QStringList seen = outline(rec);
    // The band and its heading, then lines until one would start at 660 or lower: it opens page 2 under the
    // ten columns, 20 from the top.
    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen.mid(0, 2), QStringList({"p1 band Taglio", "p1 heading"}));
    const qsizetype pageTwo = seen.indexOf(QStringLiteral("p2 heading"));
    ASSERT_GT(pageTwo, 0);
    EXPECT_EQ(seen.at(pageTwo + 1), QStringLiteral("p2 line %1").arg(pageTwo - 2 + 1));
    EXPECT_EQ(seen.last(), "p2 band Rifatturazione");
    for (const BoxSeen &b : boxesOn(rec, 1))
        EXPECT_LT(b.y1, 660);
    EXPECT_EQ(lineBoxes(rec, 20, 2).first(), QStringLiteral(" %1 ").arg(pageTwo - 2 + 1));
    EXPECT_EQ(mod().posstp.pageNumber(), 2);
}

TEST_F(PromotionListTest, PageCounterCarriesOverToTheNextList)
{
    RecordingPrinter rec;
    ASSERT_TRUE(run(rec).error.isEmpty());
    ASSERT_TRUE(run(rec).error.isEmpty());
    EXPECT_EQ(rec.documentCount(), 2);
    // The second list's "Taglio" band finds a page counted already: no column heading under it.
    QStringList second;
    for (const QString &item : outline(rec).mid(kOutline.size()))
        second << item;
    QStringList expected = kOutline;
    expected.removeAt(2);
    EXPECT_EQ(second, expected);
}

TEST_F(PromotionListTest, RefusalsPrintNothing)
{
    writeXlsx(promotionHostPath(QStringLiteral("altro.xlsx")), QStringLiteral("Foglio1"), kSheet);
    QFile damaged(promotionHostPath(QStringLiteral("rotto.xlsx")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("non un foglio di lavoro");
    damaged.close();

    const QString badName = QStringLiteral("ATTENZIONE !!!! \"%1\" non è il nome di un file della cartella "
                                           "C:\\zema\\promozioni\\ ...");
    const QString firstRow = QStringLiteral("ATTENZIONE !!!! La riga iniziale deve essere un numero intero da 1 in su ...");
    const QString lastRow = QStringLiteral("ATTENZIONE !!!! La riga finale deve essere un numero intero da 1 in su ...");
    struct Case {
        const char *name;
        const char *first;
        const char *last;
        QString message; // empty: the workbook's own reason, not checked word for word
    };
    const Case cases[] = {
        {"manca.xlsx", "1", "11", QStringLiteral("ATTENZIONE !!!! Il file C:\\zema\\promozioni\\manca.xlsx non esiste ...")},
        {"altro.xlsx", "1", "11",
         QStringLiteral("ATTENZIONE !!!! Il file C:\\zema\\promozioni\\altro.xlsx non contiene il foglio promozione ...")},
        {"rotto.xlsx", "1", "11", QString()},
        {"", "1", "11", QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il file della promozione da stampare ...")},
        {"..\\..\\Brex\\promo.xlsx", "1", "11", badName.arg("..\\..\\Brex\\promo.xlsx")},
        {"sotto/promo.xlsx", "1", "11", badName.arg("sotto/promo.xlsx")},
        {"D:promo.xlsx", "1", "11", badName.arg("D:promo.xlsx")},
        {"..", "1", "11", badName.arg("..")},
        {"promo.xlsx", "0", "11", firstRow},
        {"promo.xlsx", "", "11", firstRow},
        {"promo.xlsx", "-1", "11", firstRow},
        {"promo.xlsx", "1.5", "11", firstRow},
        {"promo.xlsx", "3a", "11", firstRow},
        {"promo.xlsx", "1", "0", lastRow},
        {"promo.xlsx", "1", "abc", lastRow},
        {"promo.xlsx", "1", "99999999", lastRow},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.first + " " + k.last);
        RecordingPrinter rec;
        const PromotionListResult result =
            run(rec, QLatin1String(k.first), QLatin1String(k.last), false, QString::fromUtf8(k.name));
        if (k.message.isEmpty())
            EXPECT_FALSE(result.error.isEmpty());
        else
            EXPECT_EQ(result.error, k.message);
        EXPECT_EQ(rec.documentCount(), 0);
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_TRUE(shownCodes.isEmpty());
    }
    // Blanks in the row boxes are dropped, as the row numbers were always read.
    RecordingPrinter rec;
    EXPECT_TRUE(run(rec, QStringLiteral(" 3 "), QStringLiteral("3 ")).error.isEmpty());
    EXPECT_EQ(outline(rec), QStringList{"p1 line 123"});
}

TEST_F(PromotionListTest, PrinterFailureIsReported)
{
    RecordingPrinter rec;
    rec.failDocuments({482, QStringLiteral("Stampante non pronta.")});
    EXPECT_EQ(run(rec).error, "Stampante non pronta.");
}

TEST_F(PromotionListTest, OldXlsWorkbookPrintsTheSameList)
{
    QFile::remove(promotionHostPath(QStringLiteral("promozione.xls")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BREX_FIXTURES_DIR "/spreadsheet/promozione.xls"),
                            promotionHostPath(QStringLiteral("promozione.xls"))));
    RecordingPrinter xlsx;
    ASSERT_TRUE(run(xlsx).error.isEmpty());
    mod().reset();
    RecordingPrinter xls;
    const PromotionListResult result =
        run(xls, QStringLiteral("1"), QStringLiteral("11"), false, QStringLiteral("PROMOZIONE.XLS"));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(outline(xls), kOutline);
    EXPECT_EQ(drawing(xls), drawing(xlsx));
}

// --- The four windows -------------------------------------------------------------------------------------

TEST_F(PromotionListTest, TheFourWindowsPrintTheSamePages)
{
    RecordingPrinter reference;
    ASSERT_TRUE(run(reference, QStringLiteral("1"), QStringLiteral("13500")).error.isEmpty());

    struct Case {
        const char *window;
        const char *numfatw;
        bool hasCode; // the window shows the article code
    };
    const Case cases[] = {
        {"lis06a", "promo.xlsx", true},
        {"lis06b", "promo.xlsx", true},
        {"lis06c", "promo.xlsx", false},
        {"lis06d", "C:\\Brex\\promo.xlsx", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.window);
        mod().reset();
        auto recorder = std::make_unique<RecordingPrinter>();
        RecordingPrinter *rec = recorder.get();
        platform::setCurrentPrinter(std::move(recorder));

        QWidget *w = platform::windows().open(QLatin1String(k.window));
        ASSERT_NE(w, nullptr);
        auto box = [w](const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); };
        box("numfatw")->setText(QLatin1String(k.numfatw));
        box("c3w")->setText(QStringLiteral("prima"));
        if (QLineEdit *finew = box("finew"))
            finew->setText(QStringLiteral("13500"));
        if (auto *listino = w->findChild<QRadioButton *>(QStringLiteral("vol")))
            listino->setChecked(true);

        ASSERT_TRUE(brex::test::startPromotionList(w));

        EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(drawing(*rec), drawing(reference));
        // The boxes show the last row read: an empty one.
        EXPECT_EQ(box("c3w")->text(), "");
        if (k.hasCode) {
            EXPECT_EQ(box("c1w")->text(), "0");
        }
        platform::windows().reset();
    }
}

TEST_F(PromotionListTest, WindowsPassTheirChoicesAndShowRefusals)
{
    auto recorder = std::make_unique<RecordingPrinter>();
    RecordingPrinter *rec = recorder.get();
    platform::setCurrentPrinter(std::move(recorder));

    auto *a = platform::windows().open<distribution::Lis06File>(QStringLiteral("lis06a"));
    ASSERT_NE(a, nullptr);
    a->findChild<QLineEdit *>(QStringLiteral("numfatw"))->setText(QStringLiteral("promo.xlsx"));
    a->findChild<QLineEdit *>(QStringLiteral("inizw"))->setText(QStringLiteral("3"));
    a->findChild<QLineEdit *>(QStringLiteral("finew"))->setText(QStringLiteral("3"));
    a->findChild<QRadioButton *>(QStringLiteral("tpr"))->setChecked(true);
    a->for3();
    EXPECT_EQ(lineBoxes(*rec, 0).mid(5, 2), QStringList({"0,790", "0,890"}));
    EXPECT_EQ(a->findChild<QLineEdit *>(QStringLiteral("c1w"))->text(), "123");
    EXPECT_EQ(a->findChild<QLineEdit *>(QStringLiteral("c3w"))->text(), "PASTA DI SEMOLA GRANO DURO FORMATO LUNGO 500 G");
    EXPECT_TRUE(messages().records().isEmpty());

    a->findChild<QLineEdit *>(QStringLiteral("numfatw"))->setText(QStringLiteral("manca.xlsx"));
    a->for3();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text,
              "ATTENZIONE !!!! Il file C:\\zema\\promozioni\\manca.xlsx non esiste ...");
    EXPECT_EQ(messages().records().first().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(rec->documentCount(), 1);
}

// --- On paper ---------------------------------------------------------------------------------------------

TEST_F(PromotionListTest, PdfHoldsTheTextsAndScannableBarCodes)
{
    ASSERT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex\\prove"), QStringLiteral("promozione")));

    PromotionListRun r;
    r.fileName = QStringLiteral("promo.xlsx");
    r.firstRow = QStringLiteral("1");
    r.lastRow = QStringLiteral("11");
    const PromotionListResult result = for3(platform::currentPrinter(), mod().posstp, r);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const QString pdf = hostPath(QStringLiteral("c/Brex/prove/promozione.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QString text = test::pdfLayoutText(pdf);
    for (const char *word : {"Taglio", "Rifatturazione", "ZEMA VALLOSA", "Codpro", "Codice ZEMA",
                             "ARTICOLO SENZA SEZIONE", "PASTA DI SEMOLA GRANO DURO FOR", "CODICE LUNGO", "OLIO",
                             "RESO", "8001234567890", "0,890", "15%"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;

    const QString png = tempPath(QStringLiteral("scan"));
    test::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, png});
    const QString scanned = test::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png + QStringLiteral(".png")});
    for (const char *code : {"2000077", "2000123", "2000456"})
        EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-8:") + withCheckDigit(QLatin1String(code))))
            << code << " in " << scanned.toStdString();
    EXPECT_EQ(scanned.count(QStringLiteral("EAN-8:")), 3) << scanned.toStdString();
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-8:20001230"))) << scanned.toStdString();
}

// The bars on the sheets a shop prints the list on, A4 from the PDF printer and US Letter from a print queue,
// measured on a 600 dpi raster of the page: the whole page is scaled to the sheet, but the bars keep a module that
// scanners read and stay whole in their box.
TEST_F(PromotionListTest, TheBarsKeepAModuleScannersReadOnA4AndLetter)
{
    constexpr double kReadableModuleMm = 0.264; // 80 % of the EAN nominal 0.33 mm
    PromotionListRun r;
    r.fileName = QStringLiteral("promo.xlsx");
    r.firstRow = QStringLiteral("1");
    r.lastRow = QStringLiteral("11");

    struct Sheet {
        const char *name;
        const char *pageSize;
    };
    const Sheet sheets[] = {{"A4, the PDF printer", "595 x 842"}, {"US Letter, a print queue", "612 x 792"}};
    test::CupsScheduler cups(tempPath(QStringLiteral("cups")));
    cups.addLetterQueue();
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        platform::resetPrinters();
        mod().posstp = Posstp();
        const bool letter = &sheet != &sheets[0];
        QString pdf;
        if (!letter) {
            ASSERT_TRUE(test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex\\prove"), QStringLiteral("barre")));
            const PromotionListResult result = for3(platform::currentPrinter(), mod().posstp, r);
            ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
            pdf = hostPath(QStringLiteral("c/Brex/prove/barre.pdf"));
        } else {
            QString why;
            if (!cups.start(&why))
                GTEST_SKIP() << "no private print scheduler on this machine: " << why.toStdString();
            ASSERT_TRUE(platform::selectPrinter(platform::findPrinter(test::CupsScheduler::letterQueue())));
            const PromotionListResult result = for3(platform::currentPrinter(), mod().posstp, r);
            ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
            const auto jobs = cups.jobs(test::CupsScheduler::letterQueue());
            ASSERT_EQ(jobs.size(), 1) << cups.log().toStdString();
            pdf = jobs.first().file;
        }
        ASSERT_TRUE(QFileInfo::exists(pdf));
        EXPECT_EQ(test::pdfPageSize(pdf), QLatin1String(sheet.pageSize));

        for (const char *code : {"2000077", "2000123", "2000456"}) {
            SCOPED_TRACE(code);
            const QVector<test::PrintedSymbol> symbols = test::printedSymbols(pdf, withCheckDigit(QLatin1String(code)));
            ASSERT_EQ(symbols.size(), 1);
            EXPECT_GE(symbols.first().moduleMm, kReadableModuleMm);
        }
        const QString png = tempPath(QStringLiteral("barre"));
        test::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
                                                      QStringLiteral("-singlefile"), pdf, png});
        const QString scanned =
            test::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png + QStringLiteral(".png")});
        for (const char *code : {"2000077", "2000123", "2000456"})
            EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-8:") + withCheckDigit(QLatin1String(code))))
                << code << " in " << scanned.toStdString();
        EXPECT_EQ(scanned.count(QStringLiteral("EAN-8:")), 3) << scanned.toStdString();
    }
    platform::resetPrinters();
}

} // namespace
} // namespace brex::excel_lists
