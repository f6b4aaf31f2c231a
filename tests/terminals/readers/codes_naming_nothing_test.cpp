// Codes that name nothing (empty, blanks, zeros) in every terminal's lookup chains: a shop's EAN map may hold
// rows of blanks (the package import stores them) and "0000000000000" (no EAN), and neither may ever order an
// article. Every chain must treat such a code exactly as it treats a code found nowhere.

#include "readers_fixture.h"
#include "core/db/database.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kBlanks(13, u' ');
const QString kZeros = QStringLiteral("0000000000000");

class CodesNamingNothing : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addArticleRow({{"codart", 876543}, {"desart", "BISCOTTI"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 2.5},
                       {"ivart", 4}});
        addArticleRow({{"codart", 4711}, {"desart", "ACQUA"}, {"umart", "CT"}, {"imbart", 6}, {"przart", 0.85},
                       {"ivart", 22}});
    }
    // The EAN rows the package import and the "no EAN" placeholder leave in a shop's map.
    void addRowsNamingNothing()
    {
        addEan(kBlanks, 876543);
        addEan(kZeros, 4711);
    }
};

TEST_F(CodesNamingNothing, EveryLookupChainHandlesThemAsACodeFoundNowhere)
{
    struct Chain {
        std::string name;
        LookupFn lookup;
    };
    std::vector<Chain> chains;
    for (const Profile *p : allProfiles()) {
        chains.push_back({p->window.toStdString(), p->lookup});
        if (p->append.lookup)
            chains.push_back({p->window.toStdString() + " Aggiunge a Ordine", p->append.lookup});
    }
    ASSERT_GE(chains.size(), 23u); // twenty terminals, three with a chain of their own for "Aggiunge a Ordine"
    struct Case {
        QString code;
        qint64 article; // the article field beside the code, where a terminal has one
    };
    const Case cases[] = {{QString(), 0},     {kBlanks, 0},     {kZeros, 0},
                          {QString(), 876543}, {kBlanks, 876543}, {kZeros, 876543}};
    const auto lookUpAll = [&] {
        std::shared_ptr<db::Database> database = db::Database::open(kDb);
        Tables tables(database);
        std::vector<Lookup> found;
        for (const Chain &chain : chains) {
            for (const Case &c : cases) {
                Reading reading;
                reading.code = c.code;
                reading.article = c.article;
                reading.quantity = 3;
                found.push_back(chain.lookup(tables, reading));
            }
        }
        return found;
    };
    const std::vector<Lookup> nowhere = lookUpAll();
    addRowsNamingNothing();
    const std::vector<Lookup> withRows = lookUpAll();

    size_t k = 0;
    for (const Chain &chain : chains) {
        for (const Case &c : cases) {
            SCOPED_TRACE(chain.name + " code \"" + c.code.toStdString() + "\" article " + std::to_string(c.article));
            const Lookup &want = nowhere.at(k);
            const Lookup &got = withRows.at(k);
            ++k;
            EXPECT_EQ(int(got.outcome), int(want.outcome));
            EXPECT_EQ(got.articleCode, want.articleCode);
            EXPECT_EQ(got.lineEan, want.lineEan);
            EXPECT_EQ(got.code, want.code);
            EXPECT_EQ(got.listed, want.listed);
            EXPECT_EQ(got.noProgress, want.noProgress);
            EXPECT_EQ(got.note, want.note);
            // Only an article field may name an article; the Meteor reader's does.
            if (c.article != 0 && (chain.lookup == eanOrArticleField || chain.lookup == articleField)) {
                EXPECT_EQ(got.article.code, 876543);
            } else {
                EXPECT_NE(got.outcome, Outcome::Found);
            }
        }
    }
}

// Below the chains, the tables refuse such codes themselves: a chain that reaches one by another way (the
// CipherLab 8001 reader searches the EANs containing the first 12 of a code's 13 digits, all zeros for a code
// under 10), or the inventory import that shares them, never orders an article from those rows.
TEST_F(CodesNamingNothing, TheTablesNeverLookThemUp)
{
    addRowsNamingNothing();
    addEan(QStringLiteral("8001234567897"), 0); // an EAN row whose article code is 0
    std::shared_ptr<db::Database> database = db::Database::open(kDb);
    Tables tables(database);
    for (const QString &code : {QString(), kBlanks, kZeros, QStringLiteral("0"), QStringLiteral(" 00 ")}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(tables.articleOfEan(code), std::nullopt);
    }
    EXPECT_EQ(tables.eanOfArticle(0), std::nullopt);
    // "0000000000000" in `ea1art` is an article without an EAN of its own.
    addArticleRow({{"codart", 5}, {"desart", "SENZA EAN"}, {"ea1art", kZeros}});
    Tables fresh(database);
    EXPECT_EQ(fresh.articleOfOwnEan(kZeros), std::nullopt);
    EXPECT_EQ(tables.articleOfEan(QStringLiteral("8001234567897")), 0);

    Reading five;
    five.code = QStringLiteral("5");
    five.quantity = 1;
    const Lookup l = cipherLab8001(tables, five);
    EXPECT_NE(l.outcome, Outcome::Found);
    EXPECT_EQ(l.articleCode, 0);
}

TEST_F(CodesNamingNothing, TheMeteorReadersWritePlaceholdersOrTheArticleFieldsArticle)
{
    addRowsNamingNothing();
    const QString eacqFile = QStringLiteral("\\meteor\\eacq.dat");
    const QStringList eacqLines = {QString(), eacq(kZeros, QStringLiteral("    3")), eacq(kBlanks, QStringLiteral("    4"))};
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "Aggiunge a Ordine" : "Crea nuovo Ordine");
        printer->clear();
        writeReadings(eacqFile, eacqLines);
        RunRequest rq = request(eacqFile);
        rq.disco = QStringLiteral("C:");
        if (append) {
            // The year's last order, still without lines.
            addHeader(2024, 2);
            rq.append = true;
            rq.firstFree = false;
            rq.target = 2;
        }
        const RunResult r = run(meteorEacqProfile(), rq);
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        const int number = append ? 2 : 1;
        // Every reading a placeholder line, as a code the EAN map lacks.
        const QStringList eans = {kBlanks, kZeros, kBlanks};
        ASSERT_EQ(lineCount(2024, number), eans.size());
        for (int i = 0; i < eans.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lineNumber(number, i + 1, "articoli"), kPlaceholderCode);
            EXPECT_EQ(lineText(number, i + 1, "eanrig"), eans.at(i));
            EXPECT_EQ(lineNumber(number, i + 1, "Colli"), 0);
            EXPECT_EQ(lineNumber(number, i + 1, "totrig"), 0);
        }
        const QStringList printed = printedTexts();
        EXPECT_EQ(printed, (QStringList{"Articolo non trovato:  " + kBlanks, "Articolo non trovato:  " + kZeros,
                                        "Articolo non trovato:  " + kBlanks}));
    }

    // The Meteor reader: an EAN field of zeros names no EAN, so the article field's article is ordered.
    const QString dati1 = QStringLiteral("\\meteor\\dati1.dat");
    writeReadings(dati1, {QStringLiteral("876543") + QStringLiteral("00002") + kZeros});
    RunRequest rq = request(dati1);
    rq.disco = QStringLiteral("C:");
    const RunResult r = run(meteorProfile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineNumber(r.number, 1, "articoli"), 876543);
    EXPECT_EQ(lineNumber(r.number, 1, "quantita"), 2);
    EXPECT_EQ(lineNumber(r.number, 1, "totrig"), 5);
    EXPECT_EQ(lineText(r.number, 1, "eanrig"), kZeros);
}

} // namespace
} // namespace brex::readers::test
