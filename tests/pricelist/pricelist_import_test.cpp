/*
 * Checks the fixed-column price-list reader `readTralis`, the whole-percent price change and
 * `importPriceList` in automatic and manual modes against a copy of the main database. `Item` and
 * `lineOf` build one article line in the maker's layout. The fixture writes list files under a
 * drive's install folder and builds a `PriceListImport` whose status and progress callbacks record
 * into `m_status` and `m_progress`. It reads results back with `rows`, `value` and `count`.
 * Refused and failing runs are judged by comparing `dump()` of the article tables taken before and
 * after the run, so each such run must leave every row as it found it.
 */
#include <QDir>
#include <QFile>
#include <optional>

#include "core/db/database.h"
#include "core/db/open_source.h"
#include "core/state/modulo1.h"
#include "core/values/textfile.h"
#include "pricelist/pricelist_import.h"
#include "pricelist/tralis.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::pricelist::test {
namespace {

using platform::MsgIcon;

// The database every request points at and every read-back opens; `request()` puts the same path
// in `dbPath`, so writes and checks meet in one file.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// One price-list line as the maker writes it: each value at its column, blanks elsewhere.
struct Item {
    // The defaults make a complete article line, so a test changes only the fields it examines;
    // the code is right-aligned in its nine columns.
    QString code = QStringLiteral("   100001");
    QString description = QStringLiteral("ACQUA MINERALE 1,5L");
    QString unit = QStringLiteral("PZ");
    QString pack = QStringLiteral("  6");
    QString vat = QStringLiteral("22");
    QString price = QStringLiteral("0012000"); // 1.20
    QString ean = QStringLiteral("8001234567890");
    QString group = QStringLiteral("BEVANDE");
    QString start = QStringLiteral("01/03/2024");
    QString end = QStringLiteral("31/03/2024");
    QString type = QStringLiteral("A");
    QString publicPrice = QStringLiteral("    199"); // 1.99
};

// Starts from 190 blanks and overwrites each field at its 1-based column, so columns no field
// covers (87–153, 174–181, 183) stay blank as in the maker's file.
QString lineOf(const Item &i)
{
    QString l(190, u' ');
    // `col - 1` turns the 1-based column into a string index. `leftJustified` with truncation pads
    // short text and cuts long text to exactly `width`, so a field never shifts or spills into its
    // neighbour and the line stays 190 long.
    auto put = [&l](int col, int width, const QString &text) { l.replace(col - 1, width, text.leftJustified(width, u' ', true)); };
    put(1, 9, i.code);
    put(10, 30, i.description);
    put(40, 2, i.unit);
    put(42, 3, i.pack);
    put(45, 2, i.vat);
    put(47, 7, i.price);
    put(54, 13, i.ean);
    put(67, 20, i.group);
    put(154, 10, i.start);
    put(164, 10, i.end);
    put(182, 1, i.type);
    put(184, 7, i.publicPrice);
    return l;
}

// Builds the default line with another code, price and EAN. The code is right-aligned to nine
// places (100001 gives "   100001"); the price is raw ten-thousandths text, so "0012000" is 1.20.
Item item(int code, const QString &price, const QString &ean)
{
    Item i;
    i.code = QString::number(code).rightJustified(9, u' ');
    i.price = price;
    i.ean = ean;
    return i;
}

class PriceListImportTest : public brex::test::BrexTest {
protected:
    // Each test gets a fresh main database, so rows added by `addArticle` or an import never reach
    // the next test.
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installMainDatabase();
    }
    // The connection cache is reset before the base teardown, so the next test opens its database
    // afresh instead of through a connection kept from this one.
    void TearDown() override
    {
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // Writes the lines (Windows-1252, CR LF unless told) under the install folder of a drive.
    void writeList(const QString &name, const QStringList &lines, const char *end = "\r\n",
                   const QString &drive = QStringLiteral("c"))
    {
        // Every line, the last included, gets the terminator, so the file always ends with one;
        // passing "\n" gives a file with LF-only lines.
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += toWin1252(l) + end;
        // The host path uses the drive letter as a folder, e.g. "c/Brex/lisbrex.txt", which is
        // where `disco` "C:" plus `cartel` "\Brex\" point.
        writeHostFile(drive + QStringLiteral("/Brex/") + name, bytes);
    }
    void writeItems(const QString &name, const QList<Item> &items)
    {
        // A header line comes first, as in the maker's file; its code field holds letters, so
        // `readTralis` rejects it and only the items count as article lines.
        QStringList lines{QStringLiteral("LISTINO BREX DEL 01/03/2024")};
        for (const Item &i : items)
            lines << lineOf(i);
        writeList(name, lines);
    }

    // Fills every field the import reads: database, drive and folder (together C:\Brex\), store
    // code 4567 and list "01". The lambdas capture `this`, so the request must not outlive the
    // fixture.
    PriceListImport request(ImportMode mode = ImportMode::Automatic)
    {
        PriceListImport in;
        in.dbPath = kDb;
        in.disco = QStringLiteral("C:");
        in.cartel = QStringLiteral("\\Brex\\");
        in.codpdv = 4567;
        in.lisatt = QStringLiteral("01");
        in.mode = mode;
        in.waitMs = 200;
        in.status = [this](const QString &s) { m_status << s; };
        in.progress = [this](int p) { m_progress << p; };
        return in;
    }

    // The stored values all differ from what `Item` writes (description, unit CF, type B, public
    // price 5.5, a promotion price and dates), so a test can see exactly which columns an import
    // overwrites and which it keeps.
    static void addArticle(int code, const QVariant &price, const QString &ean = {})
    {
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", code}, {"desart", "VECCHIA DESCRIZIONE"}, {"umart", "CF"}, {"imbart", 12},
                            {"przart", price}, {"ivart", 10}, {"tipart", "B"}, {"przpub", 5.5}, {"fl3art", "OK"},
                            {"przoff", 0.9}, {"data1", "01/02/2024"}, {"data2", "29/02/2024"}, {"quantiuo", 3}});
        // The EAN row is added only when one is given, with an empty `statoe`; the promotions test
        // sets "PROM" instead to tell its rows apart.
        if (!ean.isEmpty())
            brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", code}, {"eanare", ean}, {"statoe", ""}});
    }

    static db::DataSource rows(const QString &sql) { return db::openSource(kDb, sql); }
    static QVariant value(const QString &sql, const QString &column)
    {
        auto s = rows(sql);
        // With no row the result is an invalid QVariant, so a missing row reads as Null and
        // `count` turns it into 0.
        return s.rowCount() > 0 ? s.value(0, column) : QVariant();
    }
    static int count(const QString &table, const QString &where = {})
    {
        // The filter is added only when given: `count("articolo", "codart = 200")` runs "SELECT
        // count(*) AS n FROM articolo WHERE codart = 200".
        return value(QStringLiteral("SELECT count(*) AS n FROM ") + table
                         + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     QStringLiteral("n"))
            .toInt();
    }
    // Every row of the article tables as text, to compare a database before and after a refused run.
    static QStringList dump()
    {
        QStringList out;
        // These four tables are the ones an import run writes.
        for (const char *t : {"articolo", "codean", "variazioni", "listini"}) {
            auto s = rows(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
            for (int r = 0; r < s.rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < s.columnNames().size(); ++c)
                    cells << (s.value(r, c).isValid() ? db::displayText(s.value(r, c)) : QStringLiteral("<null>"));
                // Each row is prefixed with its table name, e.g. "articolo:7|…", so equal cells in
                // two tables stay distinct rows.
                out << QLatin1String(t) + u':' + cells.join(u'|');
            }
        }
        return out;
    }

    // Status texts in the order the import reported them; tests that run the import more than once
    // clear it between runs.
    QStringList m_status;
    QList<int> m_progress;
};

// ---- the line ----

TEST(TralisTest, ReadsEachFieldAsItsColumnSays)
{
    // `pack` "2.5" must be read as a decimal, and `vat` "4 " with its trailing blank as 4.
    Item i;
    i.code = QStringLiteral("  123456 ");
    i.pack = QStringLiteral("2.5");
    i.vat = QStringLiteral("4 ");
    i.price = QStringLiteral("12345.5"); // ten-thousandths, halves to even: 12346 -> 1.2346
    // The public price is in hundredths with a point grouping thousands: "1.250,5" is 1250.5,
    // which makes 12.505.
    i.publicPrice = QStringLiteral("1.250,5");
    // The result is empty for a line that is not an article line, so it is asserted before any
    // field is read.
    const auto l = readTralis(lineOf(i));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->code, 123456);
    // Text fields keep their trailing blanks to the full field width (30 for the description, 20
    // for the group).
    EXPECT_EQ(l->description, QStringLiteral("ACQUA MINERALE 1,5L").leftJustified(30));
    EXPECT_EQ(l->unit, u"PZ");
    EXPECT_DOUBLE_EQ(l->pack, 2.5);
    EXPECT_EQ(l->vat, 4);
    EXPECT_EQ(l->price.units(), 12346);
    EXPECT_EQ(l->ean, u"8001234567890");
    EXPECT_EQ(l->group, QStringLiteral("BEVANDE").leftJustified(20));
    EXPECT_EQ(l->listStart, u"01/03/2024");
    EXPECT_EQ(l->listEnd, u"31/03/2024");
    EXPECT_EQ(l->type, u"A");
    EXPECT_FLOAT_EQ(l->publicPrice, 12.505f);
}

TEST(TralisTest, LinesWithoutCodeAndShortLines)
{
    // The header's code field holds letters; the empty line and "12345X789" fail the same way,
    // through a letter or a missing code.
    EXPECT_FALSE(readTralis(QStringLiteral("LISTINO BREX DEL 01/03/2024")));
    EXPECT_FALSE(readTralis(QString()));
    EXPECT_FALSE(readTralis(QStringLiteral("12345X789 DESCRIZIONE")));

    // A line that ends after the EAN: the fields beyond read as blanks, the public price as 0.
    const auto l = readTralis(lineOf(Item()).left(66));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->group, QString(20, u' '));
    EXPECT_EQ(l->listEnd, QString(10, u' '));
    // The one-column type reads as a single blank, not as an empty string.
    EXPECT_EQ(l->type, u" ");
    EXPECT_EQ(l->publicPrice, 0.f);
}

// The code and the public price are written in the program's Italian format: a point groups thousands, a
// comma separates decimals. Any other text in the code field makes the line no article line.
TEST(TralisTest, CodeAndPublicPriceReadWithThousandsPoints)
{
    // Each code-field text paired with the article code it should yield; nullopt means the line
    // must be refused. "12.5" and "1.23" fail because a thousands point must be followed by
    // exactly three digits. "100 001" fails on its inner blank.
    struct Case {
        const char *code;
        std::optional<qint32> article;
    } codes[] = {
        {"12.345   ", 12345},     {"  1.234  ", 1234},  {"9.999    ", 9999},  {"   100001", 100001},
        {"123.456.7", std::nullopt}, // the last group is short: no thousands grouping
        {"12.5     ", std::nullopt},  {"1.23     ", std::nullopt},
        {"12,5     ", 12},        {"13,5     ", 14},    // a decimal comma rounds, halves to even
        {"100 001  ", std::nullopt},  {"         ", std::nullopt},
    };
    for (const Case &c : codes) {
        Item i;
        i.code = QString::fromLatin1(c.code);
        const auto l = readTralis(lineOf(i));
        // ASSERT stops at the first text whose acceptance is wrong, and the streamed text names
        // that case.
        ASSERT_EQ(l.has_value(), c.article.has_value()) << c.code;
        if (l) {
            EXPECT_EQ(l->code, *c.article) << c.code;
        }
    }

    struct Price {
        const char *field;
        float value;
    } prices[] = {{"  1.250", 12.5f}, {"1.250,5", 12.505f}, {"    199", 1.99f}, {"   12,5", 0.125f}};
    for (const Price &p : prices) {
        Item i;
        i.publicPrice = QString::fromLatin1(p.field);
        const auto l = readTralis(lineOf(i));
        ASSERT_TRUE(l) << p.field;
        EXPECT_FLOAT_EQ(l->publicPrice, p.value) << p.field;
    }
}

TEST(TralisTest, PriceChangeKeepsTheWholePercentWithItsSign)
{
    // Old and new prices with the whole percent expected. It is cut toward zero: +20.5 gives 20,
    // -12.75 gives -12 and -66.67 gives -66. From 0.01 to 3.50 the change is (35000 - 100) / 100 ×
    // 100 = 34900.
    struct Case {
        qint64 stored, fresh; // ten-thousandths
        double perc;
    } cases[] = {
        {100000, 120000, 20},     // 10.00 -> 12.00
        {100000, 120500, 20},     // +20,5 %
        {100000, 87250, -12},     // -12,75 %
        {100000, 99600, 0},       // -0,4 %: never a negative zero
        {100, 35000, 34900},      // 0.01 -> 3.50
        {100, 12345600, 123455},  // 12345500 % is cut at six characters
        {30000, 10000, -66},      // -66,6667 %
    };
    for (const Case &c : cases) {
        const double p = priceChangePercent(Currency::fromUnits(c.stored), Currency::fromUnits(c.fresh));
        EXPECT_EQ(p, c.perc) << c.stored << " -> " << c.fresh;
        // A -0.4 % change cut toward zero can become -0.0, which `EXPECT_EQ` accepts as equal to
        // 0, so the sign bit is checked on its own.
        if (c.perc == 0) {
            EXPECT_FALSE(std::signbit(p)) << c.stored << " -> " << c.fresh;
        }
    }
}

// ---- automatic mode ----

TEST_F(PriceListImportTest, NewArticleGetsEveryColumnItsEanAndItsVariation)
{
    Item first = item(100001, QStringLiteral("0012000"), QStringLiteral("8001234567890"));
    Item last = item(100002, QStringLiteral("0035000"), QStringLiteral("8009999999999"));
    // Only the last line gets April dates, to show the `listini` row takes its dates from the last
    // line read.
    last.start = QStringLiteral("01/04/2024");
    last.end = QStringLiteral("30/04/2024");
    writeItems(QStringLiteral("lisbrex.txt"), {first, last});

    const ImportResult r = importPriceList(request());
    ASSERT_EQ(r.outcome, ImportOutcome::Completed) << r.error.toStdString();
    EXPECT_EQ(r.articlesAdded, 2);

    auto a = rows(QStringLiteral("SELECT * FROM articolo WHERE codart = 100001"));
    ASSERT_EQ(a.rowCount(), 1);
    // A new article takes the file's values in every column: description padded to 30, price 1.2
    // from "0012000", EAN in `ea1art`, mark "OK" and group padded to 20. `dessot` and `desfor` are
    // blanks of 20 and 35. `colli` stays Null, while `stato` and `marchio` are empty strings.
    const QList<QPair<const char *, QVariant>> expected{
        {"stato", QString()},          {"colli", QVariant()},
        {"desart", first.description.leftJustified(30)},
        {"umart", "PZ"},               {"imbart", 6},
        {"ivart", 22},                 {"przart", 1.2},
        {"ea1art", "8001234567890"},   {"fl3art", "OK"},
        {"desgru", QStringLiteral("BEVANDE").leftJustified(20)},
        {"dessot", QString(20, u' ')}, {"desfor", QString(35, u' ')},
        {"tipges", "M"},               {"tipart", "A"},
        {"marchio", QString()},        {"codrep", 0},
        {"przpub", 1.99},
    };
    for (const auto &[name, want] : expected)
        EXPECT_EQ(a.value(0, QLatin1String(name)), want) << name;

    auto e = rows(QStringLiteral("SELECT * FROM codean WHERE codare = 100001"));
    ASSERT_EQ(e.rowCount(), 1);
    EXPECT_EQ(e.value(0, "eanare").toString(), u"8001234567890");
    EXPECT_EQ(e.value(0, "statoe").toString(), QString());

    auto v = rows(QStringLiteral("SELECT * FROM variazioni WHERE codart = 100001"));
    ASSERT_EQ(v.rowCount(), 1);
    // A new article's variation has old price 0 and records 100 %.
    EXPECT_EQ(v.value(0, "perc").toDouble(), 100);
    EXPECT_EQ(v.value(0, "przvec").toDouble(), 0);
    EXPECT_EQ(v.value(0, "przart").toDouble(), 1.2);
    EXPECT_EQ(v.value(0, "fl3art").toString(), u"OK");
    EXPECT_EQ(v.value(0, "ivart").toString(), u"22");
    EXPECT_FALSE(v.value(0, "tipart").isValid()); // a letter in a number column: Null
    EXPECT_FALSE(v.value(0, "colli").isValid());

    // The `listini` row for list "01" gets the start date in `note` and the end date in
    // `datafine`, both taken from the last line.
    EXPECT_EQ(value(QStringLiteral("SELECT note FROM listini WHERE codlis = '01'"), "note").toString(), u"01/04/2024");
    EXPECT_EQ(value(QStringLiteral("SELECT datafine FROM listini WHERE codlis = '01'"), "datafine").toString(),
              u"30/04/2024");
}

TEST_F(PriceListImportTest, ExistingArticlesKeepTheirFieldsAndRecordPriceChanges)
{
    // Each case gives the stored price, the file price and the results. Stored prices of 0.0 and
    // 0.01 are replaced by 3.50, while 0.02 and above are kept. An equal price (case 5) and a Null
    // price (case 6) add no variation. A stored 0 gives a variation whose percent is Null.
    struct Case {
        int code;
        QVariant stored;
        QString filePrice;
        double priceAfter; // -1: Null
        bool variation;
        double przvec;
        QVariant perc;
    } cases[] = {
        {1, 10.0, QStringLiteral("0120000"), 10.0, true, 10.0, 20.0},
        {2, 0.0, QStringLiteral("0035000"), 3.5, true, 0.0, QVariant()},
        {3, 0.01, QStringLiteral("0035000"), 3.5, true, 0.01, 34900.0},
        {4, 0.02, QStringLiteral("0035000"), 0.02, true, 0.02, 17400.0},
        {5, 3.5, QStringLiteral("0035000"), 3.5, false, 0, QVariant()},
        {6, QVariant(), QStringLiteral("0035000"), -1, false, 0, QVariant()},
        {7, 10.0, QStringLiteral("0087250"), 10.0, true, 10.0, -12.0},
    };
    QList<Item> items;
    for (const Case &c : cases) {
        addArticle(c.code, c.stored);
        // Each article gets its own EAN, e.g. code 3 gets "8000000000003".
        Item i = item(c.code, c.filePrice, QStringLiteral("800000000000") + QString::number(c.code));
        // The new description shows the article keeps its old one while the variation row records
        // the file's.
        i.description = QStringLiteral("NUOVA DESCRIZIONE");
        items << i;
    }
    writeItems(QStringLiteral("lisbrex.txt"), items);

    const ImportResult r = importPriceList(request());
    ASSERT_EQ(r.outcome, ImportOutcome::Completed) << r.error.toStdString();
    EXPECT_EQ(r.articlesAdded, 0);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        auto a = rows(QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(c.code));
        ASSERT_EQ(a.rowCount(), 1);
        if (c.priceAfter < 0)
            EXPECT_FALSE(a.value(0, "przart").isValid());
        else
            EXPECT_EQ(a.value(0, "przart").toDouble(), c.priceAfter);
        EXPECT_EQ(a.value(0, "fl3art").toString(), u"OK");
        // Nothing but the mark (and a price of at most 0.01) changes; the promotion is cleared.
        EXPECT_EQ(a.value(0, "desart").toString(), u"VECCHIA DESCRIZIONE");
        EXPECT_EQ(a.value(0, "umart").toString(), u"CF");
        EXPECT_EQ(a.value(0, "tipart").toString(), u"B");
        EXPECT_EQ(a.value(0, "przpub").toDouble(), 5.5);
        EXPECT_EQ(a.value(0, "quantiuo").toDouble(), 3);
        EXPECT_EQ(a.value(0, "przoff").toDouble(), 0);
        EXPECT_EQ(db::displayText(a.value(0, "data1")), u"00:00:00");
        EXPECT_EQ(db::displayText(a.value(0, "data2")), u"00:00:00");

        auto v = rows(QStringLiteral("SELECT * FROM variazioni WHERE codart = %1").arg(c.code));
        ASSERT_EQ(v.rowCount(), c.variation ? 1 : 0);
        if (c.variation) {
            EXPECT_EQ(v.value(0, "przvec").toDouble(), c.przvec);
            // The expected price goes through the same currency conversion as stored values:
            // "0120000" is 120000 units, which makes 12.0.
            EXPECT_EQ(v.value(0, "przart").toDouble(), db::toCurrency(QVariant::fromValue(
                                                               Currency::fromUnits(c.filePrice.toLongLong()))).toDouble());
            EXPECT_EQ(v.value(0, "perc"), c.perc);
            EXPECT_EQ(v.value(0, "desart").toString(), QStringLiteral("NUOVA DESCRIZIONE").leftJustified(30));
        }
    }
}

TEST_F(PriceListImportTest, RepeatedCodesAndEansAndPromotionEans)
{
    // A code on two lines: the second finds the article and adds no second variation.
    Item a1 = item(200, QStringLiteral("0010000"), QStringLiteral("8000000000200"));
    Item a2 = item(200, QStringLiteral("0020000"), QStringLiteral("8000000000201"));
    // One EAN under two codes: it ends with the later code.
    Item b1 = item(300, QStringLiteral("0010000"), QStringLiteral("8000000000300"));
    Item b2 = item(301, QStringLiteral("0010000"), QStringLiteral("8000000000300"));
    // An EAN the promotions import added: made plain, pointed at the file's article.
    Item c = item(400, QStringLiteral("0010000"), QStringLiteral("8000000000400"));
    // Before the import, EAN 400 belongs to article 999 and is marked "PROM".
    brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 999}, {"eanare", "8000000000400"}, {"statoe", "PROM"}});
    // An article the file no longer lists: it stays, marked, with its EAN row.
    addArticle(500, 2.0, QStringLiteral("8000000000500"));
    writeItems(QStringLiteral("lisbrex.txt"), {a1, a2, b1, b2, c});

    ASSERT_EQ(importPriceList(request()).outcome, ImportOutcome::Completed);
    EXPECT_EQ(count(QStringLiteral("articolo"), QStringLiteral("codart = 200")), 1);
    EXPECT_EQ(count(QStringLiteral("variazioni"), QStringLiteral("codart = 200")), 1);
    // The first line's 1.00 stays; the second line's 2.00 neither overwrites it nor, as checked
    // above, adds a variation.
    EXPECT_EQ(value(QStringLiteral("SELECT przart FROM articolo WHERE codart = 200"), "przart").toDouble(), 1.0);
    EXPECT_EQ(count(QStringLiteral("codean"), QStringLiteral("eanare = '8000000000300'")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT codare FROM codean WHERE eanare = '8000000000300'"), "codare").toInt(), 301);
    auto prom = rows(QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000400'"));
    ASSERT_EQ(prom.rowCount(), 1);
    EXPECT_EQ(prom.value(0, "codare").toInt(), 400);
    EXPECT_EQ(prom.value(0, "statoe").toString(), QString());
    // Article 500, absent from the file, is marked "DD" rather than deleted, and its EAN row is
    // kept.
    EXPECT_EQ(value(QStringLiteral("SELECT fl3art FROM articolo WHERE codart = 500"), "fl3art").toString(), u"DD");
    EXPECT_EQ(count(QStringLiteral("codean"), QStringLiteral("codare = 500")), 1);
}

TEST_F(PriceListImportTest, CompletedRunShowsItsTextsInOrderAndAClampedProgress)
{
    // Three lines: 20000 / 3 rounded up to 6666,6667 adds up past the end.
    writeList(QStringLiteral("lisbrex.txt"),
              {lineOf(item(1, QStringLiteral("0010000"), QStringLiteral("1"))),
               lineOf(item(2, QStringLiteral("0010000"), QStringLiteral("2"))),
               lineOf(item(3, QStringLiteral("0010000"), QStringLiteral("3")))});
    bool promotionsRan = false;
    bool started = false;
    PriceListImport in = request();
    in.promotions = [&] {
        promotionsRan = true;
        // The callback checks the status current when it runs, which proves the promotions step
        // starts after its status text and before cleaning.
        EXPECT_EQ(m_status.last(), QString::fromUtf8(kStatusPromotions));
    };
    in.started = [&] { started = true; };
    ASSERT_EQ(importPriceList(in).outcome, ImportOutcome::Completed);
    EXPECT_TRUE(promotionsRan);
    EXPECT_TRUE(started);
    EXPECT_EQ(m_status, (QStringList{QString::fromUtf8(kStatusChecking), QString::fromUtf8(kStatusUpdatingArticles),
                                     QString::fromUtf8(kStatusUpdatingList), QString::fromUtf8(kStatusPromotions),
                                     QString::fromUtf8(kStatusCleaning), QString::fromUtf8(kStatusDone)}));
    ASSERT_FALSE(m_progress.isEmpty());
    // The last progress value equals `kProgressEnd` even though the rounded steps add up past it.
    EXPECT_EQ(m_progress.last(), kProgressEnd);
    // Progress never moves backwards.
    for (int i = 1; i < m_progress.size(); ++i)
        EXPECT_GE(m_progress[i], m_progress[i - 1]);
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_F(PriceListImportTest, RefusedRunsChangeNothing)
{
    // Rows in `articolo`, `codean` and `variazioni` give `dump()` content to compare.
    addArticle(7, 1.5, QStringLiteral("8000000000007"));
    brex::test::addRow(kDb, QStringLiteral("variazioni"), {{"codart", 7}, {"perc", 5}});
    const QString checking = QString::fromUtf8(kStatusChecking);
    const QString failed = QString::fromUtf8(kStatusFailed);
    // Store code 0 is refused with a critical message, and only the checking status is shown. An
    // empty file and a file of header lines give NoArticleLines with checking then failed, and no
    // message. The missing file is reported only in one status that names the path. The
    // missing-file case runs last, after earlier cases have written the file, and removes it.
    struct Case {
        const char *name;
        std::function<void()> prepare;
        qint32 codpdv;
        ImportOutcome outcome;
        QStringList status;
        QStringList messages;
    } cases[] = {
        {"store code 0", [&] { writeItems(QStringLiteral("lisbrex.txt"), {Item()}); }, 0, ImportOutcome::NoStoreCode,
         {checking}, {QString::fromUtf8(kNoStoreCode)}},
        {"empty file", [&] { writeList(QStringLiteral("lisbrex.txt"), {}); }, 4567, ImportOutcome::NoArticleLines,
         {checking, failed}, {}},
        {"header lines only",
         [&] { writeList(QStringLiteral("lisbrex.txt"), {QStringLiteral("LISTINO"), QStringLiteral("  --  ")}); },
         4567, ImportOutcome::NoArticleLines, {checking, failed}, {}},
        {"missing file", [&] { QFile::remove(hostPath(QStringLiteral("c/Brex/lisbrex.txt"))); }, 4567,
         ImportOutcome::FileMissing, {QStringLiteral("File C:\\Brex\\lisbrex.txt non trovato: listino non aggiornato")},
         {}},
    };
    // One snapshot is taken for all cases; every refused run must leave the tables equal to it.
    const QStringList before = dump();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        m_status.clear();
        messages().clear();
        PriceListImport in = request();
        in.codpdv = c.codpdv;
        EXPECT_EQ(importPriceList(in).outcome, c.outcome);
        EXPECT_EQ(m_status, c.status);
        EXPECT_EQ(messages().texts(), c.messages);
        // Any message a refused run shows must carry the critical icon.
        for (const auto &m : messages().records())
            EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(PriceListImportTest, FailureHalfWayLeavesEveryTableAsItWas)
{
    addArticle(7, 1.5, QStringLiteral("8000000000007"));
    brex::test::addRow(kDb, QStringLiteral("variazioni"), {{"codart", 7}, {"perc", 5}});
    // The trigger aborts only the insert of article 3, the third line. Articles 1 and 7 are
    // already handled by then, so the `dump()` comparison shows their work is undone too.
    brex::test::execRaw(kDb, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON articolo WHEN NEW.codart = 3 "
                                            "BEGIN SELECT RAISE(ABORT, 'articolo 3 rifiutato'); END"));
    const QList<Item> items{item(1, QStringLiteral("0010000"), QStringLiteral("1")),
                            item(7, QStringLiteral("0020000"), QStringLiteral("7")),
                            item(3, QStringLiteral("0010000"), QStringLiteral("3")),
                            item(4, QStringLiteral("0010000"), QStringLiteral("4"))};
    const QStringList before = dump();
    for (ImportMode mode : {ImportMode::Automatic, ImportMode::Manual}) {
        SCOPED_TRACE(mode == ImportMode::Manual ? "manual" : "automatic");
        // Each mode reads its own file name for list "01"; the same items are written under it for
        // both runs.
        const QString name = inputFileName(mode, QStringLiteral("01"));
        writeItems(name, items);
        m_status.clear();
        messages().clear();
        const ImportResult r = importPriceList(request(mode));
        EXPECT_EQ(r.outcome, ImportOutcome::Failed);
        EXPECT_TRUE(r.error.contains(u"articolo 3 rifiutato")) << r.error.toStdString();
        EXPECT_EQ(m_status.last(), QString::fromUtf8(kStatusFailed));
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(messages().texts()[0].contains(u"articolo 3 rifiutato"));
        EXPECT_EQ(dump(), before);
        // A failed run leaves its input file in place; a completed manual run deletes it.
        EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/") + name)));
    }
}

TEST_F(PriceListImportTest, UnusualEansLineEndsAndDrives)
{
    // An apostrophe in an EAN reaches the look-up as it stands; a second line finds the row.
    writeList(QStringLiteral("lisbrex.txt"),
              {lineOf(item(1, QStringLiteral("0010000"), QStringLiteral("80012'4567890"))),
               lineOf(item(2, QStringLiteral("0010000"), QStringLiteral("80012'4567890"))),
               lineOf(item(3, QStringLiteral("0010000"), QStringLiteral("             ")))},
              "\n");
    ASSERT_EQ(importPriceList(request()).outcome, ImportOutcome::Completed);
    EXPECT_EQ(count(QStringLiteral("articolo")), 3); // LF-only lines are lines
    // Codes 1 and 2 share an EAN, and only one row is left, under code 2, the later line. Code 3's
    // blank EAN forms the second row.
    auto e = rows(QStringLiteral("SELECT codare, eanare FROM codean ORDER BY codare"));
    ASSERT_EQ(e.rowCount(), 2);
    EXPECT_EQ(e.value(0, "codare").toInt(), 2);
    EXPECT_EQ(e.value(0, "eanare").toString(), u"80012'4567890");
    EXPECT_EQ(e.value(1, "eanare").toString(), QString(13, u' ')); // blanks are stored like any EAN

    // The program on drive D reads the list from D.
    brex::test::installDatabase(QStringLiteral("D:\\Brex\\dati.mdb"));
    writeList(QStringLiteral("lisbrex.txt"), {lineOf(item(9, QStringLiteral("0010000"), QStringLiteral("9")))},
              "\r\n", QStringLiteral("d"));
    PriceListImport in = request();
    in.dbPath = QStringLiteral("D:\\Brex\\dati.mdb");
    in.disco = QStringLiteral("D:");
    const ImportResult r = importPriceList(in);
    ASSERT_EQ(r.outcome, ImportOutcome::Completed);
    // The input path is built from `disco`, `cartel` and the file name.
    EXPECT_EQ(r.inputFile, u"D:\\Brex\\lisbrex.txt");
    EXPECT_EQ(r.articlesAdded, 1);
}

// ---- manual mode ----

TEST_F(PriceListImportTest, ManualImportRewritesArticlesAndSweepsTheOthers)
{
    addArticle(1, 10.0, QStringLiteral("8000000000001"));
    addArticle(2, 4.0, QStringLiteral("8000000000002")); // not in the file: deleted with its EANs
    // A second EAN for article 2, which must also go when the article is swept.
    brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 2}, {"eanare", "8000000000022"}});
    Item one = item(1, QStringLiteral("0120000"), QStringLiteral("8000000000001"));
    one.description = QStringLiteral("NUOVA DESCRIZIONE");
    Item fresh = item(3, QStringLiteral("0050000"), QStringLiteral("8000000000003"));
    Item fresh2 = item(4, QStringLiteral("0050000"), QStringLiteral("8000000000003")); // same EAN: the first keeps it
    Item again = item(3, QStringLiteral("0060000"), QStringLiteral("8000000000033"));  // same code again
    // Manual mode reads "liBrex.txt" for list "01", not "lisbrex.txt".
    writeItems(QStringLiteral("liBrex.txt"), {one, fresh, fresh2, again});
    const QString file = QStringLiteral("c/Brex/liBrex.txt");

    PriceListImport in = request(ImportMode::Manual);
    in.codpdv = 0; // not needed by the manual import
    const ImportResult r = importPriceList(in);
    ASSERT_EQ(r.outcome, ImportOutcome::Completed) << r.error.toStdString();
    EXPECT_EQ(r.articlesDeleted, 1);
    EXPECT_EQ(r.eansDeleted, 0); // the EAN table was rebuilt from the file

    auto a = rows(QStringLiteral("SELECT * FROM articolo ORDER BY codart"));
    ASSERT_EQ(a.rowCount(), 3);
    EXPECT_EQ(a.value(0, "codart").toInt(), 1);
    // The manual rewrite sets unit "CT", mark "Si", type "S" and public price 0, although the file
    // says PZ, A and 1.99. Unlike automatic mode, it replaces the stored price 10.0 with the
    // file's 12.0.
    const QList<QPair<const char *, QVariant>> expected{
        {"desart", QStringLiteral("NUOVA DESCRIZIONE").leftJustified(30)},
        {"umart", "CT"}, {"imbart", 6}, {"ivart", 22}, {"przart", 12.0}, {"ea1art", "8000000000001"},
        {"fl3art", "Si"}, {"tipart", "S"}, {"przpub", 0}, {"tipges", "M"}, {"colli", QVariant()},
        {"stato", QString()}, {"marchio", QString()}, {"codrep", 0},
        {"quantiuo", 3}, // never written by the import
    };
    for (const auto &[name, want] : expected)
        EXPECT_EQ(a.value(0, QLatin1String(name)), want) << name;
    EXPECT_EQ(a.value(1, "codart").toInt(), 3);
    EXPECT_EQ(a.value(1, "przart").toDouble(), 6.0); // the later line rewrote it

    auto e = rows(QStringLiteral("SELECT codare, eanare FROM codean ORDER BY eanare"));
    ASSERT_EQ(e.rowCount(), 3);
    // Sorted by EAN, the rows are …001, …003 and …033, so index 1 is the EAN that codes 3 and 4
    // shared.
    EXPECT_EQ(e.value(1, "eanare").toString(), u"8000000000003");
    EXPECT_EQ(e.value(1, "codare").toInt(), 3);
    EXPECT_EQ(count(QStringLiteral("codean"), QStringLiteral("codare = 2")), 0);

    auto v = rows(QStringLiteral("SELECT * FROM variazioni ORDER BY codart"));
    ASSERT_EQ(v.rowCount(), 3); // 1 changed, 3 and 4 new; the second line of 3 adds none
    // Article 1's variation records the old price 10.0 and +20 %, with the manual values "Si" and
    // "CT", and a Null type.
    EXPECT_EQ(v.value(0, "przvec").toDouble(), 10.0);
    EXPECT_EQ(v.value(0, "perc").toDouble(), 20.0);
    EXPECT_EQ(v.value(0, "fl3art").toString(), u"Si");
    EXPECT_EQ(v.value(0, "umart").toString(), u"CT");
    EXPECT_FALSE(v.value(0, "tipart").isValid());
    EXPECT_EQ(v.value(1, "przvec").toDouble(), 0.0);
    EXPECT_EQ(v.value(1, "perc").toDouble(), 100.0);

    // A completed manual run deletes its input file and leaves no other file, hidden ones
    // included, whose name contains "liBrex".
    EXPECT_FALSE(QFile::exists(hostPath(file)));
    EXPECT_EQ(QDir(hostPath(QStringLiteral("c/Brex"))).entryList(QDir::Files | QDir::Hidden).filter(u"liBrex"),
              QStringList());
    // The run ends with cleaning, cleaned and done, and manual mode has no promotions step.
    EXPECT_EQ(m_status.mid(m_status.size() - 3),
              (QStringList{QString::fromUtf8(kStatusCleaning), QString::fromUtf8(kStatusCleaned),
                           QString::fromUtf8(kStatusDone)}));
    EXPECT_FALSE(m_status.contains(QString::fromUtf8(kStatusPromotions)));
    for (int p : m_progress)
        EXPECT_LE(p, kProgressEnd);
}

TEST_F(PriceListImportTest, ManualImportPicksItsFileByListCode)
{
    writeItems(QStringLiteral("ageliBrex.txt"), {item(33, QStringLiteral("0010000"), QStringLiteral("33"))});
    PriceListImport in = request(ImportMode::Manual);
    // List "33" makes the manual import read "ageliBrex.txt" and write the `listini` row for "33".
    in.lisatt = QStringLiteral("33");
    const ImportResult r = importPriceList(in);
    ASSERT_EQ(r.outcome, ImportOutcome::Completed);
    EXPECT_EQ(r.inputFile, u"C:\\Brex\\ageliBrex.txt");
    EXPECT_EQ(count(QStringLiteral("articolo"), QStringLiteral("codart = 33")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT note FROM listini WHERE codlis = '33'"), "note").toString(), u"01/03/2024");

    // A list without a file of its own: a message naming it, nothing read.
    in.lisatt = QStringLiteral("05");
    const QStringList before = dump();
    // List "05" has no file name of its own, so the run stops before reading anything, and its
    // message quotes the code.
    EXPECT_EQ(importPriceList(in).outcome, ImportOutcome::UnknownList);
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().texts()[0].contains(u"\"05\""));
    EXPECT_EQ(dump(), before);
}

} // namespace
} // namespace brex::pricelist::test
