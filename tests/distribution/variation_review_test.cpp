// Variation files: the record reader and the fields both imports take, and the import for review into
// variazioni (store prices, margins, groups, the save rule, rows per EAN), with lis06a's end that opens the
// browser, and failures that keep the old rows and the file.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "core/db/dbtypes.h"
#include "core/db/open_source.h"
#include "core/values/textfile.h"
#include "distribution/variation_record.h"
#include "distribution/variation_review.h"
#include "variation_fixture.h"

namespace brex::distribution {
namespace {

using namespace brex::distribution::test;
using platform::windows;

// Each test starts with group 12 in the main database, the group of the default Rec, so a default
// record gets its description and department 3.
class VariationReview : public DistributionTest {
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        brex::test::addRow(kDb, QStringLiteral("gruppi"), {{"codice", 12}, {"descrizione", "BEVANDE GASSATE E NON GASSATE"}, {"reparto", 3}});
    }
    // Makes an EAN known to the store: codean maps it to the article code, and listi01 gives that
    // code a public price and a cost in hundredths, so 800 reads as 8,00.
    void storePrice(const QString &ean, int code, const QVariant &price, double cost)
    {
        brex::test::addRow(kStoreDb, QStringLiteral("codean"), {{"eanare", ean}, {"codare", code}});
        brex::test::addRow(kStoreDb, QStringLiteral("listi01"), {{"codart", code}, {"przpub", price}, {"cosiva", cost}});
    }
    ReviewResult run(const QStringList &lines, const QString &flgtut = QStringLiteral("S"))
    {
        putFile(QStringLiteral("vara01.txt"), crlf(lines));
        ReviewRun r;
        r.mainDb = kDb;
        r.storeDb = kStoreDb;
        r.fileWindowsPath = QStringLiteral("C:\\Brex\\vara01.txt");
        r.flgtut = flgtut;
        // Keeps the last step for the checks; when m_failAt is set, it throws at that counter to
        // break the import halfway, and 0 turns this off.
        r.progress = [this](const ReviewStep &s) {
            m_last = s;
            if (m_failAt && s.counter == m_failAt)
                throw db::DbError(QStringLiteral("guasto di prova"));
        };
        return importVariationsForReview(r);
    }
    static QVariant row(const QString &ean, const char *field)
    {
        return value(kDb, QStringLiteral("SELECT * FROM variazioni WHERE ea1art = '%1'").arg(ean), QLatin1String(field));
    }
    static int rows() { return count(kDb, QStringLiteral("SELECT * FROM variazioni")); }
    // Looks for the imported file at the host path that stands for C:\Brex\vara01.txt.
    bool fileThere() const { return QFile::exists(hostPath(QStringLiteral("c/Brex/vara01.txt"))); }

    ReviewStep m_last;
    qint64 m_failAt = 0;
};

TEST_F(VariationReview, TheReaderKeepsRecordsOfTheirLengthsAndCutsALongLastLine)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList codes; // article codes of the records, in slot order ("0" for a skipped one)
    };
    // Gives a record whose article code is zero-padded to 14 digits, so 2 becomes
    // "00000000000002", and whose length can be set.
    auto rec = [](int code, int length = kTravarLength) {
        Rec r;
        r.code = QStringLiteral("%1").arg(code, 14, 10, QLatin1Char('0'));
        r.length = length;
        return line(r);
    };
    // A record one character short of the full length, or one over it, is dropped. LF-only ends
    // split records like CR LF. In the trailer case the expected list is what the reader yields
    // for the trailing line of nines.
    const Case cases[] = {
        {"393 and 121 kept", crlf({rec(1), rec(2, 121)}), {"1", "2"}},
        {"392 and 394 dropped", crlf({rec(1).left(392), rec(2) + u'X', rec(3)}), {"3"}},
        {"LF only", toWin1252(rec(1) + u'\n' + rec(2) + u'\n' + rec(3) + u'\n'), {"1", "2", "3"}},
        {"CR LF with a trailer", crlf({rec(1), rec(2), rec(3), QString(400, u'9')}), {"2147483647", "0", "3"}}, // a code beyond the range is clamped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        putFile(QStringLiteral("vara01.txt"), c.bytes);
        const RecordFile file = readRecords(QStringLiteral("C:\\Brex\\vara01.txt"), travarLayout());
        QStringList codes;
        // A skipped slot reads as code 0, which the expected lists hold as "0".
        for (const QString &r : file.records)
            codes << QString::number(travarValues(r).code);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(VariationReview, FieldValuesOfARecord)
{
    struct Case {
        const char *code;
        qint32 expected;
    };
    // A blank code, all zeros, or one with a letter reads as 0; only all digits give a number.
    for (const Case &c : {Case{"              ", 0}, Case{"00000000000000", 0}, Case{"0000000000012A", 0},
                          Case{"00000000000077", 77}}) {
        Rec r;
        r.code = QLatin1String(c.code);
        EXPECT_EQ(travarValues(line(r)).code, c.expected) << c.code;
    }
    // "123" is left-justified into the 13-column EAN field and reads back zero-padded on the left
    // as "0000000000123". The VAT "4 " reads as "04", and the default price "00001100" reads as
    // 11.
    Rec r;
    r.ean = QStringLiteral("123");
    r.vat = QStringLiteral("4 ");
    const TravarValues v = travarValues(line(r));
    EXPECT_EQ(v.ean, "0000000000123");
    EXPECT_EQ(v.vat, "04");
    EXPECT_EQ(v.price, Currency::fromDouble(11));
    // An EAN with letters reads as thirteen zeros.
    r.ean = QStringLiteral("80000000000AB");
    EXPECT_EQ(travarValues(line(r)).ean, "0000000000000");
    // A short record has no price, cost, pack, group or department.
    r.length = kTravarShortLength;
    const QString shortRecord = line(r);
    const TravarValues s = travarValues(shortRecord);
    EXPECT_FALSE(s.price);
    EXPECT_FALSE(s.cost);
    // Each of these columns lies past the short record's end, so each reads as an empty text.
    for (Travar f : {Travar::PublicPrice, Travar::Cost, Travar::Pack, Travar::Group, Travar::Department})
        EXPECT_EQ(travarField(shortRecord, f), "");
}

TEST_F(VariationReview, TheStorePriceGivesTheOldPriceCostChangeAndMargins)
{
    storePrice(QStringLiteral("8000000000010"), 500, 10.0, 800);
    // With "N" only changed prices are saved; the file's 11,00 differs from the store's 10,00, so
    // the row is kept.
    const ReviewResult r = run({line(Rec{})}, QStringLiteral("N"));
    EXPECT_EQ(r.saved, 1);
    EXPECT_EQ(r.counter, 5000);
    // Worked values: przart 800/100 = 8. perc = 100 × (11 − 10) / 10 = 10. margv on the old price
    // = 100 × (10 − 8) / 10 = 20. margn on the new price = 100 × (11 − 8) / 11 = 27.2727, which
    // rounds to 27.27.
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "przart"), 8.0);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "przvec"), 10.0);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "perc"), 10.0);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "margv"), 20.0);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "margn"), 27.27);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "sel"), "X");
    struct Case {
        const char *field;
        QVariant expected;
    };
    // The description is padded to 30 characters, and the group's name is cut to its first 20. The
    // variation "01" gives codvar 1, pack "00006" gives 6.0, and size "000500" gives 500.
    const Case cases[] = {{"codart", 42}, {"ivart", "22"}, {"imbart", 6.0}, {"desart", QStringLiteral("ACQUA MINERALE").leftJustified(30)},
                          {"desgru", "BEVANDE GASSATE E NO"}, {"tipges", "M"}, {"tipart", 1.0}, {"colli", QVariant()},
                          {"umart", "PZ"}, {"codrep", 3}, {"pezzatura", 500}, {"przpub", 11.0}, {"codvar", 1},
                          {"codgru", 12}};
    for (const Case &c : cases)
        EXPECT_EQ(row(QStringLiteral("8000000000010"), c.field), c.expected) << c.field;
    // A finished import deletes the file.
    EXPECT_FALSE(fileThere());
}

TEST_F(VariationReview, ChangeAndMarginsAreRoundedOnceFromTheExactQuotient)
{
    struct Case {
        const char *what;
        double oldPrice;
        double cosiva; // in hundredths
        const char *newPrice;
        double perc, margv, margn;
    };
    // Traced: 100 × (1,11 − 0,50) / 1,11 = 54,954… gives 54,95. 100 × (2,06 − 1,83) / 2,06 =
    // 11,165… gives 11,17. 100 × (2,03 − 1,00) / 2,03 = 50,738… gives margn 50,74.
    const Case cases[] = {
        // 54,954954...: through four decimals it was the half 54,9550 and went to 54,96.
        {"margins just below a half", 1.11, 50, "00000111", 0, 54.95, 54.95},
        // 11,165048...: through four decimals it was the half 11,1650 and went to 11,16.
        {"margins just above a half", 2.06, 183, "00000206", 0, 11.17, 11.17},
        // 1,5 exactly: 100 x (2,03 - 2) / 2 in floating point is 1,4999... and went to 1.
        {"change of exactly a half", 2.0, 100, "00000203", 2, 50.0, 50.74},
    };
    QStringList lines;
    int code = 500;
    for (const Case &c : cases) {
        Rec r;
        // code % 100 gives the two last digits, so the EANs are 8000000000100, …101 and …102.
        r.ean = QStringLiteral("80000000001%1").arg(code % 100, 2, 10, QLatin1Char('0'));
        r.price = QLatin1String(c.newPrice);
        storePrice(r.ean, code++, c.oldPrice, c.cosiva);
        lines << line(r);
    }
    // Run with the default "S", so the first two rows are kept even though their price did not
    // change.
    run(lines);
    code = 500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString ean = QStringLiteral("80000000001%1").arg(code++ % 100, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(row(ean, "perc"), c.perc);
        EXPECT_EQ(row(ean, "margv"), c.margv);
        EXPECT_EQ(row(ean, "margn"), c.margn);
    }
}

TEST_F(VariationReview, TheSaveRuleAndUnknownArticles)
{
    // The file's default price 11,00 equals this store price, so "N" leaves this record out.
    storePrice(QStringLiteral("8000000000020"), 600, 11.0, 800); // already at the new price
    struct Case {
        const char *flgtut;
        QStringList saved;
    };
    Rec unknown;
    Rec same;
    same.ean = QStringLiteral("8000000000020");
    Rec noCost;
    noCost.ean = QStringLiteral("8000000000030");
    noCost.cost = QStringLiteral("00000000");
    Rec noPrice;
    noPrice.ean = QStringLiteral("8000000000040");
    noPrice.length = kTravarShortLength;
    // With "N", the unknown article and the one without cost are saved, while the unchanged one
    // and the short one are not; "S" saves all four. The "S" run finds only its own four rows, so
    // each import replaces the earlier rows.
    const Case cases[] = {
        {"N", {"8000000000010", "8000000000030"}},
        {"S", {"8000000000010", "8000000000020", "8000000000030", "8000000000040"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flgtut);
        run({line(unknown), line(same), line(noCost), line(noPrice)}, QLatin1String(c.flgtut));
        QStringList saved;
        const db::DataSource all = db::openSource(kDb, QStringLiteral("SELECT * FROM variazioni ORDER BY ea1art"));
        for (int i = 0; i < all.rowCount(); ++i)
            saved << all.value(i, QStringLiteral("ea1art")).toString();
        EXPECT_EQ(saved, c.saved);
        // The window's boxes show the last record: a short one has no cost to show.
        EXPECT_EQ(m_last.ean, QStringLiteral("8000000000040"));
        EXPECT_TRUE(m_last.cost.isEmpty()) << m_last.cost.toStdString();
    }
    // An article unknown to the store gets old price and margins 0 and a null change.
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "przvec"), 0.0);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "margv"), 0.0);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "margn"), 0.0);
    EXPECT_FALSE(row(QStringLiteral("8000000000010"), "perc").isValid());
    // A zero cost, or a short record's missing cost, is written as 0,01.
    EXPECT_EQ(row(QStringLiteral("8000000000030"), "przart"), 0.01);
    EXPECT_EQ(row(QStringLiteral("8000000000040"), "przpub"), 0.0);
    EXPECT_FALSE(row(QStringLiteral("8000000000040"), "imbart").isValid());
    EXPECT_EQ(row(QStringLiteral("8000000000040"), "przart"), 0.01);
}

TEST_F(VariationReview, GroupsGiveTheDepartment)
{
    // Group 13 has department 0, and group 14 has no department at all.
    brex::test::addRow(kDb, QStringLiteral("gruppi"), {{"codice", 13}, {"descrizione", "PASTA"}, {"reparto", 0}});
    brex::test::addRow(kDb, QStringLiteral("gruppi"), {{"codice", 14}, {"descrizione", "RISO"}});
    struct Case {
        const char *group;
        int department;
        const char *description;
    };
    // Expected: an unknown group (99), a group with department 0, and a group without a department
    // all give department 1. Groups 99 and 14 also give the description "."; group 13 keeps
    // "PASTA".
    const Case cases[] = {
        {"000000000099", 1, "."}, {"000000000013", 1, "PASTA"}, {"000000000014", 1, "."}, {"000000000012", 3, "BEVANDE GASSATE E NO"},
    };
    QStringList lines;
    int i = 0;
    for (const Case &c : cases) {
        Rec r;
        r.group = QLatin1String(c.group);
        // EANs 8000000000010 to 8000000000013, one per case.
        r.ean = QStringLiteral("800000000001%1").arg(i++);
        lines << line(r);
    }
    run(lines);
    i = 0;
    for (const Case &c : cases) {
        const QString ean = QStringLiteral("800000000001%1").arg(i++);
        EXPECT_EQ(row(ean, "codrep"), c.department) << c.group;
        EXPECT_EQ(row(ean, "desgru"), c.description) << c.group;
    }
}

TEST_F(VariationReview, RecordsOfOneEan)
{
    storePrice(QStringLiteral("8000000000020"), 600, 11.0, 800);
    Rec first;
    Rec second;
    second.description = QStringLiteral("ACQUA FRIZZANTE");
    Rec notSaved; // at the store's price: not kept with "Solo Articoli Variati"
    notSaved.ean = QStringLiteral("8000000000020");
    Rec after = notSaved;
    after.price = QStringLiteral("00001200");
    Rec deleting;
    deleting.ean = QStringLiteral("8000000000030");
    deleting.variation = QStringLiteral("10");
    Rec deletingAgain = deleting;
    deletingAgain.variation = QStringLiteral("15");
    deletingAgain.description = QStringLiteral("ALTRO");
    // Expected: one row per EAN, 3 in all. The later description replaces the earlier for
    // 8000000000010. The unchanged 8000000000020 record is skipped, and the later 12,00 is saved.
    // For 8000000000030 the first record (variation 10) stays, and the one with variation 15 does
    // not replace it.
    run({line(first), line(second), line(notSaved), line(after), line(deleting), line(deletingAgain)},
        QStringLiteral("N"));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(row(QStringLiteral("8000000000010"), "desart").toString().trimmed(), "ACQUA FRIZZANTE");
    EXPECT_EQ(row(QStringLiteral("8000000000020"), "przpub"), 12.0);
    EXPECT_EQ(row(QStringLiteral("8000000000030"), "codvar"), 10);
    EXPECT_EQ(row(QStringLiteral("8000000000030"), "desart").toString().trimmed(), "ACQUA MINERALE");
}

TEST_F(VariationReview, FailuresKeepTheOldRowsAndTheFile)
{
    brex::test::addRow(kDb, QStringLiteral("variazioni"), {{"codart", 1}, {"ea1art", "8000000000001"}, {"sel", "X"}});
    // The second progress step throws, after the first record was handled.
    m_failAt = 2;
    EXPECT_THROW(run({line(Rec{}), line(Rec{})}), db::DbError);
    // The earlier row is still the only one: the failed import neither removes it nor keeps its
    // own writes.
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(fileThere());

    m_failAt = 0;
    // Without the store database the import is refused before it changes rows or deletes the file.
    QFile::remove(hostPath(QStringLiteral("c/merca/dati.mdb")));
    const ReviewResult r = run({line(Rec{})});
    EXPECT_EQ(r.refusal, "Archivio Merca non esiste");
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(fileThere());
}

// Drives the lis06a window: it writes the file, fills the boxes, and presses the start button.
class Lis06aVariations : public VariationReview {
protected:
    void importa(const QStringList &lines, bool tutti = false)
    {
        putFile(QStringLiteral("vara01.txt"), crlf(lines));
        QWidget *w = windows().open(QStringLiteral("lis06a"));
        ASSERT_NE(w, nullptr);
        child<QLineEdit>(w, "numfatw")->setText(QStringLiteral("vara01.txt"));
        child<QRadioButton>(w, "tpr")->setChecked(true);
        // Choosing tuttiA sets flgtut to "S", as the cost test checks.
        if (tutti)
            child<QRadioButton>(w, "tuttiA")->click();
        // A QPointer goes null if the window is destroyed, so the counter box is not left
        // dangling.
        m_counter = child<QLineEdit>(w, "artw");
        child<QPushButton>(w, "Command4")->click();
        // Lets the queued events run, so the import's end and the windows it opens are done before
        // the checks.
        settle();
    }
    QPointer<QLineEdit> m_counter;
};

TEST_F(Lis06aVariations, TheEndDeletesTheFileSaysSoAndOpensTheBrowser)
{
    mod().parneg.lisatt = QStringLiteral("01");
    mod().parneg.gesatt = QStringLiteral("M");
    // A line of no record length gives an empty import, which still deletes the file, reports the
    // end and opens an empty browser.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        messages().clear();
        windows().reset();
        importa(empty ? QStringList{QStringLiteral("RIGA CORTA")} : QStringList{line(Rec{})});
        EXPECT_EQ(rows(), empty ? 0 : 1);
        EXPECT_FALSE(fileThere());
        ASSERT_EQ(messages().texts(), QStringList{"Elaborazione terminata"});
        EXPECT_EQ(messages().records().first().icon, platform::MsgIcon::None);
        // The end closes lis06a and opens art08, whose flex1 table lists the imported rows.
        EXPECT_FALSE(windows().isOpen(QStringLiteral("lis06a")));
        QWidget *browser = windows().find(QStringLiteral("art08"));
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->findChild<QTableView *>(QStringLiteral("flex1"))->model()->rowCount(), empty ? 0 : 1);
    }
}

TEST_F(Lis06aVariations, TheCostIsInCurrencyUnitsInBothDatabasesAfterTheApply)
{
    mod().parneg.lisatt = QStringLiteral("01");
    mod().parneg.gesatt = QStringLiteral("M");
    storePrice(QStringLiteral("8000000000010"), 500, 10.0, 800); // cosiva is kept in hundredths
    brex::test::addRow(kStoreDb, QStringLiteral("codean"), {{"eanare", "8000000000020"}, {"codare", 600}});
    struct Case {
        const char *what;
        int code;
        const char *ean;
        const char *fileCost; // in hundredths
        double cost;
    };
    // A store article takes its cosiva, 800 hundredths giving 8,00, over the file's 7,50. An EAN
    // in codean without a listi01 row, or unknown to the store, takes the file's cost.
    const Case cases[] = {
        {"known to the store: its cosiva", 41, "8000000000010", "00000750", 8.0},
        {"in the store's codean without an article row", 42, "8000000000020", "00000750", 7.5},
        {"unknown to the store", 43, "8000000000030", "00001999", 19.99},
    };
    QStringList lines;
    for (const Case &c : cases) {
        Rec r;
        r.code = QStringLiteral("%1").arg(c.code, 14, 10, QLatin1Char('0'));
        r.ean = QLatin1String(c.ean);
        r.cost = QLatin1String(c.fileCost);
        lines << line(r);
    }
    importa(lines, true);
    EXPECT_EQ(mod().flgtut, "S");
    for (const Case &c : cases)
        EXPECT_EQ(row(QLatin1String(c.ean), "przart"), c.cost) << c.what;

    QWidget *browser = windows().find(QStringLiteral("art08"));
    ASSERT_NE(browser, nullptr);
    // Command4 of the browser applies the rows to articolo, which must carry the same costs.
    child<QPushButton>(browser, "Command4")->click();
    settle();
    for (const Case &c : cases)
        EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(c.code),
                        QStringLiteral("przart")),
                  c.cost)
            << c.what;
    // The article new to the store program: its supplier line and its article row carry the cost.
    const QVariant created = value(kStoreDb, QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000030'"),
                                   QStringLiteral("codare"));
    // The new store article gets code 501, one past the 500 the store already held.
    ASSERT_EQ(created, 501);
    const QString supplierLine = QStringLiteral("SELECT * FROM listi02 WHERE codart = 501");
    const QString storeArticle = QStringLiteral("SELECT * FROM listi01 WHERE codart = 501");
    for (const char *column : {"cobart", "cofart"}) {
        EXPECT_EQ(value(kStoreDb, supplierLine, QLatin1String(column)), 19.99) << column;
        EXPECT_EQ(value(kStoreDb, storeArticle, QLatin1String(column)), 19.99) << column;
    }
    // Only 500 and the new 501 are in listi01; the codean-only 600 got no article row.
    EXPECT_EQ(count(kStoreDb, QStringLiteral("SELECT * FROM listi01")), 2);
}

// A missing store database gives a critical message and keeps the file, lis06a and no browser.
TEST_F(Lis06aVariations, AMissingStoreDatabaseChangesNothing)
{
    QFile::remove(hostPath(QStringLiteral("c/merca/dati.mdb")));
    importa({line(Rec{})});
    EXPECT_EQ(messages().texts(), QStringList{"Archivio Merca non esiste"});
    EXPECT_EQ(messages().records().first().icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(fileThere());
    EXPECT_TRUE(windows().isOpen(QStringLiteral("lis06a")));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art08")));
}

} // namespace
} // namespace brex::distribution
