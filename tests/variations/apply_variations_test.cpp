// Applying the ticked variations: the own article and EAN tables, the store program's EAN and article prices
// in both modes, the articles created there, the end of "Aggiorna" in the browser, and failures that leave
// both databases as they were.

#include <QPushButton>

#include "core/db/open_source.h"
#include "core/platform/messages.h"
#include "orders/orders_fixture.h"
#include "variations/apply_variations.h"

namespace brex::variations {
namespace {

using namespace brex::orders::test;
using brex::test::addRow;
using brex::test::Fields;
using platform::windows;

// Path of the store program's database. SetUp copies it into perfil.permer so that the runs find
// it there.
const QString kStore = QStringLiteral("C:\\merca\\dati.mdb");

// A ticked variation with every column filled; `changes` replace or add fields.
void addVariation(int code, const QString &ean, const Fields &changes = {})
{
    // Defaults: a ticked (sel "X") variation in department 3, unit PZ, VAT 22, cost 1.5, public
    // price 2.44, group 12, subgroup 5, type 1.
    Fields fields = {{"sel", "X"},         {"codart", code},     {"desart", QStringLiteral("ARTICOLO %1").arg(code)},
                     {"umart", "PZ"},      {"imbart", 6},        {"ivart", "22"},
                     {"przart", 1.5},      {"przpub", 2.44},     {"codvar", 1},
                     {"codrep", 3},        {"pezzatura", 0},     {"ea1art", ean},
                     {"desgru", "BEVANDE"}, {"codgru", 12},      {"codsot", 5},
                     {"tipart", 1},        {"tipges", "M"}};
    for (const auto &change : changes) {
        // A change whose name matches a default replaces that value. Any other name is appended,
        // so for example {"sel", ""} unticks the variation.
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto &f) { return f.first == change.first; });
        if (it != fields.end())
            it->second = change.second;
        else
            fields.append(change);
    }
    addRow(kDb, QStringLiteral("variazioni"), fields);
}

class ApplyVariationsTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        mod().perfil.permer = kStore;
    }
    // Creates the store schema with user 1, whose codfor_affil 7 later reappears as forafi and
    // codfor, and department 3 "BEVANDE".
    void installStore()
    {
        brex::test::installStoreDatabase();
        addRow(kStore, QStringLiteral("utenti"), {{"codutente", 1}, {"codfor_affil", 7}});
        addRow(kStore, QStringLiteral("reparti"), {{"reparto", 3}, {"descrizione", "BEVANDE"}});
    }
    // Runs the apply on both databases with the date fixed at 2024-03-15, which reappears in
    // datagg and datreg. Each progress report is collected into m_progress, which is cleared
    // first.
    ApplyResult apply(const QString &flgtut = QStringLiteral("N"))
    {
        ApplyRun run;
        run.mainDb = kDb;
        run.storeDb = kStore;
        run.flgtut = flgtut;
        run.today = QDate(2024, 3, 15);
        m_progress.clear();
        run.progress = [this](int done, int all) { m_progress.append({done, all}); };
        return applyVariations(run, mod().promatt);
    }
    QList<QPair<int, int>> m_progress;
    // Returns an invalid QVariant when the own articolo table has no row for the code.
    static QVariant article(int code, const char *field)
    {
        return queryValue(QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(code), QLatin1String(field));
    }
    static int count(const QString &windowsPath, const QString &sql)
    {
        // Counts rows through the same opener the code under test uses, on either database.
        return db::openSource(windowsPath, sql).rowCount();
    }
    static QVariant store(const QString &sql, const char *field)
    {
        return brex::test::queryValue(kStore, sql, QLatin1String(field));
    }
    static QVariant storeEan(const QString &ean, const char *field)
    {
        return store(QStringLiteral("SELECT * FROM codean WHERE eanare = '%1'").arg(ean), field);
    }
    static QVariant storeArticle(int code, const char *field)
    {
        return store(QStringLiteral("SELECT * FROM listi01 WHERE codart = %1").arg(code), field);
    }
    static void addStoreEan(const QString &ean, int code, double price, double pieces = 1)
    {
        addRow(kStore, QStringLiteral("codean"),
               {{"eanare", ean}, {"codare", code}, {"prezzo", price}, {"pezzix", pieces}});
    }
    static void addStoreArticle(int code, const Fields &more = {})
    {
        // Each store article starts in department 1 "ALTRO" at 1.0, so a test can see which of
        // these columns the run overwrites.
        Fields f = {{"codart", code}, {"desart", "VECCHIO"}, {"przpub", 1.0}, {"codrep", 1}, {"desrep", "ALTRO"}};
        addRow(kStore, QStringLiteral("listi01"), f + more);
    }
};

// --- the own tables ------------------------------------------------------------------------------------------

TEST_F(ApplyVariationsTest, NewAndExistingArticlesGetTheVariationsColumns)
{
    addRow(kDb, QStringLiteral("articolo"),
           {{"codart", 20}, {"desart", "OLD"}, {"przart", 3.3}, {"colli", 5}, {"codgru", 44}, {"marchio", "S"}});
    // A 40-character description is cut to 30, "4" is stored as the number 4, and a cost of 0 is
    // written for the new article.
    addVariation(10, "8000000000010", {{"desart", QString(40, u'D')}, {"ivart", "4"}, {"przart", 0}});
    // Article 20 already exists with cost 3.3, so the zero cost here leaves 3.3 in place.
    addVariation(20, "8000000000020", {{"przart", 0}, {"umart", "CT"}, {"pezzatura", 750}});
    addVariation(30, "8000000000030", {{"przart", 1.25}});
    addVariation(40, "8000000000040", {{"sel", ""}}); // not ticked

    const ApplyResult r = apply();
    EXPECT_EQ(r.ticked, 3);
    // installStore was not called, so storePresent is false and only the own tables are written.
    EXPECT_FALSE(r.storePresent);
    // Progress starts at 0 of 3 and then moves on once per ticked variation.
    EXPECT_EQ(m_progress, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    struct Case {
        int code;
        const char *field;
        QVariant expected;
    };
    // colli ends up null for both the new article and the existing one, whose colli had been 5.
    const Case cases[] = {
        {10, "desart", QString(30, u'D')},
        {10, "ivart", 4},
        {10, "przart", 0.0},
        {10, "ea1art", "8000000000010"},
        {10, "imbart", 6.0},
        {10, "umart", "PZ"},
        {10, "tipges", "M"},
        {10, "tipart", "1"},
        {10, "desgru", "BEVANDE"},
        {10, "codrep", 3},
        {10, "przpub", 2.44},
        {10, "colli", QVariant()},
        {20, "przart", 3.3},   // a variation without cost keeps the stored one
        {20, "colli", QVariant()},
        {20, "desart", "ARTICOLO 20"},
        {20, "umart", "CT"},
        {20, "pezzatura", 750},
        {20, "codgru", 44},    // columns outside the variation stay
        {20, "marchio", "S"},
        {30, "przart", 1.25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(article(c.code, c.field), c.expected) << c.code << " " << c.field;
    EXPECT_FALSE(article(40, "codart").isValid());
    EXPECT_EQ(queryValue(QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000010'"), "codare"), 10);
    // One codean row is written for each ticked variation.
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM codean")), 3);
}

TEST_F(ApplyVariationsTest, ADeletingVariationRemovesTheOwnRowsAndLeavesTheStoreAlone)
{
    installStore();
    addStoreEan(QStringLiteral("8000000000010"), 500, 1.0);
    addStoreArticle(500);
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 10}, {"desart", "OLD"}});
    addRow(kDb, QStringLiteral("codean"), {{"codare", 10}, {"eanare", "8000000000010"}});
    // codvar 10 removes article 10 and its EAN. Article 11, with codvar 15, exists nowhere, and
    // its variation adds nothing.
    addVariation(10, "8000000000010", {{"codvar", 10}});
    addVariation(11, "8000000000011", {{"codvar", 15}}); // nothing of it anywhere
    const QString storeBefore = brex::test::databaseText(kStore);

    apply(QStringLiteral("S"));
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM articolo")), 0);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM codean")), 0);
    // The store already holds the same EAN on article 500 and is left byte for byte as it was.
    EXPECT_EQ(brex::test::databaseText(kStore), storeBefore);
}

TEST_F(ApplyVariationsTest, TheZeroEanWritesNoEanRowAnywhere)
{
    installStore();
    addVariation(10, "0000000000000");
    apply();
    // The thirteen-zero EAN stays on the own article, but neither database gets a codean row for
    // it; the store still gets its article row.
    EXPECT_EQ(article(10, "ea1art"), "0000000000000");
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM codean")), 0);
    EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM codean")), 0);
    EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM listi01")), 1);
}

// --- prices of known articles in the store program --------------------------------------------------------

TEST_F(ApplyVariationsTest, KnownEansGetTheNewPriceInEitherMode)
{
    struct Case {
        const char *flgtut;
        int department;
        bool samePriceRewritten;
        const char *codrep;
        const char *desrep;
    };
    // flgtut "N" or empty rewrites only EANs whose price changes, while "S" rewrites every EAN of
    // the article. Department 0 leaves the store's own department, and department 9 is written
    // with "." as its description.
    const Case cases[] = {
        {"N", 3, false, "3", "BEVANDE"},
        {"", 3, false, "3", "BEVANDE"},  // never set: only the changed ones
        {"S", 3, true, "3", "BEVANDE"},
        {"N", 0, false, "1", "ALTRO"},   // no department: the store keeps its own
        {"N", 9, false, "9", "."},       // a department the store does not know
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.flgtut) + " " + std::to_string(c.department));
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        installStore();
        // EAN 10 sells 6 pieces of article 500, so after the run prezzox is 2.44 × 6 = 14.64.
        addStoreEan(QStringLiteral("8000000000010"), 500, 2.0, 6);
        // EAN 11 already costs 2.44, so its flagean is set only when flgtut is "S".
        addStoreEan(QStringLiteral("8000000000011"), 500, 2.44, 1);
        // This EAN belongs to article 501 and keeps its 2.0.
        addStoreEan(QStringLiteral("8000000000099"), 501, 2.0, 1); // another article
        addStoreArticle(500);
        addVariation(42, "8000000000010", {{"codrep", c.department}});

        apply(QString::fromLatin1(c.flgtut));
        EXPECT_EQ(storeEan(QStringLiteral("8000000000010"), "prezzo"), 2.44);
        EXPECT_DOUBLE_EQ(storeEan(QStringLiteral("8000000000010"), "prezzox").toDouble(), 14.64);
        EXPECT_EQ(storeEan(QStringLiteral("8000000000010"), "flagean"), "S");
        // codafo takes the variation's code 42 as text.
        EXPECT_EQ(storeEan(QStringLiteral("8000000000010"), "codafo"), "42");
        EXPECT_EQ(storeEan(QStringLiteral("8000000000011"), "flagean"),
                  c.samePriceRewritten ? QVariant("S") : QVariant());
        EXPECT_EQ(storeEan(QStringLiteral("8000000000099"), "prezzo"), 2.0);
        // The store article takes the public price and today's date as datagg, and no new listi01
        // row is made.
        EXPECT_EQ(storeArticle(500, "przpub"), 2.44);
        EXPECT_EQ(db::displayText(storeArticle(500, "datagg")), "15/03/2024");
        EXPECT_EQ(db::displayText(storeArticle(500, "codrep")), c.codrep);
        EXPECT_EQ(storeArticle(500, "desrep"), c.desrep);
        EXPECT_EQ(storeArticle(500, "codafo"), "42");
        EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM listi01")), 1);
    }
}

TEST_F(ApplyVariationsTest, OnlyChangedModeWritesNothingWhenEveryPriceIsCurrent)
{
    installStore();
    addStoreEan(QStringLiteral("8000000000010"), 500, 2.44, 6);
    addStoreArticle(500);
    addVariation(42, "8000000000010");
    // Every price already matches, so in the default mode the store database text must come out
    // unchanged.
    const QString before = brex::test::databaseText(kStore);
    apply();
    EXPECT_EQ(brex::test::databaseText(kStore), before);
}

TEST_F(ApplyVariationsTest, AMissingStoreArticleRowIsNotCreated)
{
    installStore();
    addStoreEan(QStringLiteral("8000000000010"), 500, 2.0, 1);
    addVariation(42, "8000000000010");
    apply();
    EXPECT_EQ(storeEan(QStringLiteral("8000000000010"), "prezzo"), 2.44);
    // The EAN's price is updated, but article 500 is not created in listi01.
    EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM listi01")), 0);
}

// --- articles new to the store program ----------------------------------------------------------------------

TEST_F(ApplyVariationsTest, AnUnknownEanCreatesTheArticleWithItsSupplierLineListAndEan)
{
    installStore();
    // This supplier name is longer than 35 characters, so the cuts to 20 and 35 below can be seen.
    mod().promatt.fordes = QStringLiteral("FORNITORE DI PROVA CON UN NOME LUNGO");
    addVariation(42, "8000000000010", {{"desart", QString(40, u'A')}, {"ivart", "04"}, {"przpub", 2.08}});
    addVariation(43, "8000000000011", {{"tipart", 2}});

    const ApplyResult r = apply();
    EXPECT_EQ(r.created, 2);
    // forafi is read from the user row (7) and tippro ends at 1.
    EXPECT_EQ(mod().promatt.forafi, 7);
    EXPECT_EQ(mod().promatt.tippro, 1);
    // Code 1 on an empty table, then 2; one list header for both.
    EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM fistini")), 1);
    // The list code is forafi padded to six digits, and dsclistino keeps the first 20 characters
    // of the supplier name.
    EXPECT_EQ(store(QStringLiteral("SELECT * FROM fistini"), "codlis"), "000007");
    EXPECT_EQ(store(QStringLiteral("SELECT * FROM fistini"), "dsclistino"), "FORNITORE DI PROVA C");
    const QString line = QStringLiteral("SELECT * FROM listi02 WHERE codart = 1");
    // The supplier-side article code is the variation's code padded to nine digits, and cobart
    // takes the variation's cost of 1.5.
    EXPECT_EQ(store(line, "codafo"), "000000042");
    EXPECT_EQ(store(line, "codlis"), "000007");
    EXPECT_EQ(store(line, "desart"), QString(40, u'A'));
    EXPECT_EQ(store(line, "cobart"), 1.5);
    EXPECT_EQ(store(line, "umart"), "PZ");
    EXPECT_EQ(store(line, "desfor"), mod().promatt.fordes.str());
    EXPECT_EQ(store(line, "codfor"), 7);

    struct Case {
        const char *field;
        QVariant expected;
    };
    // In listi01 descas is cut to 30 characters, desart keeps all 40, and prztot and marg stay
    // null. colore is 1 for type 1, while article 2, whose type is 2, gets 5.
    const Case articleCases[] = {
        {"desart", QString(40, u'A')}, {"descas", QString(30, u'A')}, {"umart", "PZ"}, {"ivart", "04"},
        {"przart", 2.0}, {"przpub", 2.08}, {"cobart", 1.5}, {"codafo", "000000042"}, {"codfor", 7},
        {"dessot", "."}, {"codgru", 12}, {"codsot", 5}, {"annoco", 2024}, {"qgia", 0.0}, {"fl2art", " "},
        {"codrep", 3}, {"desrep", "BEVANDE"}, {"colore", 1}, {"tipart", 1}, {"prztot", QVariant()},
        {"marg", QVariant()},
    };
    for (const Case &c : articleCases)
        EXPECT_EQ(storeArticle(1, c.field), c.expected) << c.field;
    EXPECT_EQ(db::displayText(storeArticle(1, "datreg")), "15/03/2024");
    EXPECT_EQ(storeArticle(2, "colore"), 5);

    // codean cuts desart and desfor to 35 characters. The new EAN carries the public price in both
    // prezzo and prezzox, with one piece.
    const Case eanCases[] = {
        {"codare", 1}, {"desart", QString(35, u'A')}, {"desfor", mod().promatt.fordes.str().left(35)},
        {"codafo", "000000042"}, {"aggi", "A"}, {"pezzix", 1.0}, {"prezzo", 2.08}, {"prezzox", 2.08},
        {"neti", 1.0}, {"flagean", "S"},
    };
    for (const Case &c : eanCases)
        EXPECT_EQ(storeEan(QStringLiteral("8000000000010"), c.field), c.expected) << c.field;
    EXPECT_EQ(storeEan(QStringLiteral("8000000000011"), "codare"), 2);
}

TEST_F(ApplyVariationsTest, NewArticleCodesAndUnits)
{
    struct Case {
        const char *what;
        int highest;          // 0: listi01 empty
        int lineCode;         // -1: no supplier line
        const char *unit;
        int pezzatura;
        int expectedCode;
        const char *umart;
        QVariant prztot;
        int articleRows;
        double przpub = 2.4;
    };
    // A new code is the highest plus 1, unless a supplier line for codafo "000000042 " on list
    // 000007 already names a nonzero code, which is then reused. CT (factor 1, no reference unit)
    // gives prztot 2.4/12 = 0.2. GR (factor 1000, reference KG) gives umart KG and 2.4/500×1000 =
    // 4.8. An unknown unit falls back to PZ with no prztot.
    const Case cases[] = {
        {"next after 250", 250, -1, "PZ", 0, 251, "PZ", QVariant(), 2},
        {"line with its code", 250, 77, "PZ", 0, 77, "PZ", QVariant(), 2},
        {"line with code 0", 250, 0, "PZ", 0, 251, "PZ", QVariant(), 2},
        {"carton", 0, -1, "CT", 12, 1, "PZ", 0.2, 1},
        {"unit with factor", 0, -1, "GR", 500, 1, "KG", 4.8, 1},
        {"unknown unit", 0, -1, "XX", 500, 1, "PZ", QVariant(), 1},
        // 11,16504854...: rounded once, not through 11,1650 to the even 11,16.
        {"just above a half cent", 0, -1, "GR", 103, 1, "KG", 11.17, 1, 1.15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        installStore();
        // Unit table rows give each unit a factor and a reference unit; the unit cases use them to
        // derive umart and prztot.
        addRow(kStore, QStringLiteral("unitam"), {{"coduni", "CT"}, {"fatxmul", 1}, {"umrife", ""}});
        addRow(kStore, QStringLiteral("unitam"), {{"coduni", "GR"}, {"fatxmul", 1000}, {"umrife", "KG"}});
        if (c.highest)
            addStoreArticle(c.highest);
        if (c.lineCode >= 0) {
            addRow(kStore, QStringLiteral("listi02"),
                   {{"codafo", "000000042 "}, {"codlis", "000007"}, {"codart", c.lineCode}});
            if (c.lineCode == 77)
                addStoreArticle(77);
        }
        addVariation(42, "8000000000010", {{"umart", c.unit}, {"pezzatura", c.pezzatura}, {"przpub", c.przpub}});

        apply();
        EXPECT_EQ(storeEan(QStringLiteral("8000000000010"), "codare"), c.expectedCode);
        EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM listi01")), c.articleRows);
        // An existing supplier line is reused rather than added, so listi02 always ends with one
        // row.
        EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM listi02")), 1);
        EXPECT_EQ(storeArticle(c.expectedCode, "przpub"), c.przpub); // new, or given the price by the pass
        // Article 77 existed before the run, so its unit columns are not checked.
        if (c.lineCode != 77) {
            EXPECT_EQ(storeArticle(c.expectedCode, "umart"), c.umart);
            // umquaco keeps the unit exactly as the variation gave it.
            EXPECT_EQ(storeArticle(c.expectedCode, "umquaco"), c.unit);
            EXPECT_EQ(storeArticle(c.expectedCode, "prztot"), c.prztot);
        }
    }
}

TEST_F(ApplyVariationsTest, AnArticleThatCannotGetACodeCreatesNothing)
{
    installStore();
    // The highest code is -1, so the next code would be 0. The run refuses it, with a critical
    // message.
    addStoreArticle(-1);
    addVariation(42, "8000000000010");
    apply();
    EXPECT_EQ(messages().texts(), QStringList{zeroArticleCodeText()});
    EXPECT_EQ(messages().records().value(0).icon, platform::MsgIcon::Critical);
    EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM listi02")), 0);
    EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM fistini")), 0);
    EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM codean")), 0);
    EXPECT_EQ(article(42, "codart"), 42); // the own tables still take it
}

// --- the browser's "Aggiorna" ----------------------------------------------------------------------------------

class AggiornaTest : public ApplyVariationsTest {
protected:
    void SetUp() override
    {
        ApplyVariationsTest::SetUp();
        // Price list "01" and management type "M" are set for the art08 window.
        mod().parneg.lisatt = QStringLiteral("01");
        mod().parneg.gesatt = QStringLiteral("M");
    }
    void aggiorna()
    {
        // Opens the art08 browser, clicks Command4, and processes events so that the whole
        // "Aggiorna" has run before the checks.
        QWidget *w = windows().open(QStringLiteral("art08"));
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        settle();
    }
    static const inline QString kDone = QStringLiteral("Elaborazione terminata,Attendere l'apertura di Merca");
};

TEST_F(AggiornaTest, EndsWithTheMessageClosesAndStartsTheStoreProgram)
{
    struct Case {
        const char *what;
        bool store;
        bool ticked;
        bool program;
    };
    const Case cases[] = {
        {"store present", true, true, true},
        {"store absent", false, true, true},
        {"nothing ticked", true, false, true},
        {"program missing", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        // Each case begins without the store database and without the program, and adds only the
        // ones its flags ask for.
        QFile::remove(hostPath(QStringLiteral("c/merca/dati.mdb")));
        QFile::remove(hostPath(QStringLiteral("c/merca/merca.exe")));
        messages().clear();
        launches().clear();
        if (c.store)
            installStore();
        if (c.program)
            writeHostFile(QStringLiteral("c/merca/merca.exe"), "MZ");
        addVariation(42, "8000000000010", {{"sel", c.ticked ? "X" : ""}});

        aggiorna();
        EXPECT_EQ(article(42, "codart").isValid(), c.ticked);
        if (c.store) {
            EXPECT_EQ(count(kStore, QStringLiteral("SELECT * FROM codean")), c.ticked ? 1 : 0);
        }
        // In all four cases the browser closes and the first message is the information-icon
        // completion text; a missing program adds a second message.
        EXPECT_FALSE(windows().isOpen(QStringLiteral("art08")));
        QStringList expected{kDone};
        if (!c.program)
            expected << QStringLiteral("Il file c:\\merca\\merca.exe  non esiste !!!");
        EXPECT_EQ(messages().texts(), expected);
        EXPECT_EQ(messages().records().value(0).icon, platform::MsgIcon::Information);
        ASSERT_EQ(launches().starts().size(), c.program ? 1 : 0);
        if (c.program) {
            // The program is started maximized with focus, from a path that carries a trailing
            // blank.
            EXPECT_EQ(launches().starts().first().program, "c:\\merca\\merca.exe ");
            EXPECT_EQ(launches().starts().first().style, platform::WindowStyle::MaximizedFocus);
        }
    }
}

TEST_F(AggiornaTest, AFailureHalfWayLeavesBothDatabasesAsTheyWere)
{
    struct Case {
        const char *what;
        std::function<void()> inject;
    };
    // Both injected failures strike after the first variation has begun, so any partial write
    // would show up in the snapshots.
    const Case cases[] = {
        {"store table missing", [] { brex::test::dropTable(kStore, QStringLiteral("listi01")); }},
        // A unit longer than the own article's column is refused at the second variation.
        {"row refused", [] { addVariation(43, "8000000000011", {{"umart", "CTX"}}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        installStore();
        writeHostFile(QStringLiteral("c/merca/merca.exe"), "MZ");
        messages().clear();
        launches().clear();
        // The store holds an EAN of another article, so its snapshot is not empty before the run.
        addStoreEan(QStringLiteral("8000000000099"), 500, 1.0);
        addVariation(42, "8000000000010");
        c.inject();
        const QString mainBefore = brex::test::databaseText(kDb);
        const QString storeBefore = brex::test::databaseText(kStore);

        aggiorna();
        EXPECT_EQ(brex::test::databaseText(kDb), mainBefore);
        EXPECT_EQ(brex::test::databaseText(kStore), storeBefore);
        ASSERT_EQ(messages().texts().size(), 1);
        // A single critical message replaces the completion text; nothing is launched and art08
        // stays open.
        EXPECT_NE(messages().texts().first(), kDone);
        EXPECT_EQ(messages().records().first().icon, platform::MsgIcon::Critical);
        EXPECT_TRUE(launches().starts().isEmpty());
        EXPECT_TRUE(windows().isOpen(QStringLiteral("art08")));
        // The browser is still open after the failure, so it is reset before the next case.
        windows().reset();
    }
}

TEST_F(AggiornaTest, WritesTheDatabasesOfTheProgramDrive)
{
    brex::test::installDatabase(QStringLiteral("D:\\Brex\\dati.mdb"));
    brex::test::installDatabase(QStringLiteral("D:\\merca\\dati.mdb"), db::SchemaKind::Store);
    // Both database paths point at drive D, so the run must write there rather than to the default
    // paths.
    mod().perfil.perdat = QStringLiteral("D:\\Brex\\dati.mdb");
    mod().perfil.permer = QStringLiteral("D:\\merca\\dati.mdb");
    addRow(QStringLiteral("D:\\Brex\\dati.mdb"), QStringLiteral("variazioni"),
           {{"sel", "X"}, {"codart", 42}, {"desart", "ACQUA"}, {"ea1art", "8000000000010"}, {"przpub", 1.1}});
    aggiorna();
    EXPECT_EQ(brex::test::queryValue(QStringLiteral("D:\\Brex\\dati.mdb"), QStringLiteral("SELECT * FROM articolo"),
                                     QStringLiteral("codart")),
              42);
    EXPECT_EQ(brex::test::queryValue(QStringLiteral("D:\\merca\\dati.mdb"), QStringLiteral("SELECT * FROM codean"),
                                     QStringLiteral("eanare")),
              "8000000000010");
    // The default main database gets no article, and perdat still names the D: database after the
    // run.
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM articolo")), 0);
    EXPECT_EQ(mod().perfil.perdat, "D:\\Brex\\dati.mdb");
}

} // namespace
} // namespace brex::variations
