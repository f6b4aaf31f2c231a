/*
 * Tests the printed offer sheet of promotion 30 by running stampa2 against a RecordingPrinter and
 * checking where texts and boxes land, in page units. The fixture sets the current promotion's
 * number, year and validity dates. It resets printers around each test and has helpers that build
 * lines and articles, load the opening line source, and pick texts, row boxes and the column band
 * out of a recording. Page numbers come from a counter in mod().posstp that carries on across
 * every sheet printed in one test, even on different printers. The last tests print through the
 * art19 window's button and through a PDF printer.
 */
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "orders/orders_fixture.h"
#include "promotions/art19.h"
#include "promotions/offer_lines.h"
#include "promotions/offer_sheet.h"
#include "promotions_fixture.h"
#include "support/program_output.h"
#include "support/pdf_target.h"

namespace brex::promotions::test {

using brex::test::execRaw;
using orders::test::pressKey;
using platform::MsgIcon;
using platform::RecordedLine;
using platform::RecordedText;
using platform::RecordingPrinter;
using platform::windows;

class OfferSheetTest : public PromotionsTest {
protected:
    void SetUp() override
    {
        PromotionsTest::SetUp();
        platform::resetPrinters();
        mod().promatt.numatt = 30;
        mod().promatt.annpro = 2024;
        mod().promatt.datsoi = QDate(2024, 4, 1);
        mod().promatt.datsof = QDate(2024, 4, 15);
    }
    void TearDown() override
    {
        // Printers are reset before the base teardown, so a printer installed by recorder() does
        // not carry into the next test.
        platform::resetPrinters();
        PromotionsTest::TearDown();
    }
    RecordingPrinter *recorder()
    {
        auto printer = std::make_unique<RecordingPrinter>();
        RecordingPrinter *rec = printer.get();
        platform::setCurrentPrinter(std::move(printer));
        return rec;
    }
    // `count` lines of promotion 30 named RIGA 1, RIGA 2 ..., each with its article.
    void addLines(int count, double cost = 1.5)
    {
        QList<OfferLine> lines;
        for (int i = 1; i <= count; ++i) {
            OfferLine l;
            l.bns = i;
            l.article = 1000 + i;
            l.description = QStringLiteral("RIGA %1").arg(i, 3, 10, QLatin1Char('0'));
            l.cost = cost;
            lines << l;
            // Each line gets its own article 1000+i, because a line whose article is missing
            // prints no row.
            addArticle(1000 + i);
        }
        // All lines go into a single promotion 30 of 2024 of type "L".
        addPromotion(2024, 30, QStringLiteral("L"), lines);
    }
    // The offer window's line source at opening.
    static db::DataSource openingLines()
    {
        db::DataSource s;
        s.setDatabaseName(kDb);
        // The line source uses the offer window's opening query and order, limited to promotion 30
        // of 2024; refresh loads the rows before the source is returned.
        s.setRecordSource(offerSelect() + promotionFilter(30, 2024) + offerOpeningOrder());
        s.refresh();
        return s;
    }
    static QList<RecordedText> textsOf(const RecordingPrinter &p, const QString &text)
    {
        QList<RecordedText> out;
        // The match is on the whole text and spans every document and page on the printer, so
        // counts include earlier sheets printed on the same printer.
        for (const RecordedText &t : p.texts())
            if (t.text == text)
                out << t;
        return out;
    }
    // The row boxes of the first column (line width 1), top to bottom, by page.
    static QList<RecordedLine> rowBoxes(const RecordingPrinter &p, int page)
    {
        QList<RecordedLine> out;
        for (const RecordedLine &l : p.lines())
            if (l.page == page && l.kind == RecordedLine::Kind::Box && l.drawWidth == 1 &&
                qRound(l.fromUnits.x()) == 10)
                out << l;
        return out;
    }
    // The texts of the row whose top is at `top`, left to right.
    static QString rowText(const RecordingPrinter &p, int document, int page, double top)
    {
        QList<RecordedText> row;
        for (const RecordedText &t : p.texts())
            if (t.document == document && t.page == page && qAbs(t.topLeftUnits.y() - (top + 2)) < 0.01)
                row << t;
        // Sorting by x joins the row's cells in column order: EAN first, then description, unit
        // and so on.
        std::sort(row.begin(), row.end(),
                  [](const RecordedText &a, const RecordedText &b) { return a.topLeftUnits.x() < b.topLeftUnits.x(); });
        QString out;
        for (const RecordedText &t : row)
            out += t.text;
        return out;
    }
    // The column band's box of the first column on a page.
    static RecordedLine bandBox(const RecordingPrinter &p, int page, int document = 0)
    {
        for (const RecordedLine &l : p.lines())
            if (l.document == document && l.page == page && l.kind == RecordedLine::Kind::Box && l.drawWidth == 3 &&
                qRound(l.fromUnits.x()) == 10 && qRound(l.toUnits.x()) == 70)
                return l;
        // A missing band fails the test but still returns a default line, so the caller goes on
        // with zeroed coordinates.
        ADD_FAILURE() << "no column band";
        return {};
    }
};

TEST_F(OfferSheetTest, HeadingColumnsAndRowsOnTheRecordingPrinter)
{
    addLines(3);
    RecordingPrinter p;
    db::DataSource lines = openingLines();
    // stampa2 gets the printer and the line source directly, so the current printer is not
    // involved here.
    ASSERT_TRUE(stampa2(p, lines, kDb));
    ASSERT_EQ(p.documentCount(), 1);
    const QStringList heading = p.printedLines(0, 1);
    ASSERT_GE(heading.size(), 3);
    // The first heading line is a date, then the promotion number, then the validity range set in
    // SetUp.
    EXPECT_EQ(heading.at(0), QStringLiteral("15/03/2024OFFERTA SPECIALE Nr.  30    Valida Dal  01/04/2024  Al  15/04/2024"));
    EXPECT_EQ(heading.at(1), QStringLiteral("Societa:Pag.  1 "));

    // The ten labels two units inside their columns.
    const int lefts[] = {10, 70, 220, 240, 260, 295, 315, 350, 370, 405};
    const char *labels[] = {"Codice Ean", " Descrizione", " UM ", "Imb.", "Ult.Cos.", "Iva", "Cos.off.", "Marg",
                            "Prezzo V.", "Q.tà"};
    // Each label must occur exactly once in the recording and must be bold.
    for (int i = 0; i < 10; ++i) {
        const QList<RecordedText> found = textsOf(p, QString::fromUtf8(labels[i]));
        ASSERT_EQ(found.size(), 1) << labels[i];
        EXPECT_NEAR(found.first().topLeftUnits.x(), lefts[i] + 2, 0.01) << labels[i];
        EXPECT_TRUE(found.first().font.bold);
    }

    // The rows start at the bottom of the column band and touch each other.
    const QList<RecordedLine> rows = rowBoxes(p, 1);
    ASSERT_EQ(rows.size(), 3);
    // The first row box starts where the band box ends, and every later row starts where the
    // previous one ends. Each row is 12 units high.
    EXPECT_NEAR(rows.at(0).fromUnits.y(), bandBox(p, 1).toUnits.y(), 0.01);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows.at(i).fromUnits.y(), rows.at(i - 1).toUnits.y(), 0.01);
    EXPECT_NEAR(rows.at(0).toUnits.y() - rows.at(0).fromUnits.y(), 12, 0.01);

    // A row: the EAN in size 8, the rest in size 10, the article's unit, pack, cost and VAT.
    const QList<RecordedText> ean = textsOf(p, QStringLiteral("8000000000100"));
    // All three rows print the same EAN text, hence three matches.
    ASSERT_EQ(ean.size(), 3);
    EXPECT_EQ(ean.first().font.size, 8);
    // Read column by column: EAN, "RIGA 001", unit PZ, pack 12, last cost 1,20, VAT 22, offer cost
    // 1,50 from addLines, margin 12,50 and price 2,99.
    EXPECT_EQ(rowText(p, 0, 1, rows.at(0).fromUnits.y()),
              QStringLiteral("8000000000100RIGA 001PZ 12      1,20 22      1,5012,50     2,99"));
    EXPECT_EQ(textsOf(p, QStringLiteral("RIGA 001")).first().font.size, 10);
    // After one single-page sheet the shared page counter stands at 1.
    EXPECT_EQ(mod().posstp.pageNumber(), 1);

    // A second sheet in the same run goes on with the page numbers.
    ASSERT_TRUE(stampa2(p, lines, kDb));
    EXPECT_EQ(p.printedLines(1, 1).at(1), QStringLiteral("Societa:Pag.  2 "));
}

TEST_F(OfferSheetTest, AmountsEndAtTheSamePlaceAndTheMarginHasTwoDecimals)
{
    struct Case {
        double amount;
        const char *text;
    };
    // Amounts are padded to nine characters, with a comma for decimals and dots for thousands.
    // 123456 needs ten characters and is not cut.
    const Case cases[] = {
        {1.5, "     1,50"},   {12, "    12,00"},   {123.45, "   123,45"}, {1234.5, " 1.234,50"},
        {12345, "12.345,00"}, {123456, "123.456,00"}, {0, "     0,00"}, {-1.5, "    -1,50"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(alignedAmount(c.amount), QLatin1String(c.text)) << c.amount;

    // The margin: half to even at two decimals, "#0.00".
    addLines(1);
    // A single line, with its margin written directly into locmo.
    execRaw(kDb, QStringLiteral("UPDATE locmo SET marg = 7.5"));
    RecordingPrinter p;
    db::DataSource lines = openingLines();
    ASSERT_TRUE(stampa2(p, lines, kDb));
    EXPECT_EQ(textsOf(p, QStringLiteral("7,50")).size(), 1);
    // 0.125 is exact in binary, so rounding half to even at two decimals gives 0,12 and not 0,13.
    execRaw(kDb, QStringLiteral("UPDATE locmo SET marg = 0.125"));
    lines = openingLines();
    // The same printer gets a new document, and "0,12" must occur exactly once across both.
    ASSERT_TRUE(stampa2(p, lines, kDb));
    EXPECT_EQ(textsOf(p, QStringLiteral("0,12")).size(), 1);
}

TEST_F(OfferSheetTest, ALineWithoutArticleLeavesNoGapAndABreakRepeatsTheHeading)
{
    addLines(3);
    execRaw(kDb, QStringLiteral("DELETE FROM articolo WHERE codart = 1002"));
    RecordingPrinter p;
    db::DataSource lines = openingLines();
    ASSERT_TRUE(stampa2(p, lines, kDb));
    const QList<RecordedLine> rows = rowBoxes(p, 1);
    ASSERT_EQ(rows.size(), 2);
    // The third line's row starts right below the first's, with no empty row between them.
    EXPECT_NEAR(rows.at(1).fromUnits.y(), rows.at(0).toUnits.y(), 0.01);
    EXPECT_TRUE(textsOf(p, QStringLiteral("RIGA 002")).isEmpty());
    EXPECT_EQ(textsOf(p, QStringLiteral("RIGA 003")).size(), 1);

    // How many rows a page takes: the first whose top passes 622 is the last of its page.
    const double bandBottom = bandBox(p, 1).toUnits.y();
    int perPage = 0;
    // With a band bottom of 100, the loop counts the tops 100 to 616 (44 rows, since the next top,
    // 628, passes 622). One more row is then added for the row that crosses, giving 45 per page.
    while (bandBottom + perPage * 12 + 2 <= 624)
        ++perPage;
    ++perPage;

    // One row more than a page: it opens the second page under a full heading.
    execRaw(kDb, QStringLiteral("DELETE FROM locmo"));
    execRaw(kDb, QStringLiteral("DELETE FROM locte"));
    execRaw(kDb, QStringLiteral("DELETE FROM articolo"));
    addLines(perPage + 1);
    // A new printer, but the page counter goes on: the first sheet used page 1, so this sheet's
    // pages are 2 and 3.
    RecordingPrinter q;
    lines = openingLines();
    ASSERT_TRUE(stampa2(q, lines, kDb));
    ASSERT_EQ(q.pageCount(0), 2);
    EXPECT_EQ(rowBoxes(q, 1).size(), perPage);
    EXPECT_EQ(rowBoxes(q, 2).size(), 1);
    EXPECT_EQ(q.printedLines(0, 2).at(1), QStringLiteral("Societa:Pag.  3 "));
    // The overflowing row sits under the second page's own band.
    EXPECT_NEAR(rowBoxes(q, 2).first().fromUnits.y(), bandBox(q, 2).toUnits.y(), 0.01);

    // Exactly a page: the sheet ends with a page holding the heading only.
    execRaw(kDb, QString("DELETE FROM locmo WHERE bns = %1").arg(perPage + 1));
    RecordingPrinter r;
    lines = openingLines();
    ASSERT_TRUE(stampa2(r, lines, kDb));
    ASSERT_EQ(r.pageCount(0), 2);
    EXPECT_TRUE(rowBoxes(r, 2).isEmpty());
    EXPECT_FALSE(textsOf(r, QStringLiteral("Codice Ean")).isEmpty());
    EXPECT_EQ(r.printedLines(0, 2).at(1), QStringLiteral("Societa:Pag.  5 "));
}

TEST_F(OfferSheetTest, StampaPrintsWhatTheSearchShowsAndReportsAFailingPrinter)
{
    addLines(3);
    // The recorder becomes the current printer, so the window's print button draws on it.
    RecordingPrinter *rec = recorder();
    auto *w = qobject_cast<art19 *>(windows().open(QStringLiteral("art19")));
    ASSERT_NE(w, nullptr);
    QLineEdit *ricw = child<QLineEdit>(w, "ricw");
    ricw->setText(QStringLiteral("RIGA 00"));
    pressKey(ricw, Qt::Key_Return, QStringLiteral("\r"));
    child<QLineEdit>(w, "codw")->setText(QStringLiteral("1003"));
    pressKey(child<QLineEdit>(w, "codw"), Qt::Key_Return, QStringLiteral("\r"));
    // A successful print shows no message and leaves the window open.
    child<QPushButton>(w, "Command10")->click();
    EXPECT_TRUE(messages().texts().isEmpty());
    ASSERT_EQ(rec->documentCount(), 1);
    EXPECT_EQ(textsOf(*rec, QStringLiteral("RIGA 003")).size(), 1);
    EXPECT_TRUE(textsOf(*rec, QStringLiteral("RIGA 001")).isEmpty());
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));

    // Later documents on the recorder fail with this code and text. The click must show that text
    // as a critical message and keep the window open.
    rec->failDocuments({7, QStringLiteral("Stampante non pronta.")});
    child<QPushButton>(w, "Command10")->click();
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("Stampante non pronta.")});
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));
}

TEST_F(OfferSheetTest, PrintedToThePdfPrinter)
{
    addLines(2);
    // The printer is set up with a Windows-style folder and file name. hostPath maps the same
    // location, written with a "c/" prefix, to where the PDF file lands on the host.
    ASSERT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex\\prove"), QStringLiteral("offerta")));
    db::DataSource lines = openingLines();
    ASSERT_TRUE(stampa2(platform::currentPrinter(), lines, kDb));
    const QString pdf = hostPath(QStringLiteral("c/Brex/prove/offerta.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // Only words of the extracted PDF text are checked, not their positions.
    const QString text = brex::test::pdfLayoutText(pdf);
    for (const char *word : {"OFFERTA SPECIALE Nr.", "Valida Dal", "01/04/2024", "15/04/2024", "Societa:", "Pag.",
                             "Codice Ean", "Descrizione", "Ult.Cos.", "Cos.off.", "Prezzo V.", "Q.tà", "RIGA 001",
                             "RIGA 002", "8000000000100", "12,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
}

} // namespace brex::promotions::test
