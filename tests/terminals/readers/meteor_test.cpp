// The two Meteor readers: the EACQ record with its search code, its article codes in column 1 and its printed
// list of codes the EAN map lacks; the Meteor record in both store layouts; a line for every reading, with a
// placeholder for an article not found; the files removed after the order, and the outside program's file
// that never is.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kEacq = QStringLiteral("\\meteor\\eacq.dat");
const QString kDati1 = QStringLiteral("\\meteor\\dati1.dat");
const QString kPlaceholder = QStringLiteral("Articolo non Trovato !!!!!!!");


// The Meteor record of most stores: article code 1-6, quantity 7-11, EAN field 12-24.
QString meteorLine(const QString &article, const QString &quantity, const QString &ean)
{
    return fitLeft(article, 6) + fitLeft(quantity, 5) + ean;
}

class MeteorReaders : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addAcqua(); // 123456, 6 a package at 2.50, EAN 8001234567897
        addArticleRow({{"codart", 12345}, {"desart", "PASTA"}, {"umart", "CT"}, {"imbart", 10}, {"przart", 1.5},
                       {"ivart", 4}, {"desgru", "ALIMENTARI"}});
        addEan(QStringLiteral("8000000123459"), 12345);
        addArticleRow({{"codart", 1234567}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 2}, {"przart", 1}, {"ivart", 4}});
        addEan(QStringLiteral("8000001234561"), 1234567);
        addEan(QStringLiteral("0000008001234"), 555); // an EAN whose article is missing
    }

    RunRequest meteorRequest(const QString &file) const
    {
        RunRequest r = request(file);
        r.disco = QStringLiteral("C:");
        // The order's date as typed differs from the day of the run, which the lines carry.
        r.dateText = QStringLiteral("10/03/2024");
        return r;
    }
};

TEST_F(MeteorReaders, EacqWritesALineForEveryReadingAndPrintsTheCodesTheEanMapLacks)
{
    struct Case {
        QString line;
        const char *ean;       // eanrig: the search code
        int article;           // articoli
        double quantity;
        const char *description;
    };
    const Case cases[] = {
        {eacq(QStringLiteral("8001234"), QStringLiteral("00012")), "0000008001234", 999999, 12, "Articolo non Trovato !!!!!!!"},
        {eacq(QStringLiteral("80012345"), QStringLiteral("    3")), "0000080012345", 999999, 3, "Articolo non Trovato !!!!!!!"},
        {eacq(QStringLiteral("8001234567897"), QStringLiteral("2")), "8001234567897", 123456, 2, "ACQUA"},
        {eacq(QStringLiteral(" 8001234567"), QStringLiteral("1")), " 8001234567  ", 999999, 1, "Articolo non Trovato !!!!!!!"},
        {QString(), "             ", 999999, 0, "Articolo non Trovato !!!!!!!"},
        {QStringLiteral("8001234567897 short"), "8001234567897", 123456, 0, "ACQUA"}, // ends before the quantity
        // "1" in column 1: tried as an article code first, its EAN row's EAN on the line.
        {eacq(QStringLiteral("1234567"), QStringLiteral("4")), "8000001234561", 1234567, 4, "SALE"},
        // A 13-digit code starting with 1 that is no article code with an EAN row: an EAN.
        {eacq(QStringLiteral("1234567890128"), QStringLiteral("1")), "1234567890128", 999999, 1, "Articolo non Trovato !!!!!!!"},
        // A "1" whose first ten columns are no whole number goes the search-code way.
        {eacq(QStringLiteral("12 4567"), QStringLiteral("1")), "0000000000012", 999999, 1, "Articolo non Trovato !!!!!!!"},
    };
    QStringList lines;
    for (const Case &c : cases)
        lines << c.line;
    writeReadings(kEacq, lines);
    writeReadings(QStringLiteral("\\meteor\\eacq2.dat"), {QStringLiteral("x")});
    writeReadings(QStringLiteral("\\programmi\\vaku\\eacq1.dat"), {QStringLiteral("x")});
    // Whatever font the printer was left in prints the list.
    printer->setFontName(QStringLiteral("tahoma"));
    printer->setFontSize(9);
    printer->setFontBold(true);
    const platform::PrinterFont shopFont = printer->font();
    const RunResult r = run(meteorEacqProfile(), meteorRequest(kEacq));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    ASSERT_EQ(lineCount(2024, 1), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(lineText(1, i + 1, "eanrig"), QLatin1String(c.ean));
        EXPECT_EQ(lineNumber(1, i + 1, "articoli"), c.article);
        EXPECT_EQ(lineNumber(1, i + 1, "quantita"), c.quantity);
        EXPECT_EQ(lineText(1, i + 1, "descrizione").trimmed(), QLatin1String(c.description));
        EXPECT_EQ(lineField(2024, 1, i + 1, "bdator").toDate(), QDate(2024, 3, 15));
        if (c.article == 999999) {
            EXPECT_EQ(lineText(1, i + 1, "unitam"), QStringLiteral("00"));
            EXPECT_EQ(lineNumber(1, i + 1, "Colli"), 0);
            EXPECT_EQ(lineNumber(1, i + 1, "totrig"), 0);
        }
    }
    EXPECT_EQ(lineNumber(1, 3, "totrig"), 30); // 6 a package, 2 packages, 2.50
    EXPECT_EQ(headerField(2024, 1, "dataor").toDate(), QDate(2024, 3, 10));
    // One document, in the printer's current font: each code the map lacks (0000008001234 is there, its
    // article is not: a placeholder line and nothing printed).
    EXPECT_EQ(printer->documentCount(), 1);
    const QStringList printed = printedTexts();
    EXPECT_EQ(printed, (QStringList{"Articolo non trovato:  0000080012345", "Articolo non trovato:   8001234567  ",
                                    "Articolo non trovato:               ", "Articolo non trovato:  1234567890128",
                                    "Articolo non trovato:  0000000000012"}));
    for (const auto &t : printer->texts())
        EXPECT_EQ(t.font, shopFont);
    // Nine lines, step 111; the article code found in column 1 does not advance the bar.
    EXPECT_EQ(r.progress, 888);
    EXPECT_FALSE(readingsExist(kEacq));
    EXPECT_FALSE(readingsExist(QStringLiteral("\\meteor\\eacq2.dat")));
    EXPECT_TRUE(readingsExist(QStringLiteral("\\programmi\\vaku\\eacq1.dat")));
}

TEST_F(MeteorReaders, TheOutsideProgramsStoreKeepsItsFileAndEveryOther)
{
    const QString outside = QStringLiteral("\\acuclient\\ordini\\dati.dat");
    writeReadings(outside, {eacq(QStringLiteral("8001234567897"), QStringLiteral("2"))});
    writeReadings(kEacq, {QStringLiteral("x")});
    RunRequest rq = meteorRequest(outside);
    rq.codpdv = 110917;
    const RunResult r = run(meteorEacqProfile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineNumber(1, 1, "articoli"), 123456);
    EXPECT_TRUE(readingsExist(outside));
    EXPECT_TRUE(readingsExist(kEacq));
}

TEST_F(MeteorReaders, AnEmptyFileGivesAHeaderWithoutLines)
{
    writeReadings(kEacq, {});
    const RunResult r = run(meteorEacqProfile(), meteorRequest(kEacq));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_TRUE(headerExists(2024, 1));
    EXPECT_EQ(lineCount(2024, 1), 0);
    EXPECT_EQ(r.progress, 0);
    EXPECT_FALSE(readingsExist(kEacq));
}

TEST_F(MeteorReaders, MeteorReadsBothStoreLayoutsAndKeepsTheCodeFieldsNumberForAnArticleNotFound)
{
    struct Case {
        QString line;
        const char *ean;
        int article;
        double quantity;
        const char *group;
    };
    // Most stores: article code, quantity, EAN field.
    const Case others[] = {
        // A blank EAN field: the article code's first EAN.
        {meteorLine(QStringLiteral("012345"), QStringLiteral("00003"), QString(13, u' ')), "8000000123459", 12345, 3, "ALIMENTARI"},
        // An EAN of the map decides the article, whatever the code field says.
        {meteorLine(QStringLiteral("099999"), QStringLiteral("00001"), QStringLiteral("8001234567897")), "8001234567897", 123456, 1, ""},
        // An EAN the map lacks: the code field's article, the EAN field on the line.
        {meteorLine(QStringLiteral("012345"), QStringLiteral("2.5"), QStringLiteral("8009999999991")), "8009999999991", 12345, 2.5, "ALIMENTARI"},
        // A short code followed by blanks: filled to six, then to thirteen on the line.
        {meteorLine(QStringLiteral("077777"), QStringLiteral("00004"), QStringLiteral("123          ")), "0000000000123", 77777, 4, ""},
        // An empty line: article 0, a blank EAN.
        {QString(), "             ", 0, 0, ""},
    };
    QStringList lines;
    for (const Case &c : others)
        lines << c.line;
    writeReadings(kDati1, lines);
    writeReadings(QStringLiteral("\\meteor\\dati10.dat"), {QStringLiteral("x")});
    RunRequest rq = meteorRequest(kDati1);
    rq.sedatt = 3;
    rq.dscsed = QStringLiteral("MAGAZZINO NORD");
    RunResult r = run(meteorProfile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    ASSERT_EQ(lineCount(2024, 1), int(std::size(others)));
    for (int i = 0; i < int(std::size(others)); ++i) {
        const Case &c = others[i];
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(lineText(1, i + 1, "eanrig"), QLatin1String(c.ean));
        EXPECT_EQ(lineNumber(1, i + 1, "articoli"), c.article);
        EXPECT_EQ(lineNumber(1, i + 1, "quantita"), c.quantity);
        EXPECT_EQ(lineText(1, i + 1, "desgru").trimmed(), QLatin1String(c.group));
        EXPECT_EQ(lineField(2024, 1, i + 1, "bdator").toDate(), QDate(2024, 3, 15));
    }
    EXPECT_EQ(lineText(1, 1, "desgru"), fitLeft(QStringLiteral("ALIMENTARI"), 20));
    EXPECT_EQ(lineText(1, 4, "descrizione").trimmed(), kPlaceholder);
    EXPECT_EQ(lineText(1, 4, "desgru"), QString());
    EXPECT_EQ(lineNumber(1, 4, "totrig"), 0);
    EXPECT_EQ(lineNumber(1, 1, "Colli"), 30);
    EXPECT_EQ(headerField(2024, 1, "codsede").toInt(), 3);
    EXPECT_EQ(headerField(2024, 1, "dscsede").toString(), fitLeft(QStringLiteral("MAGAZZINO NORD"), 35));
    EXPECT_EQ(printer->documentCount(), 0);
    EXPECT_FALSE(readingsExist(kDati1));
    EXPECT_FALSE(readingsExist(QStringLiteral("\\meteor\\dati10.dat")));

    // The store of the article-file layout: EAN, description, pack, quantity, article code.
    writeReadings(kDati1, {QStringLiteral("8001234567897") + fitLeft(QStringLiteral("ACQUA"), 30) + QStringLiteral("006")
                               + QStringLiteral("00012") + QStringLiteral("012345")});
    rq.codpdv = kMeteorArticleLayoutStore;
    r = run(meteorProfile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineNumber(2, 1, "articoli"), 123456);
    EXPECT_EQ(lineNumber(2, 1, "quantita"), 12);
    EXPECT_EQ(lineText(2, 1, "eanrig"), QStringLiteral("8001234567897"));
}

// --- the windows -------------------------------------------------------------------------------------------

class MeteorWindows : public MeteorReaders {
protected:
    static void expectAppendMode(QWidget *w, bool append)
    {
        EXPECT_EQ(child<QCheckBox>(w, "Check1")->isChecked(), append);
        EXPECT_EQ(child<QCheckBox>(w, "Check2")->isChecked(), !append);
        EXPECT_EQ(child<QPushButton>(w, "Command2")->isVisible(), append);
        EXPECT_EQ(child<QPushButton>(w, "Command1")->isVisible(), !append);
    }
};

TEST_F(MeteorWindows, TheTicksChooseTheRunAndItsTargetAndTheAppendOpensTheEditorOnTheLastOrder)
{
    addHeader(2024, 1);
    addHeader(2024, 3);
    orders::test::Line l{.bns = 4, .article = 123456, .unit = "CT", .price = 2.5, .packages = 1, .size = 6,
                         .ean = QStringLiteral("8001234567897")};
    addLine(2024, 3, l);
    writeReadings(kEacq, {eacq(QStringLiteral("8001234567897"), QStringLiteral("2"))});
    mod().perfil.permet = QStringLiteral("C:") + kEacq;
    QWidget *w = platform::windows().open(QStringLiteral("trxmetex"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento Dati da METEOR "));
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QStringLiteral("Programma di acquisizione Dati da terminalino METEOR a PC"));
    EXPECT_EQ(child<QPushButton>(w, "Annulla")->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xc0, 0xff, 0xff));
    EXPECT_EQ(child<QPushButton>(w, "Command1")->geometry(), QRect(328, 352, 121, 57));
    EXPECT_TRUE(child<QCheckBox>(w, "Check1")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "numerow")->text(), QStringLiteral("4"));
    EXPECT_EQ(child<QLineEdit>(w, "numulw")->text(), QStringLiteral("3"));
    expectAppendMode(w, false);

    child<QCheckBox>(w, "Check1")->click();
    expectAppendMode(w, true);
    EXPECT_EQ(mod().ordatt.numatt, 3);
    child<QCheckBox>(w, "Check2")->click();
    expectAppendMode(w, false);
    EXPECT_EQ(mod().ordatt.numatt, 4);
    child<QCheckBox>(w, "Check1")->click();

    mod().ordatt.datatt = QDate(2020, 1, 1);
    child<QPushButton>(w, "Command2")->click();
    settle();
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxmetex")));
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_EQ(mod().ordatt.numatt, 3);
    EXPECT_EQ(mod().ordatt.datatt, QDate(2020, 1, 1));
    EXPECT_EQ(lineNumber(3, 4, "quantita"), 3);
    EXPECT_FALSE(headerExists(2024, 4));
    EXPECT_FALSE(readingsExist(kEacq));
}

TEST_F(MeteorWindows, ATransmittedLastOrderIsRefusedAndTheWindowStays)
{
    addHeader(2024, 1, QStringLiteral("T"));
    writeReadings(kEacq, {eacq(QStringLiteral("8001234567897"), QStringLiteral("2"))});
    mod().perfil.permet = QStringLiteral("C:") + kEacq;
    QWidget *w = platform::windows().open(QStringLiteral("trxmetex"));
    ASSERT_NE(w, nullptr);
    child<QCheckBox>(w, "Check1")->click();
    child<QPushButton>(w, "Command2")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, orderSentText());
    EXPECT_EQ(messages().records().first().icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxmetex")));
    EXPECT_TRUE(child<QPushButton>(w, "Command2")->isVisible());
    EXPECT_EQ(lineCount(2024, 1), 0);
    EXPECT_TRUE(readingsExist(kEacq));
}

TEST_F(MeteorWindows, AMissingFileOpensNoEacqWindowAndLeavesTheMeteorWindowWithAnnullaOnly)
{
    mod().perfil.permet = QStringLiteral("C:") + kEacq;
    EXPECT_EQ(platform::windows().open(QStringLiteral("trxmetex")), nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("File Dati Terminalino non esiste ..."));
    EXPECT_EQ(messages().records().first().icon, platform::MsgIcon::Critical);

    messages().clear();
    mod().perfil.permet = QStringLiteral("C:") + kDati1;
    QWidget *w = platform::windows().open(QStringLiteral("trxmete2"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("File Dati Terminalino non esiste ..."));
    EXPECT_EQ(w->size(), QSize(472, 405));
    for (const char *hidden : {"Command1", "Command2", "Check1", "Check2", "numulw", "numerow"})
        EXPECT_FALSE(child(w, hidden)->isVisible()) << hidden;
    EXPECT_TRUE(child(w, "Annulla")->isVisible());
    child<QPushButton>(w, "Annulla")->click();
    settle();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxmete2")));
}

} // namespace
} // namespace brex::readers::test
