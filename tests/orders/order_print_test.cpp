// The order print: heading, the lines in fixed columns, price rises in bold with their percentage, pages of
// 65 lines with the heading repeated, and the totals; on the recording printer and on a real PDF read back
// with pdftotext.

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "orders/order_print.h"
#include "order_print_fixture.h"
#include "support/program_output.h"

namespace brex::orders::test {
namespace {

using platform::RecordingPrinter;

const QString kTitle = QString(20, QLatin1Char(' ')) + QStringLiteral("***   STAMPA ORDINE   ***");
const QString kColumns = QStringLiteral(
    "Codice           Descrizione               Codice Ean      Imb.  U.M.   Colli    Pezzi      Prezzo      "
    "Importo    Iva  ");
const QString kName = QStringLiteral("MARKET ROSSI").leftJustified(35);
const QString kSite = QStringLiteral("SEDE CENTRALE").leftJustified(35);

// The two lines of order 7 as printed: a plain line, and a price rise of 12.4 % (bold, "12" before the
// amount) with no packages, a description cut to its 30 characters and a price cut to its 9.
const QString kLineA = QStringLiteral(
    "      123 ACQUA NATURALE                   8001234567890    6    CT         2        12     2,5000        100,00   22");
const QString kLineB = QStringLiteral(
    "      456 OLIO EXTRA VERGINE DI OLIVA IT   8000000000456    1    PZ                      1.234,500  12       50,00    4");
const QString kTotalLine =
    QStringLiteral("   Totale Imponibile = 150,00   Totale Iva = 24,00   Totale generale = 174");

using brex::test::runProgram;

struct Word {
    double xMin = 0, yMin = 0;
    QString text;
};

// Every word of the PDF's first page with its left edge and top, in points.
QVector<Word> pdfWords(const QString &pdf)
{
    const QString html = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                  QStringLiteral("1"), QStringLiteral("-l"),
                                                                  QStringLiteral("1"), pdf, QStringLiteral("-")});
    QVector<Word> words;
    const QRegularExpression token(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return words;
}

// The words of the printed line that begins with parts[0] followed by parts[1] (those on the same height).
QVector<Word> lineOf(const QVector<Word> &words, const QStringList &parts)
{
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words[i].text != parts[0] || words[i + 1].text != parts[1])
            continue;
        QVector<Word> line;
        for (const Word &w : words)
            if (std::abs(w.yMin - words[i].yMin) < 0.5)
                line.append(w);
        std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
        return line;
    }
    return {};
}

TEST_F(OrderPrintTest, HeadingLinesInFixedColumnsAndTotals)
{
    addOrderSeven();
    RecordingPrinter *rec = recorder();
    // What an earlier report of the run left on the one printer does not move or restyle this print.
    rec->scale(0, 0, 520, 680);
    rec->setForeColor(Qt::red);
    rec->setDrawWidth(5);
    rec->setFontItalic(true);
    printCurrentOrder();
    ASSERT_EQ(rec->documentCount(), 1);
    EXPECT_EQ(rec->pageCount(0), 1);
    EXPECT_EQ(rec->printedLines(0, 1),
              (QStringList{kTitle, QStringLiteral("Cliente:--1--") + kName + QLatin1Char(' ') + kSite,
                           QStringLiteral("       "),
                           QStringLiteral("        Ordine numero 7 Anno 2024 del 01/03/2024        Richiesta il "
                                          "15/03/2024         Pag. 1"),
                           kColumns, kLineA, kLineB, QStringLiteral("   Totale Colli = 2          "), kTotalLine}));

    // Fonts: "courier new" throughout, 16/12/10 in the heading, 8 for the lines, 10 bold for the totals;
    // only the line with the price rise is bold.
    for (const auto &t : rec->texts()) {
        EXPECT_EQ(t.font.name, "courier new");
        double size = 8;
        bool bold = false;
        if (t.text == kTitle)
            size = 16;
        else if (t.text.startsWith(QLatin1String("Cliente")) || t.text == QLatin1String("       "))
            size = 12;
        else if (t.text.contains(QLatin1String("Ordine numero")))
            size = 10;
        else if (t.text.contains(QLatin1String("Totale")))
            size = 10, bold = true;
        else if (t.text == kColumns || t.text == kLineB)
            bold = true;
        EXPECT_EQ(t.font.size, size) << t.text.toStdString();
        EXPECT_EQ(t.font.bold, bold) << t.text.toStdString();
        EXPECT_FALSE(t.font.italic) << t.text.toStdString();
        EXPECT_EQ(t.color, QColor(Qt::black)) << t.text.toStdString();
    }
    // Rules under the heading, under the column heading and above the totals, from the left edge to 16000,
    // which on the sheet is cut at the edge of the printable area.
    ASSERT_EQ(rec->lines().size(), 3);
    for (const auto &l : rec->lines()) {
        EXPECT_EQ(l.fromTwips.x(), 0);
        EXPECT_EQ(l.toUnits.x(), 16000);
        EXPECT_EQ(l.toTwips.x(), rec->sheetPrintableTwips().width());
        EXPECT_EQ(l.drawWidth, 1);
        EXPECT_EQ(l.color, QColor(Qt::black));
    }
}

TEST_F(OrderPrintTest, TheLineLayoutFieldByField)
{
    OrderPrintLine l;
    l.code = QStringLiteral("1234567890"); // longer than its 9 characters: the leftmost stay
    l.description = QStringLiteral("PANE");
    l.ean = QStringLiteral("8001");
    l.packageSize = QStringLiteral("24");
    l.unit = QStringLiteral("CT");
    l.packages = 1234;
    l.pieces = 29616;
    l.price = 0.5;
    l.amount = 1234567.891;
    l.vat = QStringLiteral("22");
    const QString plain = orderPrintText(l);
    EXPECT_EQ(plain.size(), 117);
    EXPECT_EQ(plain.mid(0, 9), "123456789");
    EXPECT_EQ(plain.mid(10, 30), QStringLiteral("PANE").leftJustified(30));
    EXPECT_EQ(plain.mid(43, 13), QStringLiteral("8001").leftJustified(13));
    EXPECT_EQ(plain.mid(58, 3), " 24");
    EXPECT_EQ(plain.mid(64, 3), " CT");
    EXPECT_EQ(plain.mid(68, 9), "    1.234");
    EXPECT_EQ(plain.mid(78, 9), "   29.616");
    EXPECT_EQ(plain.mid(89, 9), "   0,5000");
    EXPECT_EQ(plain.mid(101, 11), "1.234.567,8"); // "1.234.567,89" keeps its leftmost 11
    EXPECT_EQ(plain.mid(114, 3), " 22");

    l.variation = QStringLiteral("5");
    const QString risen = orderPrintText(l);
    EXPECT_EQ(risen.size(), 118);
    EXPECT_EQ(risen.mid(98, 4), "  5 ");
    EXPECT_EQ(risen.mid(115, 3), " 22");

    EXPECT_EQ(plainTotal(1234.5), "1234,5");
    EXPECT_EQ(plainTotal(0), "0");
    EXPECT_EQ(plainTotal(174.004), "174");
    EXPECT_EQ(plainTotal(0.125), "0,13");
}

TEST_F(OrderPrintTest, SixtyFiveLinesFillAPageAndTheTotalsGoUnderAFullHeading)
{
    for (int count : {65, 66}) {
        SCOPED_TRACE(count);
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        addLines(count);
        RecordingPrinter *rec = recorder();
        printCurrentOrder();
        ASSERT_EQ(rec->pageCount(0), 2);
        const QStringList first = rec->printedLines(0, 1);
        ASSERT_EQ(first.size(), 5 + 65);
        EXPECT_TRUE(first.last().contains(QLatin1String("RIGA 65")));
        const QStringList second = rec->printedLines(0, 2);
        ASSERT_GE(second.size(), 7);
        EXPECT_EQ(second[0], kTitle);
        EXPECT_EQ(second[1], QStringLiteral("Cliente:  ") + kName + QStringLiteral("  ") + kSite);
        EXPECT_TRUE(second[3].endsWith(QLatin1String("Pag. 2")));
        EXPECT_EQ(second[4], kColumns);
        EXPECT_EQ(second.size(), count == 65 ? 7 : 8);
        if (count == 66) {
            EXPECT_TRUE(second[5].contains(QLatin1String("RIGA 66")));
        }
        EXPECT_TRUE(second.last().startsWith(QStringLiteral("   Totale Imponibile = %1,00   ").arg(count)));
        // Two rules in each heading, one closing the full page, one above the totals.
        EXPECT_EQ(rec->lines().size(), 2 + 1 + 2 + 1);
    }
}

TEST_F(OrderPrintTest, AnOrderWithoutLinesPrintsItsHeadingAndZeroTotals)
{
    mod().ordatt.datsel = QString(); // a new order: the order list leaves the date blank
    mod().ordatt.numatt = 8;
    RecordingPrinter *rec = recorder();
    printCurrentOrder();
    const QStringList lines = rec->printedLines(0, 1);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[3], QStringLiteral("        Ordine numero 8 Anno 2024 del ") + QString(10, QLatin1Char(' '))
                            + QStringLiteral("        Richiesta il 15/03/2024         Pag. 1"));
    EXPECT_EQ(lines[5], QStringLiteral("   Totale Colli =            "));
    EXPECT_EQ(lines[6], QStringLiteral("   Totale Imponibile = ,00   Totale Iva = 0,00   Totale generale = 0"));
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(OrderPrintTest, APrinterFailureIsToldAndThePrintWindowGoes)
{
    addOrderSeven();
    RecordingPrinter *rec = recorder();
    rec->failDocuments({7, QStringLiteral("Stampante non pronta.")});
    printCurrentOrder();
    EXPECT_EQ(messages().texts(), QStringList{"Stampante non pronta."});
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("prt01") && w->isVisible());
}

TEST_F(OrderPrintTest, OnThePdfPrinterTheColumnsStandAsPrinted)
{
    addOrderSeven();
    const QString pdf = printPdf();
    ASSERT_EQ(pdfPages(pdf), 1);
    // pdftotext's layout mode widens blanks, so the texts are compared word by word here...
    const QStringList lines = pdfLines(pdf, 1);
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString(); // the 7 blanks read as nothing
    EXPECT_EQ(lines[0].simplified(), kTitle.simplified());
    EXPECT_EQ(lines[1].simplified(), "Cliente:--1--MARKET ROSSI SEDE CENTRALE");
    EXPECT_EQ(lines[2].simplified(), "Ordine numero 7 Anno 2024 del 01/03/2024 Richiesta il 15/03/2024 Pag. 1");
    EXPECT_EQ(lines[3].simplified(), kColumns.simplified());
    EXPECT_EQ(lines[4].simplified(), kLineA.simplified());
    EXPECT_EQ(lines[5].simplified(), kLineB.simplified());
    EXPECT_EQ(lines[6].simplified(), "Totale Colli = 2");
    EXPECT_EQ(lines[7].simplified(), kTotalLine.simplified());

    // ...and the columns by where each word stands: in the fixed-pitch font every character is as wide (4.8
    // points in 8 points, a hair less where the page, as wide as its widest row, is scaled to the sheet), so a
    // word's distance from the line's first word counts the characters between them.
    const QVector<Word> words = pdfWords(pdf);
    for (const QString &expected : {kColumns, kLineA, kLineB}) {
        SCOPED_TRACE(expected.toStdString());
        const QStringList parts = expected.simplified().split(QLatin1Char(' '));
        const QVector<Word> line = lineOf(words, parts);
        ASSERT_EQ(line.size(), parts.size());
        QList<qsizetype> columns;
        for (qsizetype from = 0; const QString &part : parts) {
            columns << expected.indexOf(part, from);
            from = columns.last() + part.size();
        }
        const double pitch = (line.last().xMin - line[0].xMin) / double(columns.last() - columns[0]);
        EXPECT_NEAR(pitch, 4.8, 0.05);
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_NEAR((line[i].xMin - line[0].xMin) / pitch, double(columns[i] - columns[0]), 0.2)
                << parts[i].toStdString();
        }
    }
}

TEST_F(OrderPrintTest, OnThePdfPrinterAFullPageSendsTheTotalsToTheNextPage)
{
    addLines(65);
    const QString pdf = printPdf();
    ASSERT_EQ(pdfPages(pdf), 2);
    const QStringList first = pdfLines(pdf, 1);
    EXPECT_EQ(first.size(), 4 + 65);
    EXPECT_TRUE(first.last().contains(QLatin1String("RIGA 65")));
    const QStringList second = pdfLines(pdf, 2);
    ASSERT_EQ(second.size(), 6) << second.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(second[0].simplified(), kTitle.simplified());
    EXPECT_EQ(second[1].simplified(), "Cliente: MARKET ROSSI SEDE CENTRALE");
    EXPECT_EQ(second[2].simplified(), "Ordine numero 7 Anno 2024 del 01/03/2024 Richiesta il 15/03/2024 Pag. 2");
    EXPECT_EQ(second[3].simplified(), kColumns.simplified());
    EXPECT_EQ(second[4].simplified(), "Totale Colli = 65");
    EXPECT_EQ(second[5].simplified(), "Totale Imponibile = 65,00 Totale Iva = 14,30 Totale generale = 79,3");
}

} // namespace
} // namespace brex::orders::test
