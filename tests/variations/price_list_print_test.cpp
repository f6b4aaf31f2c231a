// The price list printed by sections: page headings and the printer cursor on the recording printer, the
// run's cases (empty section, repeated codes, groups, prices, page breaks, index), and the window prt02
// writing listino.pdf through the PDF printer, read back with pdftotext.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "core/db/datasource.h"
#include "core/platform/paths.h"
#include "core/platform/pdf_routines.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/textfile.h"
#include "support/fixture.h"
#include "support/program_output.h"
#include "support/test_database.h"
#include "variations/price_list_print.h"
#include "variations/prt02.h"

namespace brex::variations {
namespace {

using platform::RecordedText;
using platform::RecordingPrinter;

// Tests the price list print in three parts. First, the testap and testai headings and
// Posstp::line run against a recording printer. Second, whole printPriceList runs read from a
// generated lipralo.txt. Third, the prt02 window writes listino.pdf, which is read back as text.
// Art values become fixed-column lines through lipraloLine and writeSource. record() reads the
// validity dates and then prints one section. The print fills the indice table, which indice()
// reads back. mod().posstp carries the page counter and print cursor from one heading and run to
// the next, so page numbers continue unless mod() is reset. The clock is fixed so that status-line
// times can be compared exactly.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// One article line of lipralo.txt, its fields at their positions.
struct Art {
    QString code;
    QString description = QStringLiteral("ARTICOLO");
    QString group = QStringLiteral("BEVANDE");
    QString groupNumber = QStringLiteral("012"); // positions 148-150
    QString subgroupTail = QStringLiteral("05"); // positions 151-152: the subgroup reads 150-152
    // Seven digits read with four decimals, e.g. 0012345 prints as € 1,2345; blanks print as €
    // 0,0000 and 9999999 as € 999,9999.
    QString price = QStringLiteral("0012345");
    // Compared with the section being printed; lines of other sections are skipped.
    QString section = QStringLiteral("1");
    // Writes a '*' in column 202, which prints the row bold with an "Offerta Speciale" note.
    bool offer = false;
    QString ean = QStringLiteral("8001234567890");
    // Read as day/month/year by readValidity; a line whose dates are no real dates stops the PDF.
    QString from = QStringLiteral("01/03/2024");
    QString to = QStringLiteral("31/03/2024");
};

// Builds one 202-character line with each field at its 1-based column. put left-justifies the
// value and cuts it to its width, so put(1, 9, "7") fills columns 1-9 with "7" and eight spaces.
// Columns not written stay blank.
QString lipraloLine(const Art &a)
{
    QString line(202, QLatin1Char(' '));
    auto put = [&line](int col, int width, const QString &value) {
        line.replace(col - 1, width, value.leftJustified(width).left(width));
    };
    put(1, 9, a.code);
    put(10, 30, a.description);
    // Unit, pack and VAT are the same on every line; the PDF test finds them as PZ, 6 and 22.
    put(40, 2, QStringLiteral("PZ"));
    put(42, 3, QStringLiteral("  6"));
    put(45, 2, QStringLiteral("22"));
    put(47, 7, a.price);
    put(54, 13, a.ean);
    put(67, 20, a.group);
    put(87, 20, QStringLiteral("SECONDA ") + a.group);
    // The subgroup spans the last digit of the group number and the two tail digits. "012" with
    // "05" gives subgroup 205, and "030" with "05" gives 005, read as 5.
    put(148, 3, a.groupNumber);
    put(151, 2, a.subgroupTail);
    put(154, 10, a.from);
    put(164, 10, a.to);
    put(182, 1, a.section);
    put(202, 1, a.offer ? QStringLiteral("*") : QStringLiteral(" "));
    return line;
}

struct IndexRow {
    double gruppo;
    int sottogruppo;
    QString descrizione, descrizioneb;
    int pagine;
    bool operator==(const IndexRow &) const = default;
};

// Lets gtest print an IndexRow readably when a list comparison fails.
void PrintTo(const IndexRow &r, std::ostream *os)
{
    *os << "{" << r.gruppo << ", " << r.sottogruppo << ", \"" << r.descrizione.toStdString() << "\", \""
        << r.descrizioneb.toStdString() << "\", " << r.pagine << "}";
}

// The row a group heading writes: both descriptions at their 20 characters, as read from the file.
IndexRow indexRow(double gruppo, int sottogruppo, const QString &group, int pagine)
{
    // Both descriptions are padded to 20 characters because they come back from the table that
    // way. The second one is the "SECONDA " text that lipraloLine writes in columns 87-106.
    return {gruppo, sottogruppo, group.leftJustified(20), (QStringLiteral("SECONDA ") + group).leftJustified(20),
            pagine};
}

class PriceListPrintTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        // The shop must be installed on the main database before a run can write the indice table.
        BrexTest::SetUp();
        brex::test::installShopOnMainDatabase();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
    }

    // Writes the lines where the code under test finds C:\Brex\lipralo.txt and returns that host
    // path. It uses EXPECT because a function returning a value cannot use ASSERT.
    QString writeSource(const QList<Art> &arts)
    {
        QStringList lines;
        for (const Art &a : arts)
            lines << lipraloLine(a);
        const QString path = hostPath(QStringLiteral("c/Brex/lipralo.txt"));
        QString error;
        EXPECT_TRUE(writeTextLines(path, lines, &error)) << error.toStdString();
        return path;
    }

    // Runs the print of a section on a recording printer, as the window does (dates first).
    PriceListResult record(RecordingPrinter &p, const QList<Art> &arts, const QString &section = QStringLiteral("1"))
    {
        PriceListPrint run;
        run.hostPath = writeSource(arts);
        run.tipsez = section;
        run.dbPath = kDb;
        QString status;
        // The validity dates are read before printing because the page heading prints them.
        EXPECT_TRUE(readValidity(run.hostPath, QStringLiteral("C:\\Brex\\lipralo.txt"), &run.datvai, &run.datvaf,
                                 &status));
        // Collects each row count the run reports, so a test can check that it is called once per
        // printed row, in order.
        run.rowPrinted = [this](int n) { m_counted << n; };
        // mod().posstp is shared state: the page counter and cursor left by an earlier heading or
        // run carry into this one.
        const PriceListResult result = printPriceList(p, mod().posstp, run);
        // Ends the recorded document before the test reads its pages and texts.
        EXPECT_TRUE(p.endDoc());
        return result;
    }

    // Reads every indice row in the order the data source returns them, with no sorting, so
    // comparisons also check the order of insertion.
    static QList<IndexRow> indice()
    {
        db::DataSource src;
        src.setDatabaseName(kDb);
        src.setRecordSource(QStringLiteral("SELECT * FROM indice"));
        src.refresh();
        QList<IndexRow> rows;
        for (int r = 0; r < src.rowCount(); ++r)
            rows << IndexRow{src.value(r, QStringLiteral("gruppo")).toDouble(),
                             src.value(r, QStringLiteral("sottogruppo")).toInt(),
                             src.value(r, QStringLiteral("descrizione")).toString(),
                             src.value(r, QStringLiteral("descrizioneb")).toString(),
                             src.value(r, QStringLiteral("pagine")).toInt()};
        return rows;
    }

    // Matches the whole recorded text exactly, padding included, so callers pass texts at their
    // printed width.
    static QList<RecordedText> textsOf(const RecordingPrinter &p, const QString &text)
    {
        QList<RecordedText> found;
        for (const RecordedText &t : p.texts())
            if (t.text == text)
                found << t;
        return found;
    }
    static QStringList pageTexts(const RecordingPrinter &p, int page)
    {
        QStringList texts;
        for (const RecordedText &t : p.texts())
            if (t.page == page)
                texts << t.text;
        return texts;
    }

    QList<int> m_counted;
};

// In left-to-right order, matching the box lefts checked in the heading test; " Descrizione" keeps
// its leading space.
const QStringList kColumnTitles = {"Codice", " Descrizione", "UM",  "Imb.", "Iva",      "Prz.Vendita", "Barcode",
                                   "q.1",    "q.2",          "q.3", "q.4",  "PV.Cons.", "Mar."};

TEST_F(PriceListPrintTest, ThePageHeadingLeavesTheCursorFontAndLineWidthForTheBody)
{
    RecordingPrinter p;
    Posstp &c = mod().posstp;
    // A page 450 by 650 units, the scale the heading positions below are checked in.
    p.scale(0, 0, 450, 650);
    // Whatever the body set before the break.
    p.setFontName(QStringLiteral("Palatino linotype"));
    p.setFontSize(12);
    p.setFontBold(true);
    p.setDrawWidth(2);
    EXPECT_TRUE(c.numpag.isNull());
    // Section "2" prints the FOOD FRESCHI heading; the window test shows section "1" printing FOOD
    // SECCHI.
    testap(p, c, QStringLiteral("2"), QDate(2024, 3, 1), QDate(2024, 3, 31));

    EXPECT_EQ(c.numpag.toInt(), 1); // the empty counter plus one
    const auto validity = textsOf(p, QStringLiteral("Listino FOOD FRESCHI valido dal 01/03/2024 al 31/03/2024"));
    ASSERT_EQ(validity.size(), 1);
    EXPECT_EQ(validity[0].topLeftUnits, QPointF(105, 15));
    EXPECT_EQ(validity[0].font.size, 14);
    EXPECT_TRUE(validity[0].font.bold);
    EXPECT_EQ(validity[0].font.name, QStringLiteral("times new roman"));
    const auto page = textsOf(p, QStringLiteral("Pag.  1 "));
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].topLeftUnits, QPointF(400, 15));
    EXPECT_EQ(page[0].font.size, 10);
    EXPECT_TRUE(page[0].font.bold);

    // The column titles two 10-point lines below y 15, each 2 units into its box.
    const double lineHeight = p.textHeight(); // 10 points, the font testap leaves
    // The title row lies two 10-point lines below the heading line at y 15, rounded by
    // Posstp::line like every other y the cursor keeps.
    const qint32 rowTop = Posstp::line(15 + 2 * lineHeight);
    const int lefts[] = {5, 35, 185, 200, 220, 235, 285, 330, 345, 360, 375, 390, 425};
    for (int i = 0; i < kColumnTitles.size(); ++i) {
        const auto title = textsOf(p, kColumnTitles[i]);
        ASSERT_EQ(title.size(), 1) << kColumnTitles[i].toStdString();
        EXPECT_EQ(title[0].topLeftUnits, QPointF(lefts[i] + 2, rowTop + 2)) << kColumnTitles[i].toStdString();
        EXPECT_TRUE(title[0].font.bold);
    }
    // Every heading box in the thick line, the title row from 5 to 445 and the column row 12 high.
    ASSERT_EQ(p.lines().size(), 3 + 13);
    for (const auto &box : p.lines())
        EXPECT_EQ(box.drawWidth, 3);
    EXPECT_EQ(p.lines()[0].fromUnits, QPointF(5, 10));
    EXPECT_EQ(p.lines()[2].toUnits, QPointF(445, 30));
    EXPECT_EQ(p.lines()[3].fromUnits, QPointF(5, rowTop));
    EXPECT_EQ(p.lines().last().toUnits, QPointF(445, rowTop + 12));

    // State for the body.
    EXPECT_EQ(c.stpx, 425);
    EXPECT_EQ(c.stpx2, 445);
    EXPECT_EQ(c.stpy2, rowTop + 12);
    EXPECT_EQ(c.stpy, Posstp::line(rowTop + 2 + lineHeight));
    EXPECT_EQ(c.stpy, Posstp::line(p.currentY()));
    EXPECT_EQ(p.currentX(), 0);
    EXPECT_EQ(p.fontName(), QStringLiteral("times new roman"));
    EXPECT_EQ(p.fontSize(), 10);
    EXPECT_FALSE(p.fontBold());
    EXPECT_EQ(p.drawWidth(), 1);

    // A later heading counts on; the index heading starts its own page and counts nothing.
    testap(p, c, QStringLiteral("3"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(textsOf(p, QStringLiteral("Pag.  2 ")).size(), 1);
    const int before = p.page();
    testai(p, c);
    EXPECT_EQ(p.page(), before + 1);
    EXPECT_EQ(c.numpag.toInt(), 2);
    EXPECT_EQ(textsOf(p, QStringLiteral("INIDICE DEI GRUPPI E SOTTOGRUPPI"))[0].topLeftUnits, QPointF(125, 15));
    EXPECT_EQ(textsOf(p, QStringLiteral("Listino: "))[0].topLeftUnits, QPointF(7, 15));
    EXPECT_EQ(textsOf(p, QStringLiteral("."))[0].topLeftUnits, QPointF(400, 15));
    EXPECT_EQ(c.stpy, Posstp::line(15 + 2 * lineHeight));
    EXPECT_EQ(c.stpx, 390);
    EXPECT_EQ(c.stpy2, 30);
    EXPECT_EQ(p.drawWidth(), 1);
    EXPECT_FALSE(p.fontBold());
}

TEST_F(PriceListPrintTest, HalvesOfThePrintLineRoundToTheEvenUnit)
{
    // An exact half goes to the even unit (2.5 to 2, 3.5 to 4, 600.5 to 600). Anything else goes
    // to the nearest unit, e.g. 41.49 to 41.
    const std::pair<double, qint32> cases[] = {{2.5, 2}, {3.5, 4}, {41.49, 41}, {41.5, 42}, {600.5, 600}};
    for (const auto &[y, line] : cases)
        EXPECT_EQ(Posstp::line(y), line) << y;
}

TEST_F(PriceListPrintTest, ArticleRowsGroupHeadingsAndTheOfferRow)
{
    RecordingPrinter p;
    // Only 101, 102 and 301 print. The second 102 repeats the line before it. The first 201 is in
    // section 2. The second 201 is still skipped, because it matches the code of the line before
    // it even though that line was not printed.
    const PriceListResult result =
        record(p, {{.code = "000000101", .description = "ACQUA NATURALE"},
                   {.code = "000000102", .description = "ACQUA FRIZZANTE", .offer = true},
                   {.code = "000000102", .description = "RIPETUTO"},  // same code: skipped
                   {.code = "000000201", .section = "2"},             // another section
                   {.code = "000000201", .description = "RIPETUTO DOPO ALTRA SEZIONE"}, // same code as the line before
                   {.code = "000000301", .description = "SUCCO", .group = "SUCCHI", .groupNumber = "013"}});
    EXPECT_EQ(result.rows, 3);
    EXPECT_EQ(m_counted, QList<int>({1, 2, 3}));
    EXPECT_EQ(textsOf(p, QStringLiteral("RIPETUTO").leftJustified(30)).size(), 0);
    EXPECT_EQ(textsOf(p, QStringLiteral("RIPETUTO DOPO ALTRA SEZIONE").leftJustified(30)).size(), 0);

    // The group heading and the row below it.
    const auto heading = textsOf(p, QStringLiteral("Gruppo :    12   BEVANDE             "));
    ASSERT_EQ(heading.size(), 1);
    EXPECT_EQ(heading[0].font.size, 14);
    EXPECT_TRUE(heading[0].font.bold);
    // The heading text stands 2 units inside its box, so subtracting 2 gives the box top. The
    // first row begins 15 below that, with its code a further 3 down.
    const double headingTop = heading[0].topLeftUnits.y() - 2;
    const auto code = textsOf(p, QStringLiteral("000000101"));
    ASSERT_EQ(code.size(), 1);
    EXPECT_EQ(code[0].topLeftUnits, QPointF(7, headingTop + 15 + 3));
    EXPECT_EQ(code[0].font.size, 8);
    EXPECT_EQ(code[0].font.name, QStringLiteral("Palatino linotype"));
    EXPECT_FALSE(code[0].font.bold);
    // One € 1,2345 for each of the three printed rows, all using the default price.
    EXPECT_EQ(textsOf(p, QStringLiteral("€ 1,2345")).size(), 3);

    // The offer row: bold but for its EAN, and the note on the row's bottom edge.
    const auto offerCode = textsOf(p, QStringLiteral("000000102"));
    ASSERT_EQ(offerCode.size(), 1);
    // The code stands 3 units below its row's top, as on the plain row above.
    const double rowTop = offerCode[0].topLeftUnits.y() - 3;
    for (const RecordedText &t : p.texts()) {
        // Keeps only the texts within the 17-unit height of the offer row on its page, so the bold
        // check sees that row alone.
        if (t.topLeftUnits.y() < rowTop || t.topLeftUnits.y() > rowTop + 17 || t.page != offerCode[0].page)
            continue;
        EXPECT_EQ(t.font.bold, t.text != QLatin1String("8001234567890")) << t.text.toStdString();
    }
    const auto note = textsOf(p, QStringLiteral("Offerta Speciale"));
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note[0].topLeftUnits, QPointF(237, rowTop + 17));
    // Three EANs because all three printed rows share the default EAN, and the offer row prints
    // its EAN too.
    EXPECT_EQ(textsOf(p, QStringLiteral("8001234567890")).size(), 3);

    // Two groups give two index rows, both on page 1. The subgroups are 205 and 305, from the
    // group number's last digit followed by "05".
    EXPECT_EQ(indice(), (QList<IndexRow>{indexRow(12, 205, "BEVANDE", 1), indexRow(13, 305, "SUCCHI", 1)}));
}

TEST_F(PriceListPrintTest, RunCases)
{
    // Nine articles per group: i from 1 to 9 is group 1, and 64 to 70 is group 8. That gives eight
    // headings and eight index lines, spread over three list pages.
    QList<Art> threePages;
    for (int i = 1; i <= 70; ++i)
        threePages << Art{.code = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')),
                          .group = QStringLiteral("GRUPPO %1").arg((i - 1) / 9 + 1),
                          .groupNumber = QStringLiteral("%1").arg((i - 1) / 9 + 1, 3, 10, QLatin1Char('0'))};

    struct Case {
        const char *name;
        QList<Art> arts;
        QString section;
        int rows;
        QStringList mustPrint;  // texts somewhere in the document
        int indexLines;         // lines of the index ("Gruppo   ...")
    };
    const Case cases[] = {
        {"a section with no lines", {{.code = "1", .section = "2"}, {.code = "2", .section = "3"}}, "1", 0, {}, 0},
        {"a repeated code", {{.code = "7"}, {.code = "7"}, {.code = "8"}}, "1", 2, {}, 1},
        {"a new group description with the same number",
         {{.code = "1"}, {.code = "2", .group = "BEVANDE ANALCOLICHE"}}, "1", 2,
         {"Gruppo :    12   BEVANDE             ", "Gruppo :    12   BEVANDE ANALCOLICHE "}, 1},
        {"prices of blanks and of nines", {{.code = "1", .price = "       "}, {.code = "2", .price = "9999999"}}, "1", 2,
         {"€ 0,0000", "€ 999,9999"}, 1},
        {"enough rows for three pages", threePages, "1", 70, {}, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh mod(), so numpag counts from 1 and listPages can be
        // checked against it.
        mod().reset();
        mod().perfil.perdat = kDb;
        RecordingPrinter p;
        const PriceListResult result = record(p, c.arts, c.section);
        EXPECT_EQ(result.rows, c.rows);
        QStringList all;
        for (const RecordedText &t : p.texts())
            all << t.text;
        for (const QString &text : c.mustPrint)
            EXPECT_TRUE(all.contains(text)) << text.toStdString();
        int indexLines = 0;
        for (const QString &t : all)
            indexLines += t.startsWith(QLatin1String("Gruppo   ")) ? 1 : 0;
        EXPECT_EQ(indexLines, c.indexLines);

        const QList<IndexRow> rows = indice();
        // The index adds one page after the list, e.g. four recorded pages for the 70 rows leave
        // three list pages. A run with no index has only list pages.
        const int listPages = c.indexLines ? p.pageCount(0) - 1 : p.pageCount(0);
        EXPECT_EQ(mod().posstp.numpag.toInt(), listPages);
        // A page heading on every page of the list, none on the index.
        for (int page = 1; page <= listPages; ++page)
            EXPECT_TRUE(pageTexts(p, page).contains(QStringLiteral("Pag.  %1 ").arg(page))) << page;
        // With no rows the document is a single page with no index, and indice stays empty.
        if (c.rows == 0) {
            EXPECT_EQ(p.pageCount(0), 1);
            EXPECT_TRUE(rows.isEmpty());
            EXPECT_FALSE(all.contains(QStringLiteral("INIDICE DEI GRUPPI E SOTTOGRUPPI")));
            continue;
        }
        // When there are rows, the last page is the index, and its first recorded text is the
        // "Listino: " label.
        EXPECT_EQ(pageTexts(p, p.pageCount(0)).first(), QStringLiteral("Listino: "));

        // Each index line gives the page its heading stands on; a heading never ends a page.
        for (const IndexRow &row : rows) {
            // Rebuilds the list heading from the stored group number and description, so a
            // mismatch in either one fails the lookup.
            const QString heading = QStringLiteral("Gruppo :   ") + platform::Printer::numberText(row.gruppo)
                                    + QStringLiteral("  ") + row.descrizione;
            const auto found = textsOf(p, heading);
            ASSERT_FALSE(found.isEmpty()) << heading.toStdString();
            EXPECT_EQ(found[0].page, row.pagine);
            // An 8-point text, the size of an article row, below the heading on the same page
            // shows that the heading did not end its page.
            bool rowAfter = false;
            for (const RecordedText &t : p.texts())
                rowAfter = rowAfter || (t.page == row.pagine && t.topLeftUnits.y() > found[0].topLeftUnits.y()
                                        && t.font.size == 8);
            EXPECT_TRUE(rowAfter) << heading.toStdString();
        }
        if (c.rows == 70) {
            EXPECT_EQ(listPages, 3);
            EXPECT_EQ(rows.size(), 8);
            // The index line labels are the "Pag." texts printed alone, unlike the page headings,
            // which read "Pag.  n ".
            const QList<RecordedText> pag = textsOf(p, QStringLiteral("Pag."));
            ASSERT_EQ(pag.size(), 8);
            for (int i = 0; i < 8; ++i) {
                // The page number of each index line stands at x 400 on the same y as its label,
                // and it must equal the page stored in indice.
                const auto number = std::find_if(p.texts().begin(), p.texts().end(), [&](const RecordedText &t) {
                    return t.page == pag[i].page && t.topLeftUnits == QPointF(400, pag[i].topLeftUnits.y());
                });
                ASSERT_NE(number, p.texts().end());
                EXPECT_EQ(number->text, platform::Printer::numberText(rows[i].pagine));
            }
        }
    }
}

// --- The window --------------------------------------------------------------------------------------------

class Prt02Test : public PriceListPrintTest {
protected:
    Prt02 *open()
    {
        // qobject_cast returns null if the registry gives back a window of another type, which the
        // EXPECT then reports.
        auto *w = qobject_cast<Prt02 *>(platform::windows().open(QStringLiteral("prt02")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QStringList statusLines(QWidget *w)
    {
        return w->findChild<QPlainTextEdit *>(QStringLiteral("txtStatus"))->toPlainText().split(QLatin1Char('\n'));
    }
    static void click(QWidget *w, const char *name)
    {
        w->findChild<QAbstractButton *>(QString::fromLatin1(name))->click();
    }
    QString pdfText() const
    {
        return brex::test::pdfLayoutText(hostPath(QStringLiteral("c/Brex/listino.pdf")));
    }
};

TEST_F(Prt02Test, CreaPdfWritesListinoPdfWithTheIndexAndLeavesTheCurrentPrinterAsItWas)
{
    // A leftover row, to show that opening the window empties indice.
    brex::test::addRow(kDb, QStringLiteral("indice"), {{"gruppo", 99}, {"descrizione", "VECCHIO"}});
    Prt02 *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampa Listino Articoli"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(indice().isEmpty());
    EXPECT_TRUE(w->findChild<QRadioButton *>(QStringLiteral("fs"))->isChecked());
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("nomefile"))->text(), QStringLiteral("C:\\Brex\\listino.pdf"));
    EXPECT_EQ(statusLines(w), QStringList{"10:30:00: Programma pronto per eseguire le operazioni desiderate"});

    writeSource({{.code = "000000101", .description = "ACQUA NATURALE", .section = "2"},
                 {.code = "000000102", .description = "ACQUA FRIZZANTE", .section = "2", .offer = true,
                  .ean = "8009999999996"},
                 {.code = "000000201", .description = "PANE", .group = "FORNO", .groupNumber = "020", .section = "1"},
                 {.code = "000000301", .description = "LATTE", .group = "LATTICINI", .groupNumber = "030",
                  .section = "2", .from = "02/03/2024", .to = "30/03/2024"}});
    const QString before = platform::currentPrinter().deviceName();
    // The ff button selects section 2.
    click(w, "ff");
    EXPECT_EQ(w->tipsez(), QStringLiteral("2"));
    click(w, "Command1");
    // The clock moves 2 seconds before events are processed, so the finished line is stamped
    // 10:30:02 and reports 2 seconds, while the start line keeps 10:30:00.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 2)));
    QCoreApplication::processEvents();

    EXPECT_EQ(statusLines(w),
              QStringList({"10:30:00: Programma pronto per eseguire le operazioni desiderate",
                           "10:30:00: Inizio creazione pdf ...",
                           "10:30:02: \"C:\\Brex\\listino.pdf\" was created! (2 seconds)"}));
    // cntw shows the rows printed: the three section-2 lines, with PANE left out.
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("cntw"))->text(), QStringLiteral("3"));
    EXPECT_EQ(platform::currentPrinter().deviceName(), before); // the PDF printer was for this document only
    // mod() keeps the dates of the LATTE line, and the PDF heading prints those dates.
    EXPECT_EQ(mod().datvai, QDate(2024, 3, 2));
    EXPECT_EQ(mod().datvaf, QDate(2024, 3, 30));

    const QString text = pdfText();
    const QString flat = text.simplified();
    for (const char *expected :
         {"Listino FOOD FRESCHI valido dal 02/03/2024 al 30/03/2024", "Pag. 1", "Gruppo : 12 BEVANDE",
          "Gruppo : 30 LATTICINI", "000000101", "ACQUA NATURALE", "000000102", "ACQUA FRIZZANTE", "000000301",
          "LATTE", "PZ", "6", "22", "€ 1,2345", "8001234567890", "8009999999996", "INIDICE DEI GRUPPI E SOTTOGRUPPI",
          "Gruppo 12 BEVANDE Pag. 1", "Gruppo 30 LATTICINI Pag. 1"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(flat.contains(QStringLiteral("PANE")));
    EXPECT_EQ(text.count(QStringLiteral("Offerta Speciale")), 1);
    // The note stands on the offer row's bottom edge, under that row's texts.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // pdftotext keeps the layout, so the note's line follows the offer row's line within two
    // lines.
    const auto offerRow = std::find_if(lines.begin(), lines.end(),
                                       [](const QString &l) { return l.contains(QLatin1String("ACQUA FRIZZANTE")); });
    ASSERT_NE(offerRow, lines.end());
    EXPECT_TRUE(std::any_of(offerRow + 1, std::min(offerRow + 3, lines.end()),
                            [](const QString &l) { return l.contains(QLatin1String("Offerta Speciale")); }));
    // LATTICINI gets subgroup 5 because "030" with "05" reads as 005.
    EXPECT_EQ(indice(), (QList<IndexRow>{indexRow(12, 205, "BEVANDE", 1),
                                         indexRow(30, 5, "LATTICINI", 1)}));

    // A second run continues the page numbers; its index lists its own groups only.
    click(w, "fs");
    click(w, "Command1");
    QCoreApplication::processEvents();
    EXPECT_EQ(indice(), (QList<IndexRow>{indexRow(20, 5, "FORNO", 2)}));
    const QString second = pdfText().simplified();
    EXPECT_TRUE(second.contains(QStringLiteral("Listino FOOD SECCHI valido dal 02/03/2024 al 30/03/2024")));
    EXPECT_TRUE(second.contains(QStringLiteral("Pag. 2"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Gruppo 20 FORNO Pag. 2"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("BEVANDE")));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("cntw"))->text(), QStringLiteral("1"));
    EXPECT_EQ(platform::currentPrinter().deviceName(), before);
}

TEST_F(Prt02Test, AMissingFileOrAConverterErrorIsAStatusLine)
{
    Prt02 *w = open();
    ASSERT_NE(w, nullptr);
    // No lipralo.txt has been written yet, so the run stops at a status line before any PDF
    // exists.
    click(w, "Command1");
    QCoreApplication::processEvents();
    EXPECT_EQ(statusLines(w),
              QStringList({"10:30:00: Programma pronto per eseguire le operazioni desiderate",
                           "10:30:00: Il file C:\\Brex\\lipralo.txt non esiste: nessun pdf creato"}));
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/listino.pdf"))));

    // Dates that are no dates: no document either.
    writeSource({{.code = "1", .from = "31/02/2024", .to = "xx/03/2024"}});
    click(w, "Command1");
    EXPECT_EQ(statusLines(w).last(),
              QStringLiteral("10:30:00: Il file C:\\Brex\\lipralo.txt non contiene date di validità (gg/mm/aaaa): "
                             "nessun pdf creato"));
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/listino.pdf"))));

    // A folder where the PDF goes: the converter's error.
    writeSource({{.code = "1"}});
    // A folder with the PDF's name makes the converter fail. Its error number and text go to the
    // status line, and no message box is shown.
    ASSERT_TRUE(QDir().mkpath(hostPath(QStringLiteral("c/Brex/listino.pdf"))));
    click(w, "Command1");
    QCoreApplication::processEvents();
    const platform::PrinterError error = w->pdfRoutines()->converter()->error();
    EXPECT_NE(error.number, 0);
    EXPECT_EQ(statusLines(w).last(), QStringLiteral("10:30:00: Error[%1]: %2").arg(error.number).arg(error.text));
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(Prt02Test, EscapeAndAnnullaCloseTheWindow)
{
    // Runs once with the Annulla button and once with the Escape shortcut, opening a fresh window
    // each time.
    for (const bool escape : {false, true}) {
        Prt02 *w = open();
        ASSERT_NE(w, nullptr);
        if (escape) {
            auto *shortcut = w->findChild<QShortcut *>();
            ASSERT_NE(shortcut, nullptr);
            EXPECT_EQ(shortcut->key(), QKeySequence(Qt::Key_Escape));
            Q_EMIT shortcut->activated();
        } else
            click(w, "Command2");
        // The window is gone only after deferred deletes are delivered, so they are flushed before
        // the registry is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(platform::windows().find(QStringLiteral("prt02")), nullptr) << escape;
    }
}

} // namespace
} // namespace brex::variations
