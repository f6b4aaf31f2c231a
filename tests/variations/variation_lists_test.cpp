// The four variation lists of the browser (rows chosen by kind and threshold, headings, boxes, formats and
// pages on the recording printer, one list read back from a PDF) and the variations file listing Prt05.

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "core/db/open_source.h"
#include "core/platform/pdf_routines.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "core/platform/settings.h"
#include "orders/orders_fixture.h"
#include "core/values/textfile.h"
#include "support/cups_scheduler.h"
#include "support/program_output.h"
#include "support/pdf_target.h"
#include "variations/variation_lists.h"
#include "variations/variations_file_listing.h"
#include "variations/variations_list.h"

namespace brex::variations {
namespace {

using namespace brex::orders::test;
using platform::RecordedLine;
using platform::RecordedText;
using platform::RecordingPrinter;
using platform::windows;

// Tests for the variation lists that stampa prints onto a recording printer, and for the Prt05
// listing of the variations file. They check which rows each kind and threshold selects, the
// heading texts, box lines, number formats and page breaks, the art08 buttons, and one list read
// back from a PDF. Prt05Test then checks the fixed-width file lines, paging at 65 records, scaling
// onto A4 and Letter sheets, and the message for a missing key or file. SetUp installs a
// RecordingPrinter as the current printer and keeps a raw pointer to it in m_printer. Rows are
// stored in variazioni through addRowOf before listing() opens them.
struct Row {
    int code;
    std::optional<double> oldPrice, perc, oldMargin;
    std::optional<int> department = 1;
    double newPrice = 2;
};

// Optional columns are written only when their value is set, so a nullopt field leaves that column
// out of the inserted row entirely. A department of 0 is still written, as codrep 0. Every row
// gets the same EAN, sel "X", margn 12.5, codvar 1 and umart "PZ".
void addRowOf(const Row &r, const QString &description)
{
    brex::test::Fields f = {{"sel", "X"},  {"codart", r.code}, {"desart", description}, {"ea1art", "8000000000001"},
                            {"przpub", r.newPrice}, {"margn", 12.5}, {"codvar", 1}, {"umart", "PZ"}};
    if (r.oldPrice)
        f.append({"przvec", *r.oldPrice});
    if (r.perc)
        f.append({"perc", *r.perc});
    if (r.oldMargin)
        f.append({"margv", *r.oldMargin});
    if (r.department)
        f.append({"codrep", *r.department});
    brex::test::addRow(kDb, QStringLiteral("variazioni"), f);
}

class VariationListsTest : public OrdersTest {
protected:
    // The base setup has to run first. The printer's ownership moves to the platform, while
    // m_printer keeps a raw pointer to it for inspection. Any code that installs a different
    // printer must also reassign m_printer, as SixtyFiveRecordsAPage does.
    void SetUp() override
    {
        OrdersTest::SetUp();
        auto recorder = std::make_unique<RecordingPrinter>();
        m_printer = recorder.get();
        platform::setCurrentPrinter(std::move(recorder));
    }

    // The usual rows, described "A ..." to "H ..." so that they list in code order.
    static void addUsualRows()
    {
        // The fields are taken in order: code, oldPrice, perc, oldMargin, then department, then
        // newPrice. For example, {5, 2, 3, -2, 0} is an old price of 2, 3 %, an old margin of -2
        // and department 0, with newPrice defaulting to 2. Row 8 has no department at all, because
        // its nullopt omits codrep.
        const Row rows[] = {
            {1, 0, 100, 0},                    // new to the price list
            {2, 2, 5, 10},                     // risen 5 %
            {3, 2, 6, 10},                     // risen 6 %
            {4, 2, -4, -1},                    // fallen, negative old margin
            {5, 2, 3, -2, 0},                  // risen 3 %, negative old margin, no department
            {6, 2, 100, -5},                   // marked new by the price-list import
            {7, 0, std::nullopt, 0, 0},        // new, no department
            {8, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, // nothing known
        };
        // The letter comes from the code, so code 1 gives "A ARTICOLO" and code 8 gives "H
        // ARTICOLO". This makes descriptionOrder() match code order.
        for (const Row &r : rows)
            addRowOf(r, QString(QChar(u'A' + r.code - 1)) + QStringLiteral(" ARTICOLO"));
    }
    static db::DataSource listing(const QString &where = {})
    {
        // The optional where text goes between the select and the ordering, so with the default
        // empty text every variations row is listed.
        return db::openSource(kDb, variationsSelect() + where + descriptionOrder());
    }
    void print(const QString &kind, const db::DataSource &rows, QString *threshold)
    {
        // The date is fixed, so every heading reads "15/03/2024". The threshold is passed by
        // pointer because stampa may rewrite it; the cases expect "" to come back as "0" for the
        // "+" and "-" kinds.
        EXPECT_TRUE(stampa(*m_printer, mod().posstp, kind, rows, threshold, QDate(2024, 3, 15)));
    }
    // The codes of the printed rows of a document, in print order (the heading's "Codice" is bold).
    QStringList printedCodes(int document = 0) const
    {
        // Row texts are the only ones that start 2 units inside the code box at x 10, which puts
        // them at x 12. Bold texts at the same x belong to the heading and are skipped.
        QStringList codes;
        for (const RecordedText &t : m_printer->texts())
            if (t.document == document && qFuzzyCompare(t.topLeftUnits.x(), 12) && !t.font.bold)
                codes << t.text;
        return codes;
    }
    QList<RecordedText> textsOn(int document, int page) const
    {
        QList<RecordedText> out;
        for (const RecordedText &t : m_printer->texts())
            if (t.document == document && t.page == page)
                out << t;
        return out;
    }
    std::optional<RecordedText> text(const QString &s, int page = 1) const
    {
        // This looks only at the first document and returns the first text on the page that
        // matches exactly.
        for (const RecordedText &t : textsOn(0, page))
            if (t.text == s)
                return t;
        return std::nullopt;
    }

    RecordingPrinter *m_printer = nullptr;
};

TEST_F(VariationListsTest, EachListTakesTheRowsOfItsRulesInTheListingsOrder)
{
    addUsualRows();
    struct Case {
        const char *kind;
        const char *threshold;
        QStringList codes;
        const char *thresholdAfter;
    };
    // Row 8 appears in every list. "N" takes the new rows 1 and 7 but not row 6, which has perc
    // 100. "R" takes rows 5, 7 and 8, the ones with department 0 or none. With "+", the threshold
    // "5.5" keeps row 3 (6 %) and drops rows 2 (5 %) and 5 (3 %). The threshold "5,5" still keeps
    // row 2, so the comma form does not act as 5.5. With "-", the threshold "3" adds row 5, whose
    // perc is 3.
    const Case cases[] = {
        {"N", "", {"1", "7", "8"}, ""},
        {"R", "", {"5", "7", "8"}, ""},
        {"+", "", {"2", "3", "5", "8"}, "0"},
        {"+", "5.5", {"3", "8"}, "5.5"},
        {"+", "5,5", {"2", "3", "8"}, "5,5"},
        {"-", "", {"4", "8"}, "0"},
        {"-", "-3", {"4", "8"}, "-3"},
        {"-", "3", {"4", "5", "8"}, "3"},
    };
    const db::DataSource rows = listing();
    // Each stampa call records a new document, numbered from 0 in call order. That is why the
    // counter follows the cases and the final count equals their number.
    int document = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.threshold);
        QString threshold = QString::fromUtf8(c.threshold);
        print(QString::fromUtf8(c.kind), rows, &threshold);
        EXPECT_EQ(printedCodes(document++), c.codes);
        EXPECT_EQ(threshold, c.thresholdAfter);
    }
    EXPECT_EQ(m_printer->documentCount(), int(std::size(cases)));
}

TEST_F(VariationListsTest, TheHeadingNamesTheKindAndTheRowsAreBoxedWithTheirFormats)
{
    // The fields are an old price of 1234.5, 5.3 %, an old margin of 10.25, department 0 and a new
    // price of 1300. Department 0 lets the "R" list include the row.
    addRowOf({1, 1234.5, 5.3, 10.25, 0, 1300}, QStringLiteral("ACQUA"));
    const db::DataSource rows = listing();
    const struct {
        const char *kind;
        QString title;
    } kinds[] = {{"N", "LISTA ARTICOLI NUOVI"}, {"+", "LISTA ARTICOLI MARGINE POS."},
                 {"-", "LISTA ARTICOLI MARGINE NEG."}, {"R", ""}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        // Clearing the recorder before each kind makes every kind's print document 0 again, so
        // text() and textsOn(0, 1) see only that print.
        m_printer->clear();
        // A threshold this low lets the row pass the "+" and "-" kinds as well.
        QString threshold = QStringLiteral("-100");
        print(QString::fromUtf8(k.kind), rows, &threshold);
        const auto date = text(QStringLiteral("15/03/2024"));
        ASSERT_TRUE(date);
        EXPECT_EQ(date->topLeftUnits, QPointF(35, 30));
        EXPECT_FALSE(date->font.bold);
        bool titled = false;
        for (const RecordedText &t : textsOn(0, 1))
            if (t.topLeftUnits == QPointF(105, 30)) {
                titled = true;
                EXPECT_EQ(t.text, k.title);
                EXPECT_EQ(t.font.size, 14);
                EXPECT_TRUE(t.font.bold);
            }
        // The title box of "R" stays empty.
        EXPECT_EQ(titled, !k.title.isEmpty());
        const auto tarvo = text(QStringLiteral("TARVO"));
        ASSERT_TRUE(tarvo);
        EXPECT_EQ(tarvo->topLeftUnits, QPointF(305, 30));
        QStringList headings;
        for (const RecordedText &t : textsOn(0, 1))
            if (t.font.bold && t.font.size == 8)
                headings << t.text;
        EXPECT_EQ(headings, (QStringList{"Codice", " Descrizione", " Barcode", "Prezzo V.", "Prezzo N.", "% Var.",
                                         "Rep.", "Azi.", "MargV", "MargN"}));
    }
    // The heading boxes in width 3, the row's boxes in width 1 from 10 to 450, each text 2 units inside.
    const QList<RecordedLine> &lines = m_printer->lines();
    ASSERT_FALSE(lines.isEmpty());
    // The first line recorded is the title box, from (10, 25) to (100, 45), drawn at width 3.
    EXPECT_EQ(lines.first().fromUnits, QPointF(10, 25));
    EXPECT_EQ(lines.first().toUnits, QPointF(100, 45));
    EXPECT_EQ(lines.first().drawWidth, 3);
    // These checks cover the final "R" print. Of the last eleven lines recorded, the first one's
    // box spans x 10 to 40, the code column, and the last box spans x 410 to 450 with a height of
    // 15.
    const RecordedLine &first = lines.at(lines.size() - 11);
    const RecordedLine &last = lines.last();
    EXPECT_EQ(first.fromUnits.x(), 10);
    EXPECT_EQ(first.toUnits.x(), 40);
    EXPECT_EQ(last.fromUnits.x(), 410);
    EXPECT_EQ(last.toUnits.x(), 450);
    EXPECT_EQ(last.toUnits.y() - last.fromUnits.y(), 15);
    EXPECT_EQ(last.drawWidth, 1);
    QStringList row;
    for (const RecordedText &t : textsOn(0, 1))
        if (t.topLeftUnits.y() == first.fromUnits.y() + 2)
            row << t.text;
    // Prices print with four decimals, a dot for thousands and a comma for decimals, so 1234.5
    // gives "1.234,5000". The percentage has two decimals (5.3 gives "5,30"), and the new margin
    // 12.5 prints as "12,5".
    EXPECT_EQ(row, (QStringList{"1", "ACQUA", "8000000000001", "1.234,5000", "1.300,0000", "5,30", "0", "1", "10,25",
                                "12,5"}));
    const auto code = text(QStringLiteral("ACQUA"));
    ASSERT_TRUE(code);
    // The description box starts at x 40, the end of the code box, so its text sits at 42.
    EXPECT_EQ(code->topLeftUnits.x(), 42);
    EXPECT_EQ(code->font.name, "times new roman");
}

TEST_F(VariationListsTest, ThirtySevenRowsFillAPage)
{
    struct Case {
        int rows;
        const char *kind;
        int pages;
    };
    // A page holds 37 rows: 37 rows fit on one page and 38 need two. The "R" case prints one page
    // with its heading even though these rows have department 1. With no rows at all, no document
    // is recorded.
    const Case cases[] = {{37, "N", 1}, {38, "N", 2}, {3, "R", 1}, {0, "N", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM variazioni"));
        m_printer->clear();
        // The description is zero-padded ("ART 001"), so ordering by description keeps numeric
        // order for up to 999 rows.
        for (int i = 1; i <= c.rows; ++i)
            addRowOf({i, 0, 0, 0}, QStringLiteral("ART %1").arg(i, 3, 10, QLatin1Char('0')));
        QString threshold;
        print(QString::fromUtf8(c.kind), listing(), &threshold);
        EXPECT_EQ(m_printer->documentCount(), c.pages ? 1 : 0);
        EXPECT_EQ(m_printer->pageCount(0), c.pages);
        for (int page = 1; page <= c.pages; ++page)
            EXPECT_TRUE(text(QStringLiteral("TARVO"), page)) << page;
        if (c.pages == 2) {
            EXPECT_EQ(printedCodes(), [] {
                QStringList all;
                for (int i = 1; i <= 38; ++i)
                    all << QString::number(i);
                return all;
            }());
        }
    }
}

TEST_F(VariationListsTest, TheButtonsAskThenPrintTheRowsTheGridLists)
{
    addUsualRows();
    mod().parneg.lisatt = QStringLiteral("01");
    mod().parneg.gesatt = QStringLiteral("M");
    QWidget *w = windows().open(QStringLiteral("art08"));
    ASSERT_NE(w, nullptr);
    auto button = [w](const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); };

    // The queued No answers the confirmation. The kind is still set to "+", but nothing prints,
    // and exactly one question was asked, with No as its default.
    messages().pushAnswer(platform::MsgAnswer::No);
    button("Command1")->click();
    EXPECT_EQ(m_printer->documentCount(), 0);
    EXPECT_EQ(mod().tipsta.str(), "+");
    ASSERT_EQ(messages().records().size(), 1);
    const platform::MessageRecord &asked = messages().records().first();
    EXPECT_EQ(asked.text, "Attenzione  !!  Sei sicuro di voler Stampare solo i prodotti aumentati di prezzo ?");
    EXPECT_EQ(asked.title, "Stampa Articoli variati");
    EXPECT_EQ(asked.icon, platform::MsgIcon::Information);
    EXPECT_EQ(asked.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, platform::MsgAnswer::No);

    // With Yes the "+" list prints as document 0, and the rewritten threshold "0" appears in
    // sogliaw.
    messages().pushAnswer(platform::MsgAnswer::Yes);
    button("Command1")->click();
    EXPECT_EQ(printedCodes(0), (QStringList{"2", "3", "5", "8"}));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("sogliaw"))->text(), "0");

    // After a description search, only the rows from its key on.
    w->findChild<QLineEdit *>(QStringLiteral("ricw"))->setText(QStringLiteral("e"));
    // With "e" in ricw, each list keeps only its rows from "E ARTICOLO" on, which are codes 5 to
    // 8. For example, Command3 gives the "N" list without row 1, and Command2 gives the "-" list
    // without row 4.
    const struct {
        const char *button;
        QStringList codes;
    } lists[] = {{"Command3", {"7", "8"}}, {"Command5", {"5", "7", "8"}}, {"Command2", {"8"}}, {"Command1", {"5", "8"}}};
    // Document 0 is the "+" list printed above, so these prints start at 1.
    int document = 1;
    for (const auto &l : lists) {
        messages().pushAnswer(platform::MsgAnswer::Yes);
        button(l.button)->click();
        EXPECT_EQ(printedCodes(document++), l.codes) << l.button;
    }
}

TEST_F(VariationListsTest, AListReadsBackFromAPdf)
{
    addRowOf({1, 0, 0, 0}, QStringLiteral("ACQUA MINERALE"));
    // The recording printer is dropped, and the PDF printer writes to C:\Brex under the name
    // variazioni. The file is then found through hostPath.
    platform::resetPrinters();
    ASSERT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex"), QStringLiteral("variazioni")));
    QString threshold;
    EXPECT_TRUE(
        stampa(platform::currentPrinter(), mod().posstp, QStringLiteral("N"), listing(), &threshold, QDate(2024, 3, 15)));
    const QString pdf = hostPath(QStringLiteral("c/Brex/variazioni.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // simplified() collapses the PDF's layout spacing, so each heading and row reads as
    // single-spaced text.
    const QString read = test::pdfLayoutText(pdf).simplified();
    EXPECT_TRUE(read.contains(QStringLiteral("15/03/2024 LISTA ARTICOLI NUOVI TARVO"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("1 ACQUA MINERALE 8000000000001"))) << read.toStdString();
}

// --- the variations file listing --------------------------------------------------------------------------------

QString record(const QString &code, const QString &description, const QString &unit, const QString &pack,
               const QString &vat, const QString &price, const QString &ean)
{
    // The fields are laid out in fixed widths of 6, 30, 2, 3, 2, 7 and 13, giving 63 characters.
    // leftJustified pads but does not truncate here, so an overlong field would shift every later
    // field.
    return code.leftJustified(6) + description.leftJustified(30) + unit.leftJustified(2) + pack.leftJustified(3)
           + vat.leftJustified(2) + price.leftJustified(7) + ean.leftJustified(13);
}

class Prt05Test : public VariationListsTest {
protected:
    void writeFile(const QStringList &records)
    {
        // Records are joined with CRLF and ended with one only when there are records, then
        // encoded in Windows-1252. An empty list writes an empty file.
        writeHostFile(QStringLiteral("c/Brex/variazioni.txt"), brex::toWin1252(records.join(QStringLiteral("\r\n")) +
                                                                          (records.isEmpty() ? "" : "\r\n")));
        platform::setSetting(variationsFileKey(), QStringLiteral("C:\\Brex\\variazioni.txt"));
    }
    void printFile()
    {
        // The window runs the print on Command1. settle() lets pending work finish before the test
        // checks that the window has closed.
        QWidget *w = windows().open(QStringLiteral("Prt05"));
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        settle();
        EXPECT_FALSE(windows().isOpen(QStringLiteral("Prt05")));
    }
    static QString heading(int page)
    {
        // Page 1 and later pages differ: "del " with a space and 30 padding spaces, against "del"
        // with no space and 16. The tests compare these exactly.
        return page == 1 ? QStringLiteral(" Stampa Variazioni Articoli    del 15/03/2024") + QString(30, u' ')
                               + QStringLiteral("Pag. 1")
                         : QStringLiteral(" Stampa Variazioni Articoli    del15/03/2024") + QString(16, u' ')
                               + QStringLiteral("Pag. %1").arg(page);
    }
    static inline const QString kTitles =
        QStringLiteral(" Codice            Descrizione              U.M.  Imb.  Iva     Prezzo     Codice Ean");
};

TEST_F(Prt05Test, RecordsPrintAsTheirFixedLines)
{
    // The fourth record stops after the unit and pack, with no VAT, price or EAN.
    writeFile({record("123456", "ACQUA MINERALE NATURALE", "PZ", "6", "22", "0001250", "8001234567890"),
               record("7", "ZERO", "CT", "12", "04", "0000000", "8000000000007"),
               record("8", "NOVE", "CT", "1", "10", "9999999", "8000000000008"),
               QStringLiteral("000009") + QStringLiteral("DESCRIZIONE CORTA").leftJustified(30) + QStringLiteral("PZ 24")});
    printFile();
    // Six lines are expected: the heading, the titles and four records.
    const QStringList lines = m_printer->printedLines(0, 1);
    // The empty line under the rule prints no text.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], heading(1));
    EXPECT_EQ(lines[1], kTitles);
    // The price "0001250" prints as "1.250", and each record line is padded to 130 characters.
    EXPECT_EQ(lines[2], (QStringLiteral("123456 ACQUA MINERALE NATURALE       ") + QString(8, u' ')
                         + QStringLiteral("PZ   6     22       1.250    8001234567890"))
                            .leftJustified(130));
    EXPECT_EQ(lines[2].size(), 130);
    // Seven characters from position 63 cover the price slot. "0000000" prints blank there, and
    // "9999999" begins "9.999.9".
    EXPECT_EQ(lines[3].mid(63, 7), "       ");
    EXPECT_EQ(lines[4].mid(63, 7), "9.999.9");
    EXPECT_EQ(lines[5], (QStringLiteral("000009 ") + QStringLiteral("DESCRIZIONE CORTA").leftJustified(30)
                         + QString(8, u' ') + QStringLiteral("PZ    24"))
                            .leftJustified(130));
    // The rule under the titles and the final rule, to 14000 twips.
    ASSERT_EQ(m_printer->lines().size(), 2);
    EXPECT_EQ(m_printer->lines().first().toUnits.x(), 14000);
    EXPECT_EQ(m_printer->lines().last().toUnits.x(), 14000);
}

TEST_F(Prt05Test, SixtyFiveRecordsAPage)
{
    // A sheet tall enough for 65 lines of 12 points under the heading.
    auto tall = std::make_unique<RecordingPrinter>(QString(), QSizeF(11000, 22000));
    // m_printer must follow the new printer, because SetUp's pointer refers to the one being
    // replaced.
    m_printer = tall.get();
    platform::setCurrentPrinter(std::move(tall));
    struct Case {
        int records;
        int pages;
        int lastPageLines; // the empty line under the rule prints no text
    };
    // With 0 records there is one page holding just the heading and titles. Exactly 65 records
    // still open a second page that has only the heading, and 66 records put 1 record on that
    // page.
    const Case cases[] = {{0, 1, 2}, {65, 2, 2}, {66, 2, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        m_printer->clear();
        QStringList records;
        for (int i = 1; i <= c.records; ++i)
            records << record(QString::number(i), QStringLiteral("ARTICOLO"), "PZ", "1", "22", "0000100", "800");
        writeFile(records);
        printFile();
        ASSERT_EQ(m_printer->pageCount(0), c.pages);
        const QStringList last = m_printer->printedLines(0, c.pages);
        EXPECT_EQ(last.size(), c.lastPageLines);
        EXPECT_EQ(last.value(0), heading(c.pages));
        EXPECT_EQ(last.value(1), kTitles);
        if (c.pages == 2) {
            EXPECT_EQ(m_printer->printedLines(0, 1).size(), 2 + 65);
            // Under the titles of a later page the rule runs to the printable width of the sheet.
            EXPECT_DOUBLE_EQ(m_printer->lines().at(1).toTwips.x(), 11000);
        }
        // Each page draws one rule under its titles, and one final rule follows, giving pages + 1
        // lines.
        EXPECT_EQ(m_printer->lines().size(), c.pages + 1);
    }
}

// The listing's page is larger than a shop's sheet: it prints scaled to the sheet, whole. Read back from the PDF
// of an A4 sheet (the PDF printer) and of a US Letter one (a queue of the private print scheduler that has
// that paper), every page holds its 65 records, each up to its EAN, and after exactly 65 records of the last
// page comes the page with only the heading.
TEST_F(Prt05Test, EveryPageHoldsItsSixtyFiveWholeRecordsOnA4AndOnLetter)
{
    // There are 130 records, two full pages of 65. The EAN pads the index to five digits, so
    // "80012345" plus "00001" is 13 characters and fills the EAN field exactly.
    QStringList records;
    for (int i = 1; i <= 130; ++i)
        records << record(QString::number(100000 + i), QStringLiteral("ARTICOLO NUMERO %1").arg(i), "PZ", "12", "22",
                          "0012500", QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0')));
    writeFile(records);
    auto checkPages = [&](const QString &pdf) {
        const QList<QStringList> pages = test::pdfLayoutPages(pdf);
        ASSERT_EQ(pages.size(), 3) << test::pdfLayoutText(pdf).toStdString();
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            const QStringList &lines = pages.at(page - 1);
            ASSERT_EQ(lines.size(), page < 3 ? 2 + 65 : 2);
            EXPECT_EQ(lines.at(0), heading(page).simplified());
            EXPECT_EQ(lines.at(1), kTitles.simplified());
            for (int r = 0; r < lines.size() - 2; ++r) {
                const QString &expected = records.at((page - 1) * 65 + r);
                EXPECT_EQ(lines.at(2 + r), variationsFileLine(expected).simplified());
                // The record's last 13 characters are its EAN, so this checks that each line
                // reaches the EAN rather than being clipped at the sheet edge.
                EXPECT_TRUE(lines.at(2 + r).endsWith(expected.right(13))) << lines.at(2 + r).toStdString();
            }
        }
    };

    {
        SCOPED_TRACE("A4, the PDF printer");
        platform::resetPrinters();
        ASSERT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex"), QStringLiteral("listino-variazioni")));
        printFile();
        const QString pdf = hostPath(QStringLiteral("c/Brex/listino-variazioni.pdf"));
        ASSERT_TRUE(QFileInfo::exists(pdf));
        // 595 x 842 points is A4. The Letter queue below gives 612 x 792.
        EXPECT_EQ(test::pdfPageSize(pdf), QStringLiteral("595 x 842"));
        checkPages(pdf);
    }
    {
        SCOPED_TRACE("US Letter, a print queue");
        test::CupsScheduler cups(tempPath(QStringLiteral("cups")));
        cups.addLetterQueue();
        QString why;
        // Without a scheduler on the machine the test is skipped, not failed. The A4 half has
        // already run by then.
        if (!cups.start(&why))
            GTEST_SKIP() << "no private print scheduler on this machine: " << why.toStdString();
        platform::resetPrinters();
        ASSERT_TRUE(platform::selectPrinter(platform::findPrinter(test::CupsScheduler::letterQueue())));
        printFile();
        const auto jobs = cups.jobs(test::CupsScheduler::letterQueue());
        ASSERT_EQ(jobs.size(), 1) << cups.log().toStdString();
        EXPECT_EQ(test::pdfPageSize(jobs.first().file), QStringLiteral("612 x 792"));
        checkPages(jobs.first().file);
        // The printers are reset before the scheduler object goes out of scope at the closing
        // brace.
        platform::resetPrinters();
    }
}

TEST_F(Prt05Test, ASheetThatHoldsFewerRecordsStartsEachPageWithTheHeading)
{
    QStringList records;
    for (int i = 1; i <= 100; ++i)
        records << record(QString::number(i), QStringLiteral("ARTICOLO"), "PZ", "1", "22", "0000100", "800");
    writeFile(records);
    printFile();
    const int pages = m_printer->pageCount(0);
    // The default recording sheet is shorter than the tall one, so 100 records must span at least
    // two pages. Each page still has fewer than 65 records plus a heading carrying its own page
    // number.
    ASSERT_GE(pages, 2);
    int printed = 0;
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = m_printer->printedLines(0, page);
        EXPECT_EQ(lines.value(0), heading(page)) << page;
        EXPECT_LE(lines.size() - 2, 65);
        printed += int(lines.size()) - 2;
    }
    EXPECT_EQ(printed, 100);
}

TEST_F(Prt05Test, AMissingKeyOrFileIsSaidAndNothingPrints)
{
    // In the first pass no key is set and the message names files/variazioni_articoli. In the
    // second pass the key points to a file that does not exist, and the message names that path.
    // In both passes the message appears as the window opens.
    for (const bool keySet : {false, true}) {
        SCOPED_TRACE(keySet);
        messages().clear();
        if (keySet)
            platform::setSetting(variationsFileKey(), QStringLiteral("C:\\Brex\\manca.txt"));
        QWidget *w = windows().open(QStringLiteral("Prt05"));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(messages().texts().size(), 1);
        EXPECT_TRUE(messages().texts().first().contains(keySet ? QStringLiteral("C:\\Brex\\manca.txt")
                                                               : QStringLiteral("files/variazioni_articoli")))
            << messages().texts().first().toStdString();
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        EXPECT_EQ(m_printer->documentCount(), 0);
        // Closing the windows lets the next pass open a fresh Prt05.
        windows().reset();
    }
}

} // namespace
} // namespace brex::variations
