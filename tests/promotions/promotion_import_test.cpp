/*
 * Tests elabora, which imports promotion lines and shop participations from two files into locte
 * promotion heads, locmo lines, articolo articles and codean EAN rows. The fixture's run writes
 * both files from Promo values and participation strings, then imports them with a callback that
 * can collect progress values. Missing files leave the tables as they were, while an empty pair of
 * files empties the promotions. Further tests check filtering by the shop's participations, line
 * numbering within each promotion, article and EAN creation, stored line columns and mod() state,
 * and skipped lines. The last test checks that a failing line leaves every table as it was.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/dbtypes.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "promotions/promotion_import.h"
#include "promotions/promotion_records.h"
#include "promotions_fixture.h"

namespace brex::promotions::test {

using brex::test::addRow;
using brex::test::execRaw;
using platform::MsgIcon;

namespace {

// Shown when either file is missing; the import then does not run.
const QString kMissing =
    QStringLiteral("ATTENZIONE !!! Le offerte non sono state scaricate.Occorre prima scaricare le offerte dal sito");

} // namespace

class PromotionImport : public PromotionsTest {
protected:
    PromotionImportResult run(const QList<Promo> &lines, const QStringList &participations,
                              QList<int> *progress = nullptr)
    {
        // Both files are rewritten before each import. With a null progress list the callback
        // drops the values.
        writePromotions(lines, participations);
        return elabora(promotionWindowFiles(), kDb, [progress](int v) {
            if (progress)
                progress->append(v);
        });
    }
    static QVariant line(int number, int bns, const QString &field)
    {
        // When no row matches, value gives an invalid QVariant; the tests use isValid to tell
        // whether a line or article exists.
        return value(QStringLiteral("SELECT * FROM locmo WHERE bnumer = %1 and bns = %2").arg(number).arg(bns), field);
    }
    static QVariant article(int code, const QString &field)
    {
        return value(QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(code), field);
    }
};

TEST_F(PromotionImport, MissingFilesChangeNothingAndAnEmptyFileEmptiesThePromotions)
{
    // One 2023 promotion with one line, used to see whether the import keeps or drops the old
    // rows.
    addRow(kDb, QStringLiteral("locte"), {{"anno", 2023}, {"numero", 7}, {"codutente", 1}});
    addRow(kDb, QStringLiteral("locmo"), {{"bannoc", 2023}, {"bnumer", 7}, {"bns", 1}});
    // Each pass leaves only one of the two files, written empty, which is enough to stop the
    // import.
    for (const char *present : {"abiprofolta.txt", "promofolta.txt"}) {
        SCOPED_TRACE(present);
        QFile::remove(hostPath(QStringLiteral("c/Brex/promofolta.txt")));
        QFile::remove(hostPath(QStringLiteral("c/Brex/abiprofolta.txt")));
        writeHostFile(QStringLiteral("c/Brex/") + QLatin1String(present), "");
        messages().clear();
        const PromotionImportResult r = elabora(promotionWindowFiles(), kDb);
        EXPECT_FALSE(r.ran);
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().first().text, kMissing);
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        EXPECT_TRUE(messages().records().first().title.isEmpty());
        // Nothing was imported or deleted.
        EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 1);
    }
    messages().clear();
    QList<int> progress;
    // Both files are present but empty: the import runs, deletes the old promotions, reports
    // nothing and never calls the progress callback.
    const PromotionImportResult r = run({}, {}, &progress);
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(messages().texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 0);
    EXPECT_TRUE(progress.isEmpty());
}

TEST_F(PromotionImport, OnlyThePromotionsTheShopTakesPartInAreTaken)
{
    // The store record gives shop code 1234, which the result reports.
    addStoreRecord(QStringLiteral("1234"));
    struct Case {
        int number;
        const char *participation; // the traabi line, or "" for none
        bool taken;
    };
    const Case cases[] = {
        {29, "2024000290012 4N", false}, // "0012 4" is not the shop's code
        {28, "2024000280012340", false}, // flag other than S
        {29, "202400029001234N", false},
        {30, "202400030001234N", true},
        {5, "202400005001234S", true},
        {6, "202400006  1234S", true},
        {7, "", false},
        {8, "202300008001234S", false}, // another year
    };
    QList<Promo> lines;
    QStringList participations;
    // Each case adds one promotion line with its number. A participation line is written only for
    // a non-empty string, so promotion 7 has none.
    for (const Case &c : cases) {
        Promo p;
        p.number = c.number;
        p.ean = kNoEanText;
        lines << p;
        if (*c.participation)
            participations << QLatin1String(c.participation);
    }
    const PromotionImportResult r = run(lines, participations);
    EXPECT_EQ(r.shopCode, 1234);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        // Promotion 29 occurs twice, so both of its lines must be left out. A promotion that is
        // taken has exactly one head and one line.
        EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo WHERE bnumer = %1").arg(c.number)), c.taken ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte WHERE numero = %1").arg(c.number)), c.taken ? 1 : 0);
    }

    // Without a store record every line is taken.
    execRaw(kDb, QStringLiteral("DELETE FROM clienti"));
    const PromotionImportResult all = run(lines, {});
    EXPECT_EQ(all.shopCode, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), int(std::size(cases)));
}

TEST_F(PromotionImport, LinesAreNumberedWithinTheirPromotion)
{
    const auto promo = [](int number) {
        Promo p;
        p.number = number;
        p.ean = kNoEanText;
        return p;
    };
    // Three lines of 40 and two of 41 give bns 1 to 3 and 1 to 2, with one head per promotion.
    run({promo(40), promo(40), promo(40), promo(41), promo(41)}, {});
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 2);
    for (int bns : {1, 2, 3})
        EXPECT_TRUE(line(40, bns, QStringLiteral("bns")).isValid()) << bns;
    for (int bns : {1, 2})
        EXPECT_TRUE(line(41, bns, QStringLiteral("bns")).isValid()) << bns;

    // A promotion whose lines are apart in the file goes on from its own last line.
    const PromotionImportResult r = run({promo(40), promo(40), promo(41), promo(40)}, {});
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo WHERE bnumer = 40")), 3);
    EXPECT_TRUE(line(40, 3, QStringLiteral("bns")).isValid());
    EXPECT_TRUE(line(41, 1, QStringLiteral("bns")).isValid());
}

TEST_F(PromotionImport, EanAndArticleCases)
{
    // Article 500 already exists with offer price 9. Article 600 exists, but its EAN is mapped to
    // article 999, not to 600.
    addRow(kDb, QStringLiteral("articolo"),
           {{"codart", 500}, {"desart", "GIA' PRESENTE"}, {"imbart", 24}, {"umart", "PZ"}, {"przoff", 9}});
    addRow(kDb, QStringLiteral("articolo"),
           {{"codart", 600}, {"desart", "CON EAN NOTO"}, {"imbart", 6}, {"umart", "BS"}});
    addRow(kDb, QStringLiteral("codean"), {{"codare", 999}, {"eanare", "8000000000600"}});

    Promo fresh; // new EAN, new code
    fresh.code = QStringLiteral("000000400");
    fresh.ean = QStringLiteral("8000000000400");
    fresh.delivery = QStringLiteral("Rifatturazione ");
    Promo newEanOldArticle;
    newEanOldArticle.code = QStringLiteral("000000500");
    newEanOldArticle.ean = QStringLiteral("8000000000500");
    Promo knownEan;
    knownEan.code = QStringLiteral("000000600");
    knownEan.ean = QStringLiteral("8000000000600");
    Promo noEan;
    noEan.code = QStringLiteral("000000700");
    noEan.ean = kNoEanText;
    for (Promo *p : {&fresh, &newEanOldArticle, &knownEan, &noEan})
        p->number = 30;

    run({fresh, newEanOldArticle, knownEan, noEan}, {});
    // New EAN and new code.
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000400'"), QStringLiteral("statoe")),
              QVariant(QStringLiteral("PROM")));
    // The code "000000400" is read as the number 400, which becomes both the EAN's article and the
    // new article's codart.
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000400'"), QStringLiteral("codare")),
              QVariant(400));
    struct Column {
        const char *name;
        QVariant expected;
    };
    const Column columns[] = {
        {"stato", "PROM"}, {"desart", QStringLiteral("BISCOTTI IN OFFERTA").leftJustified(30)}, {"umart", "CT"}, {"imbart", 12},
        {"ivart", 22}, {"przart", 1.5}, {"ea1art", "8000000000400"}, {"fl3art", "Si"}, {"desgru", "PROMOZIONI"},
        {"dessot", "ARTICOLI IN PROMOZ."}, {"desfor", ".."}, {"przoff", 1.5}, {"fl1art", 1}, {"tipges", "D"},
        {"tipart", "S"},
    };
    // Each column of the new article 400 is checked against its expected value; the delivery text
    // "Rifatturazione " gives tipges D.
    for (const Column &c : columns) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(article(400, QLatin1String(c.name)), c.expected);
    }
    // The new article's two dates are the promotion's start and end.
    EXPECT_EQ(db::displayText(article(400, QStringLiteral("data1"))), QStringLiteral("01/04/2024"));
    EXPECT_EQ(db::displayText(article(400, QStringLiteral("data2"))), QStringLiteral("15/04/2024"));
    EXPECT_TRUE(db::isNull(article(400, QStringLiteral("colli"))));
    // A line that brought a new EAN is marked in dsccolore.
    EXPECT_EQ(line(30, 1, QStringLiteral("dsccolore")), QVariant(QStringLiteral("* NUOVO EAN *")));

    // New EAN of an existing article: a new EAN row, the article unchanged.
    EXPECT_TRUE(value(QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000500'"), QStringLiteral("codare")).isValid());
    EXPECT_EQ(article(500, QStringLiteral("przoff")), QVariant(9));
    EXPECT_EQ(line(30, 2, QStringLiteral("imballo")), QVariant(12));

    // Known EAN: the article of the line's code gets the offer and lends pack and unit to the line.
    EXPECT_EQ(article(600, QStringLiteral("przoff")), QVariant(1.5));
    EXPECT_EQ(article(600, QStringLiteral("fl1art")), QVariant(1));
    EXPECT_EQ(db::displayText(article(600, QStringLiteral("data1"))), QStringLiteral("01/04/2024"));
    EXPECT_EQ(line(30, 3, QStringLiteral("imballo")), QVariant(6));
    EXPECT_EQ(line(30, 3, QStringLiteral("unitam")), QVariant(QStringLiteral("BS")));
    // The known-EAN line has no mark, and article 999, which that EAN points to, is not created.
    EXPECT_EQ(line(30, 3, QStringLiteral("dsccolore")), QVariant(QString()));
    EXPECT_FALSE(article(999, QStringLiteral("codart")).isValid());

    // No EAN: only the line.
    EXPECT_FALSE(article(700, QStringLiteral("codart")).isValid());
    // codean holds the seeded row plus the two new EANs, for 400 and 500.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM codean")), 3);
    EXPECT_EQ(line(30, 4, QStringLiteral("eanrig")), QVariant(kNoEanText));

    // Another delivery text makes a warehouse article.
    Promo warehouse = fresh;
    warehouse.code = QStringLiteral("000000401");
    warehouse.ean = QStringLiteral("8000000000401");
    warehouse.delivery = QStringLiteral("Consegna CEDI");
    run({warehouse}, {});
    EXPECT_EQ(article(401, QStringLiteral("tipges")), QVariant(QStringLiteral("M")));
}

TEST_F(PromotionImport, LineColumnsDatesAndMargins)
{
    // These mod() values are set beforehand so the checks show which ones the import overwrites:
    // ricsed and codcli change, ordatt stays.
    mod().parneg.ricsed = 0;
    mod().ordatt.numatt = 77;
    mod().ordatt.numrig = 5;
    mod().parneg.codcli = 9;
    Promo p;
    p.code = QStringLiteral("000012345");
    p.ean = kNoEanText;
    p.start = QStringLiteral("31/02/24"); // not a date
    // "123" sits at characters 18 to 20 of the long description and comes back as codrep 123.
    p.longDescription = QString(17, u'x') + QStringLiteral("123") + QStringLiteral(" descrizione lunga");
    Promo free = p;
    // A zero public price gives the line a margin of 0.
    free.publicPrice = QStringLiteral("000000000");
    free.delivery.clear(); // the line ends before the delivery text
    QList<int> progress;
    run({p, free, p}, {}, &progress);
    // The three lines report 6667, then 13334, then 0.
    EXPECT_EQ(progress, (QList<int>{6667, 13334, 0}));

    EXPECT_EQ(line(30, 1, QStringLiteral("codafo")), QVariant(QStringLiteral("000012345")));
    // The code text is kept as written in codafo and read as the number 12345 for articoli.
    EXPECT_EQ(line(30, 1, QStringLiteral("articoli")), QVariant(12345));
    EXPECT_EQ(line(30, 1, QStringLiteral("costof")), QVariant(1.5));
    EXPECT_EQ(line(30, 1, QStringLiteral("przpub")), QVariant(2.99));
    EXPECT_EQ(line(30, 1, QStringLiteral("przpro")), QVariant(2.99));
    // 100 x (2.99 - 1.83) / 2.99 = 38.7959...
    EXPECT_EQ(line(30, 1, QStringLiteral("marg")), QVariant(38.8));
    EXPECT_EQ(line(30, 2, QStringLiteral("marg")), QVariant(0));
    EXPECT_EQ(line(30, 1, QStringLiteral("codrep")), QVariant(123));
    EXPECT_EQ(line(30, 2, QStringLiteral("taglia")), QVariant(QStringLiteral(".")));
    EXPECT_EQ(line(30, 1, QStringLiteral("descrizione")).toString().size(), 35);
    EXPECT_EQ(line(30, 1, QStringLiteral("ric")), QVariant(25));
    EXPECT_EQ(line(30, 1, QStringLiteral("tipmov")), QVariant(QStringLiteral("AR")));
    EXPECT_EQ(line(30, 1, QStringLiteral("bflag2")), QVariant(QStringLiteral(".")));
    EXPECT_EQ(line(30, 1, QStringLiteral("bdator")), QVariant(QStringLiteral("15/03/24")));
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM locte"), QStringLiteral("tipo")), QVariant(QStringLiteral("L")));
    // The first 45 of the 50 characters of the promotion description.
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM locte"), QStringLiteral("dsccliente")).toString(),
              QStringLiteral("VOLANTINO DI PRIMAVERA").leftJustified(45));
    // The start "31/02/24" is not a date, so promatt's start stays null while its end is still set
    // from the file.
    EXPECT_FALSE(mod().promatt.datsoi.isValid()); // the zero date
    EXPECT_EQ(mod().promatt.datsof, QDate(2024, 4, 15));
    EXPECT_EQ(mod().promatt.numatt, 30);
    EXPECT_EQ(mod().promatt.annpro, 2024);
    EXPECT_EQ(mod().promatt.tippro, 1);
    // ricsed goes from 0 to 25 and codcli from 9 to 1.
    EXPECT_EQ(mod().parneg.ricsed, 25);
    EXPECT_EQ(mod().parneg.codcli, 1);
    EXPECT_EQ(mod().ordatt.numatt, 77);
    EXPECT_EQ(mod().ordatt.numrig, 5);

    // A new article of a line without a valid start date gets the zero date.
    Promo added = p;
    added.ean = QStringLiteral("8000000000999");
    run({added}, {});
    // The zero date displays as "00:00:00".
    EXPECT_EQ(db::displayText(article(12345, QStringLiteral("data1"))), QStringLiteral("00:00:00"));
}

TEST_F(PromotionImport, LinesWhoseCodeOrPricesAreNotNumbersAreSkippedAndCounted)
{
    Promo good;
    good.ean = kNoEanText;
    Promo badCode = good;
    // A code with a letter and a blank cost cause a skip; an unreadable pack does not.
    badCode.code = QStringLiteral("00012A345");
    Promo badCost = good;
    badCost.cost = QStringLiteral("         ");
    Promo badPack = good;
    badPack.pack = QStringLiteral("XX  ");
    const PromotionImportResult r = run({good, badCode, badCost, badPack}, {});
    // good and badPack are imported and the other two are skipped. One information message reports
    // the count of 2.
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("Attenzione !!! Righe di promozione non importate (codice o prezzo non numerico): 2")});
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Information);
    EXPECT_TRUE(db::isNull(line(30, 2, QStringLiteral("imballo"))));
}

TEST_F(PromotionImport, AFailureOnALineLeavesTheOldPromotionsAndArticles)
{
    addRow(kDb, QStringLiteral("locte"), {{"anno", 2023}, {"numero", 7}, {"codutente", 1}});
    addRow(kDb, QStringLiteral("locmo"), {{"bannoc", 2023}, {"bnumer", 7}, {"bns", 1}});
    // The trigger aborts the insert of any locmo line with bns 3, which is the third line of this
    // import.
    execRaw(kDb, QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON locmo WHEN NEW.bns = 3 "
                                "BEGIN SELECT RAISE(ABORT, 'disco guasto'); END"));
    Promo p;
    p.ean = QStringLiteral("8000000000400");
    p.code = QStringLiteral("000000400");
    Promo q = p;
    q.ean = kNoEanText;
    writePromotions({p, q, q}, {});
    try {
        elabora(promotionWindowFiles(), kDb);
        // elabora must throw; getting here fails the test.
        FAIL() << "no failure";
    } catch (const db::DbError &e) {
        // The error names the failing line and carries the database's own text.
        EXPECT_TRUE(e.text().contains(QStringLiteral("Riga 3")));
        EXPECT_TRUE(e.text().contains(QStringLiteral("disco guasto")));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM articolo")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM codean")), 0);
}

} // namespace brex::promotions::test
