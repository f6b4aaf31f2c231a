// The Datalogic 764 and Sorvel readers: the code and quantity by the places of "|" (each later test winning)
// or at fixed columns, the search code cut at its first blank and zero-filled, internal article codes through
// their first EAN, quantities never 0, and the printed lines in the printer's current font.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kDl764 = QStringLiteral("\\foltains\\dati.dat");
const QString kSorvel = QStringLiteral("\\ordini\\ordine.txt");

// A DL764 line: 15 characters never read, then the text from column 16 ("_" stands for any character).
QString dl(const QString &fromColumn16)
{
    return QString(15, u'.') + fromColumn16;
}

class BarReaders : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addAcqua(); // 123456, 6 a package at 2.50, EAN 8001234567897
        addArticleRow({{"codart", 1234}, {"desart", "BISCOTTI"}, {"umart", "PZ"}, {"imbart", 4}, {"przart", 2}, {"ivart", 4}});
        addEan(QStringLiteral("8000000012343"), 1234);
        addArticleRow({{"codart", 1234567}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 2}, {"przart", 1}, {"ivart", 4}});
        addArticleRow({{"codart", 777}, {"desart", "OLIO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 5}, {"ivart", 22}});
        addEan(QStringLiteral("80012345"), 777);          // an 8-character EAN
        addArticleRow({{"codart", 888}, {"desart", "RISO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 3}, {"ivart", 4}});
        addEan(QStringLiteral("0000080012345"), 888);
        addEan(QStringLiteral("8005555000001"), 5555);    // an internal code's EAN whose article is missing
        leaveShopFont(9);
    }
};

TEST_F(BarReaders, Dl764FindsCodeAndQuantityByTheBarsAndLooksUpTheSearchCode)
{
    writeReadings(kDl764, {
        dl("8001234567897|3|"),                              // code 16-28, quantity 30 (bar at 31)
        dl("20012345|_____12|"),                             // bar at 24: 8 characters, an internal code; 30-31
        dl("80012345|_____7|"),                              // an 8-character EAN sought unchanged
        dl("__|0000020012345|__________________|00005"),     // bar at 18: 19-31, the quantity 52-56 (bar at 51)
        dl("1234567      |007|"),                            // zero-filled; an article without EAN rows; 30-32
        dl("0000080012345|"),                                // no quantity: one package
        dl("8001234567897|0|"),                              // 0: one package
        dl("8001234567897|ab|"),                             // letters: one package
        dl("8001234567897|-2 |"),                            // negative stays
        dl("0005555"),                                       // an internal code whose article is missing
        dl("8009999999991|1|"),                              // held nowhere
        QString(),                                           // an empty line: the text alone
    });
    const RunResult r = run(dl764Profile(), request(kDl764));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    expectLines(1, {{123456, 3, "8001234567897"},
                 {1234, 12, "8000000012343"},
                 {777, 7, "80012345     "},
                 {1234, 5, "8000000012343"},
                 {1234567, 7, "             "},
                 {888, 1, "0000080012345"},
                 {123456, 1, "8001234567897"},
                 {123456, 1, "8001234567897"},
                 {123456, -2, "8001234567897"}});
    EXPECT_EQ(lineNumber(1, 9, "totrig"), -30);
    EXPECT_EQ(lineField(2024, 1, 1, "bdator").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(printedTexts(9), (QStringList{kLead + "8005555000001", kLead + "8009999999991", kLead}));
    EXPECT_FALSE(readingsExist(kDl764));
}

TEST_F(BarReaders, Dl764StoresItsOrderWhenAnotherProgramTookTheFileMeanwhile)
{
    writeReadings(kDl764, {dl("8001234567897|3|"), dl("8001234567897|4|")});
    const QString host = hostPath(QStringLiteral("c/foltains/dati.dat"));
    const RunResult r = runReader(dl764Profile(), request(kDl764), platform::currentPrinter(),
                                  [&](int) { QFile::remove(host); });
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineCount(2024, 1), 2);
    EXPECT_TRUE(headerExists(2024, 1));
}

TEST_F(BarReaders, SorvelCutsFixedColumnsAndMakesEveryQuantityAtLeastOnePackage)
{
    const auto sorvel = [](const QString &code, const QString &quantity) { return fitLeft(code, 13) + quantity; };
    writeReadings(kSorvel, {
        sorvel(QStringLiteral("1234"), QStringLiteral("00012")), // zero-filled: article 1234
        sorvel(QStringLiteral("80012345"), QStringLiteral("1.5")), // an 8-digit EAN zero-filled to 13
        sorvel(QStringLiteral("20012345"), QString()),           // an internal code; blank quantity
        sorvel(QStringLiteral("8001234567897"), QStringLiteral("0")),
        sorvel(QStringLiteral("8001234567897"), QStringLiteral("ab")),
        sorvel(QStringLiteral("8001234567897"), QStringLiteral("3ab")),
        sorvel(QStringLiteral("8001234567897"), QStringLiteral("-3")),
        sorvel(QStringLiteral("8001234567897"), QStringLiteral("0000012")), // column 19 on is never read
        QString(),
    });
    const RunResult r = run(sorvelProfile(), request(kSorvel));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    expectLines(1, {{1234, 12, "8000000012343"},
                 {888, 1.5, "0000080012345"},
                 {1234, 1, "8000000012343"},
                 {123456, 1, "8001234567897"},
                 {123456, 1, "8001234567897"},
                 {123456, 3, "8001234567897"},
                 {123456, -3, "8001234567897"},
                 {123456, 1, "8001234567897"}});
    EXPECT_EQ(lineNumber(1, 3, "Colli"), 4);
    EXPECT_EQ(printedTexts(9), (QStringList{kLead + QString(13, u' ')}));
    EXPECT_FALSE(readingsExist(kSorvel));
}

TEST_F(BarReaders, TheWindowsShowTheirTextsAndTheSorvelRunOpensTheEditor)
{
    writeReadings(kDl764, {dl("8001234567897|3|")});
    writeReadings(kSorvel, {QStringLiteral("8001234567897    2")});
    for (const auto &[window, caption] : {std::pair{"trxdl764", "Trasferimento Dati Datalogic 764"},
                                          std::pair{"sorvel", "Trasferimento Dati  Sorvel"}}) {
        SCOPED_TRACE(window);
        QWidget *w = platform::windows().open(QLatin1String(window));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QLatin1String(caption));
        EXPECT_EQ(child<QLabel>(w, "Label3")->text(),
                  QStringLiteral("Programma di acquisizione Dati da terminalino Datalogic 764"));
        EXPECT_FALSE(child<QCheckBox>(w, "Check1")->isEnabled());
        if (QLatin1String(window) == QLatin1String("sorvel")) {
            child<QPushButton>(w, "Command1")->click();
            settle();
            EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
            EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("sorvel")));
            EXPECT_EQ(lineNumber(1, 1, "quantita"), 2);
            EXPECT_FALSE(readingsExist(kSorvel));
        } else {
            w->close();
            settle();
        }
    }
}

} // namespace
} // namespace brex::readers::test
