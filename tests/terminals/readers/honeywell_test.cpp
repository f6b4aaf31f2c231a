// The Honeywell readers: the normalised code and its internal article codes, the lookups it takes, the quantity
// column of each window, and the EAN-8 or EAN-13 bars of a reading not found.

#include "core/db/database.h"
#include "core/values/ean.h"
#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kHoney2File = QStringLiteral("\\krordini\\ordini.txt");

class Honeywell : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addArticleRow({{"codart", 12345}, {"desart", "PASTA"}, {"umart", "CT"}, {"imbart", 10}, {"przart", 1}, {"ivart", 4}});
        addEan(QStringLiteral("8000000123459"), 12345);
        addArticleRow({{"codart", 123456}, {"desart", "OLIO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 5}, {"ivart", 22}});
        addEan(QStringLiteral("0000080012344"), 123456); // an EAN-8 as the map holds it
        addArticleRow({{"codart", 123}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 1}, {"ivart", 4}});
        addEan(QStringLiteral("8001234567897"), 777);    // an EAN whose article is missing
    }
};

TEST_F(Honeywell, TheCodeIsNormalisedThenLookedUpByItsChain)
{
    struct Case {
        const char *code;       // columns 1-13
        const char *normalised; // the code the chain left (the article's EAN when found through it)
        qint64 article;
        Outcome outcome;
        const char *lineEan;
    };
    const Case cases[] = {
        // A short code followed by blanks: an internal article code, its first EAN.
        {"12345", "8000000123459", 12345, Outcome::Found, "8000000123459"},
        // 13 characters with leading zeros: the same article code.
        {"0000000012345", "8000000123459", 12345, Outcome::Found, "8000000123459"},
        // Eight characters starting with 2: the six digits after the 2, then that article's EAN.
        {"21234565", "0000080012344", 123456, Outcome::Found, "0000080012344"},
        // Letters before the first digit are passed over.
        {"ABC123", "0000000ABC123", 123, Outcome::Found, "             "},
        // An EAN-8: normalised and found as an EAN.
        {"80012344", "0000080012344", 123456, Outcome::Found, "0000080012344"},
        // A leading blank: no zero fill, looked up as it stands.
        {" 8000000123459", " 800000012345", 0, Outcome::NoCode, "             "},
        // An EAN of the map whose article is missing.
        {"8001234567897", "8001234567897", 777, Outcome::NoArticle, "8001234567897"},
        // Nothing to look up.
        {"", "             ", 0, Outcome::NoCode, "             "},
        {"0000000000000", "0000000000000", 0, Outcome::NoCode, "             "},
    };
    auto database = db::Database::open(kDb);
    Tables tables(database);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Reading r;
        r.code = fitLeft(QLatin1String(c.code), 13);
        const Lookup l = normalised(tables, r);
        EXPECT_EQ(l.code, QLatin1String(c.normalised));
        EXPECT_EQ(l.articleCode, c.article);
        EXPECT_EQ(int(l.outcome), int(c.outcome));
        EXPECT_EQ(l.lineEan, QLatin1String(c.lineEan));
    }
}


TEST_F(Honeywell, EachWindowReadsItsQuantityColumnAndListsWhatItDoesNotFind)
{
    // The same line read by both windows: columns 18-22 hold 7, columns 23-27 hold 3.
    const QString line = fitLeft(QStringLiteral("12345"), 13) + QStringLiteral("XXXX") + QStringLiteral("    7")
                         + QStringLiteral("  3  ");
    const QStringList lines = {
        line,
        fitLeft(QStringLiteral("80055555"), 22) + QStringLiteral("   2"),          // an EAN-8 held nowhere
        fitLeft(QStringLiteral("8005555555557"), 22) + QStringLiteral("   4"),     // an EAN-13 held nowhere
        fitLeft(QStringLiteral("8001234567897"), 22) + QStringLiteral("   6"),     // an EAN without its article
    };
    struct Case {
        const Profile *profile;
        QString file;
        double quantity;
    };
    const QString honeyFile = QStringLiteral(
        "\\documents and settings\\administrator\\documenti\\id12197D00D3 my documents\\downloadscanning\\ordi.dat");
    const Case cases[] = {{&honeyProfile(), honeyFile, 3}, {&honey2Profile(), kHoney2File, 7}};
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profile->window.toStdString());
        writeReadings(c.file, lines);
        printer->clear();
        RunRequest rq = request(c.file);
        const RunResult r = run(*c.profile, rq);
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        EXPECT_EQ(r.number, ++number);
        EXPECT_EQ(lineCount(2024, number), 1);
        EXPECT_EQ(lineField(2024, number, 1, "quantita").toDouble(), c.quantity);
        EXPECT_EQ(lineField(2024, number, 1, "eanrig").toString(), QStringLiteral("8000000123459"));
        EXPECT_FALSE(readingsExist(c.file));
    }
    // The not-found list of the second run: EAN-8 bars for a code without article code that the zeros show
    // as an EAN-8, EAN-13 bars otherwise; the quantity from its own column of that window.
    const QString lead = QStringLiteral("Articolo non Trovato !!!!!!!  ->>  ");
    EXPECT_EQ(printedRuns(), (QStringList{
                                 "C12|" + lead + "000000|", "B24|" + bars8("8005555") + "|E",
                                 "C12|" + lead + "000000|", "B24|" + bars13("800555555555") + "|E",
                                 "C12|" + lead + "000000|", "B24|" + bars13("800123456789") + "|E",
                             }));
}

TEST_F(Honeywell, TheQuantityIsNeverCutToFourCharacters)
{
    writeReadings(kHoney2File, {fitLeft(QStringLiteral("12345"), 17) + QStringLiteral("12345")});
    const RunResult r = run(honey2Profile(), request(kHoney2File));
    ASSERT_EQ(r.status, RunResult::Status::Done);
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 12345);
    EXPECT_EQ(lineField(2024, 1, 1, "Colli").toDouble(), 123450);
}

TEST_F(Honeywell, TheBarMovesByAThousandOverTheLinesAndStopsAtItsEnd)
{
    EXPECT_EQ(progressStep(1000, 400), 2); // 2.5 goes to the even neighbour
    EXPECT_EQ(progressStep(1000, 3), 333);
    EXPECT_EQ(progressStep(1000, 2000), 0);
    EXPECT_EQ(progressStep(1000, 0), 0);
    std::vector<int> bar;
    writeReadings(kHoney2File, QStringList(610, fitLeft(QStringLiteral("12345"), 17) + QStringLiteral("1")));
    runReader(honey2Profile(), request(kHoney2File), platform::currentPrinter(), [&](int v) { bar.push_back(v); });
    ASSERT_EQ(bar.size(), 610u);
    EXPECT_EQ(bar[599], 1200);
    EXPECT_EQ(bar.back(), 1200); // 610 steps of 2 would pass the bar's end
}

} // namespace
} // namespace brex::readers::test
