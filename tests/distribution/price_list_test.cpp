/*
 * Checks the import of fixed-width price-list records into the articolo and codean tables. Rec
 * builds one 155-character line by writing fields at 1-based columns, rec() varies its code, EAN
 * and description, and joined() puts lines together with a chosen line end. The PriceList class
 * seeds a client and three groups, writes bytes to a file under C:\Brex and calls importPriceList
 * for list 1 and today's date. Its helpers then read rows back with SQL. Tests call
 * importPriceList directly and also drive the lis06a, lis06b and lis06c windows, finding their
 * boxes and buttons by object name.
 */
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/values/numbers.h"
#include "distribution/price_list.h"
#include "distribution/records.h"
#include "distribution_fixture.h"

namespace brex::distribution::test {

using brex::test::addRow;
using brex::test::execRaw;
using platform::MsgIcon;

namespace {

// A 155-character `tralid` record.
struct Rec {
    // Each default already has its column's width, so text() writes it whole. The code is
    // right-aligned in seven characters, as rec() also makes it.
    QString code = QStringLiteral("   1001");
    QString ean = QStringLiteral("8001234567890");
    QString description = QStringLiteral("BISCOTTI FROLLINI 350 G");
    QString vat = QStringLiteral("04");
    QString unitCode = QStringLiteral("CT");
    QString package = QStringLiteral("000012");
    // Cost and price are integers in thousandths: the tests read 12345 back as 12.345 and 2500 as
    // 2.5.
    QString cost = QStringLiteral("00000012345");
    QString price = QStringLiteral("00000002500");
    QString group = QStringLiteral("0010");
    QString unit = QStringLiteral("PZ");
    // Read back as pezzatura 350.
    QString size = QStringLiteral("0000350");
    // In the cases below, a "Z00" mark on the last record moves the articles to group 999.
    QString mark; // columns 61-63

    QString text() const
    {
        // Starting from all spaces keeps unwritten columns blank and fixes the length at 155.
        QString r(155, u' ');
        const auto put = [&r](int column, int width, const QString &value) {
            // Columns are 1-based, as in the layout. leftJustified with truncation pads or cuts
            // the value to exactly width, so replace never changes the line's length. For example,
            // put(7, 7, "   1001") fills indices 6 to 12.
            r.replace(column - 1, width, value.leftJustified(width, u' ', true));
        };
        put(1, 6, QStringLiteral("ABCDEF"));
        put(7, 7, code);
        put(14, 13, ean);
        // The description reaches column 61, so put(61, 3, mark) runs after it and leaves that
        // column holding the mark's first character or a space.
        put(27, 35, description);
        put(61, 3, mark);
        put(97, 2, vat);
        put(99, 2, unitCode);
        put(107, 6, package);
        put(113, 11, cost);
        put(124, 11, price);
        put(135, 4, group);
        put(147, 2, unit);
        put(149, 7, size);
        return r;
    }
};

// Gives rec(1001, ...) the code "   1001" and rec(0, ...) the code "      0". The description
// "ARTICOLO n" lets checks recognise each record.
Rec rec(int code, const QString &ean)
{
    Rec r;
    r.code = QString::number(code).rightJustified(7, u' ');
    r.ean = ean;
    r.description = QStringLiteral("ARTICOLO %1").arg(code);
    return r;
}

// The end is added after every record, including the last; a test that needs a last line without
// an end appends text() itself. toLatin1 keeps one byte per character, so each line is 155 bytes
// plus 1 or 2.
QByteArray joined(const QList<Rec> &records, const char *end)
{
    QByteArray bytes;
    for (const Rec &r : records)
        bytes += r.text().toLatin1() + end;
    return bytes;
}

} // namespace

// SetUp adds client 1 and groups 10 (department 3), 20 (no department) and 999 (department 9). The
// tests read these back through desgru and codrep.
class PriceList : public DistributionTest {
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        addRow(kDb, QStringLiteral("clienti"), {{"codcliente", 1}, {"dsccliente", "MARKET ROSSI"}, {"codfat", "1234"}});
        addRow(kDb, QStringLiteral("gruppi"), {{"codice", 10}, {"descrizione", "DOLCIARIO"}, {"reparto", 3}});
        // This group has no reparto, and the import turns that into codrep 0.
        addRow(kDb, QStringLiteral("gruppi"), {{"codice", 20}, {"descrizione", "SENZA REPARTO"}});
        addRow(kDb, QStringLiteral("gruppi"), {{"codice", 999}, {"descrizione", "VARIE"}, {"reparto", 9}});
    }
    // Writes the bytes under the given name, then imports that file by its full C:\Brex path for
    // list 1 and today's date. The mode defaults to Replace.
    PriceListResult run(const QByteArray &bytes, PriceListMode mode = PriceListMode::Replace,
                        const QString &name = QStringLiteral("listino.txt"))
    {
        putFile(name, bytes);
        return importPriceList(kDb, QStringLiteral("C:\\Brex\\") + name, mode, 1, Clock::today());
    }
    // Returns an invalid QVariant when no article has this code; deleted articles are checked that
    // way.
    static QVariant article(int code, const QString &field)
    {
        return value(kDb, QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(code), field);
    }
    static int articles() { return count(kDb, QStringLiteral("SELECT * FROM articolo")); }
    static int eans() { return count(kDb, QStringLiteral("SELECT * FROM codean")); }
    static QVariant eanOwner(const QString &ean)
    {
        // Gives the codare of the codean row holding this EAN, or an invalid QVariant when there
        // is none.
        return value(kDb, QStringLiteral("SELECT * FROM codean WHERE eanare = '%1'").arg(ean), QStringLiteral("codare"));
    }
};

// thousandthsText must match formatNumber of value/1000 with mask "##0.000" for zero, small, large
// and negative values. For example, 2500 is compared with 2.5 under the mask.
TEST(ThousandthsText, ShowsTheValueAsTheFramesMaskDoes)
{
    for (const qint64 value : {qint64(0), qint64(5), qint64(75), qint64(2500), qint64(1234567), qint64(99999999999),
                               qint64(-2500)}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(thousandthsText(value), formatNumber(double(value) / 1000.0, QStringLiteral("##0.000")));
    }
}

TEST_F(PriceList, RecordsAreLinesOfExactlyTheRecordLengthOrPiecesOfALongLastLine)
{
    const Rec a = rec(1, QStringLiteral("8000000000001")), b = rec(2, QStringLiteral("8000000000002")),
              c = rec(3, QStringLiteral("8000000000003"));
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList codes; // of the records, in slot order
        // The 393-character case expects 0 here although it yields three records, so this is not a
        // plain record count.
        int wellFormed;
    };
    // "154 and 156 skipped": lines one byte short or long give no record. "A long last line":
    // splitting on CR LF leaves a last line of two LF-ended copies of c (312 bytes). Its pieces
    // overwrite slots 1 and 2, and slot 3 already held c, so all three read code 3.
    const Case cases[] = {
        {"CR LF", joined({a, b, c}, "\r\n"), {"1", "2", "3"}, 3},
        {"LF alone", joined({a, b, c}, "\n"), {"1", "2", "3"}, 3},
        {"LF alone without a last line end", joined({a, b}, "\n") + c.text().toLatin1(), {"1", "2", "3"}, 3},
        {"154 and 156 skipped", joined({a}, "\r\n") + QByteArray(154, 'x') + "\r\n" + QByteArray(156, 'x') + "\r\n"
                                     + joined({b}, "\r\n"),
         {"1", "2"}, 2},
        {"a long last line replaces the first slots", joined({a, b, c}, "\r\n") + joined({c, c}, "\n"),
         {"3", "3", "3"}, 3},
        {"empty", QByteArray(), {}, 0},
        // The last of the 393-character lines is cut like an LF file: its pieces are no records.
        {"variation lines of 393", QByteArray(393, '1') + "\r\n" + QByteArray(393, '2') + "\r\n",
         {"2222222", "2222222", "2222222"}, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        putFile(QStringLiteral("f.txt"), k.bytes);
        const RecordFile file = readRecords(QStringLiteral("C:\\Brex\\f.txt"), tralidLayout());
        // No case is an error, not even empty input.
        EXPECT_TRUE(file.error.isEmpty());
        QStringList codes;
        for (const QString &r : file.records)
            codes << tralidField(r, Tralid::Code).trimmed();
        EXPECT_EQ(codes, k.codes);
        EXPECT_EQ(file.wellFormed, k.wellFormed);
    }

    // More records than the layout takes: refused with a message naming the file.
    RecordLayout small = tralidLayout();
    // Three records against a limit of 2 are refused for both CR LF and LF files, and the CR LF
    // refusal names the path.
    small.maxRecords = 2;
    putFile(QStringLiteral("f.txt"), joined({a, b, c}, "\r\n"));
    EXPECT_TRUE(readRecords(QStringLiteral("C:\\Brex\\f.txt"), small).error.contains(QStringLiteral("C:\\Brex\\f.txt")));
    putFile(QStringLiteral("f.txt"), joined({a, b, c}, "\n"));
    EXPECT_FALSE(readRecords(QStringLiteral("C:\\Brex\\f.txt"), small).error.isEmpty());
}

// Replace mode removes article 555 and its EAN and builds three articles and three EAN rows from
// the records.
TEST_F(PriceList, ReplacingImportRebuildsArticlesAndEansFromTheRecords)
{
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 555}, {"desart", "VECCHIO"}});
    addRow(kDb, QStringLiteral("codean"), {{"codare", 555}, {"eanare", "8009999999999"}});
    Rec first = rec(1001, QStringLiteral("8001234567890"));
    // An EAN padded with spaces is stored trimmed and zero-filled to 13 digits, as
    // "0000012345678".
    Rec second = rec(1002, QStringLiteral("  12345678   "));
    second.group = QStringLiteral("0020");
    second.vat = QStringLiteral("22");
    Rec third = rec(1003, QStringLiteral("8000000000003"));
    // Group 0000 gives codgru 0 and desgru ".".
    third.group = QStringLiteral("0000");

    // Both line ends must give the same tables. Each pass replaces everything, so the second pass
    // does not add to the first.
    for (const char *end : {"\r\n", "\n"}) {
        SCOPED_TRACE(end);
        const PriceListResult r = run(joined({first, second, third}, end));
        EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        // 20000 with only three records read, so the counter is not the record count.
        EXPECT_EQ(r.counter, 20000);
        EXPECT_EQ(articles(), 3);
        EXPECT_EQ(eans(), 3);
        struct Column {
            const char *name;
            QVariant expected;
        };
        // umart comes from the unit at columns 147-148 and umconf from columns 99-100. tipges and
        // tipart are set with no record field behind them, and desgru and codrep come from group
        // 10's gruppi row.
        const Column columns[] = {
            {"ea1art", "8001234567890"}, {"ivart", 4},          {"imbart", 12},
            {"przart", 12.345},          {"przpub", 2.5},       {"desgru", "DOLCIARIO"}, {"codgru", 10},
            {"codrep", 3},               {"tipges", "M"},       {"tipart", "1"},       {"umart", "PZ"},
            {"umconf", "CT"},            {"pezzatura", 350},
        };
        for (const Column &c : columns) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(article(1001, QLatin1String(c.name)), c.expected);
        }
        // colli stays Null.
        EXPECT_TRUE(db::isNull(article(1001, QStringLiteral("colli"))));
        // The description is stored padded with spaces to 30 characters.
        EXPECT_EQ(article(1001, QStringLiteral("desart")).toString(), QStringLiteral("ARTICOLO 1001").leftJustified(30));
        EXPECT_EQ(article(1002, QStringLiteral("ea1art")), QVariant(QStringLiteral("0000012345678")));
        EXPECT_EQ(article(1002, QStringLiteral("desgru")), QVariant(QStringLiteral("SENZA REPARTO")));
        EXPECT_EQ(article(1002, QStringLiteral("codrep")), QVariant(0)); // the group's department is Null
        EXPECT_EQ(article(1002, QStringLiteral("ivart")), QVariant(22));
        EXPECT_EQ(article(1003, QStringLiteral("desgru")), QVariant(QStringLiteral(".")));
        EXPECT_EQ(article(1003, QStringLiteral("codgru")), QVariant(0));
        EXPECT_EQ(eanOwner(QStringLiteral("0000012345678")), QVariant(1002));
        // The article and EAN from before the import are both gone.
        EXPECT_FALSE(article(555, QStringLiteral("desart")).isValid());
        EXPECT_FALSE(eanOwner(QStringLiteral("8009999999999")).isValid());
    }
}

TEST_F(PriceList, ReplacingImportCases)
{
    struct Case {
        const char *what;
        QList<Rec> records;
        std::function<void()> check;
    };
    Rec sameCodeA = rec(7, QStringLiteral("8000000000071"));
    // Same code twice gives one article carrying the later record's EAN and description. Both EANs
    // still get codean rows.
    Rec sameCodeB = rec(7, QStringLiteral("8000000000072"));
    sameCodeB.description = QStringLiteral("SECONDA DESCRIZIONE");
    Rec sameEanA = rec(8, QStringLiteral("0000000000000"));
    // Same EAN for two codes gives one codean row owned by the first article, 8, although article
    // 9 still holds the EAN in ea1art.
    Rec sameEanB = rec(9, QStringLiteral("0000000000000"));
    Rec unknownGroup = rec(10, QStringLiteral("8000000000010"));
    // A group missing from gruppi keeps its code 77 but gets desgru "." and codrep 0.
    unknownGroup.group = QStringLiteral("0077");
    Rec marked = rec(11, QStringLiteral("8000000000011"));
    marked.mark = QStringLiteral("Z00");
    Rec blankVat = rec(12, QStringLiteral("8000000000012"));
    // A VAT of "4 " still reads as 4.
    blankVat.vat = QStringLiteral("4 ");
    // An EAN with letters leaves ea1art Null and adds no codean row.
    Rec noEan = rec(13, QStringLiteral("80000ABC00013"));
    Rec badCost = rec(14, QStringLiteral("8000000000014"));
    // A cost with letters leaves przart Null while the price is still read.
    badCost.cost = QStringLiteral("00000ABC345");
    // Code 0 makes no article, so three records here give two articles and one EAN row.
    Rec noCode = rec(0, QStringLiteral("8000000000015"));
    const Case cases[] = {
        {"two records of one code", {sameCodeA, sameCodeB}, [] {
             EXPECT_EQ(articles(), 1);
             EXPECT_EQ(eans(), 2);
             EXPECT_EQ(article(7, QStringLiteral("ea1art")), QVariant(QStringLiteral("8000000000072")));
             EXPECT_EQ(article(7, QStringLiteral("desart")).toString().trimmed(), QStringLiteral("SECONDA DESCRIZIONE"));
         }},
        {"two articles of one EAN", {sameEanA, sameEanB}, [] {
             EXPECT_EQ(articles(), 2);
             EXPECT_EQ(eans(), 1);
             EXPECT_EQ(eanOwner(QStringLiteral("0000000000000")), QVariant(8));
             EXPECT_EQ(article(9, QStringLiteral("ea1art")), QVariant(QStringLiteral("0000000000000")));
         }},
        {"a group gruppi lacks", {unknownGroup}, [] {
             EXPECT_EQ(article(10, QStringLiteral("codgru")), QVariant(77));
             EXPECT_EQ(article(10, QStringLiteral("desgru")), QVariant(QStringLiteral(".")));
             EXPECT_EQ(article(10, QStringLiteral("codrep")), QVariant(0));
         }},
        {"Z00 on the last line", {unknownGroup, marked}, [] {
             // With Z00 on the last record, both articles get group 999, including article 10
             // whose own group was 77, and that group's description and department.
             EXPECT_EQ(article(10, QStringLiteral("codgru")), QVariant(999));
             EXPECT_EQ(article(11, QStringLiteral("desgru")), QVariant(QStringLiteral("VARIE")));
             EXPECT_EQ(article(11, QStringLiteral("codrep")), QVariant(9));
         }},
        {"Z00 not on the last line", {marked, unknownGroup}, [] {
             // Z00 on an earlier record has no effect, so article 11 keeps its group 10.
             EXPECT_EQ(article(11, QStringLiteral("codgru")), QVariant(10));
         }},
        {"cost and VAT", {blankVat}, [] {
             EXPECT_EQ(article(12, QStringLiteral("przart")), QVariant(12.345));
             EXPECT_EQ(article(12, QStringLiteral("ivart")), QVariant(4));
         }},
        {"fields that are not numbers", {noEan, badCost, noCode}, [] {
             EXPECT_EQ(articles(), 2);
             EXPECT_TRUE(db::isNull(article(13, QStringLiteral("ea1art"))));
             EXPECT_EQ(eans(), 1);
             EXPECT_TRUE(db::isNull(article(14, QStringLiteral("przart"))));
             EXPECT_EQ(article(14, QStringLiteral("przpub")), QVariant(2.5));
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const PriceListResult r = run(joined(k.records, "\r\n"));
        // A refusal ends the whole test, because check would otherwise read tables the import did
        // not write.
        ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        k.check();
    }
}

// Update mode leaves article 4444 alone, changes article 1001 in place and adds 2002.
TEST_F(PriceList, UpdatingImportKeepsWhatItDoesNotWriteAndDeletesNothing)
{
    addRow(kDb, QStringLiteral("articolo"),
           {{"codart", 1001}, {"desart", "VECCHIO"}, {"codgru", 10}, {"umconf", "BS"}, {"desfor", "FORNITORE"},
            {"codrep", 3}, {"desgru", "DOLCIARIO"}, {"przart", 1}, {"ea1art", "8001234567890"}});
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 4444}, {"desart", "ALTRO"}});
    addRow(kDb, QStringLiteral("codean"), {{"codare", 1001}, {"eanare", "8001234567890"}});
    Rec changed = rec(1001, QStringLiteral("8001234567890"));
    changed.cost = QStringLiteral("000000ABCDE"); // not a number: the cost stays
    Rec added = rec(2002, QStringLiteral("8000000002002"));
    const PriceListResult r = run(joined({changed, added}, "\r\n"), PriceListMode::Update);
    ASSERT_TRUE(r.refusal.isEmpty());
    // Update reports 10000, where Replace reports 20000.
    EXPECT_EQ(r.counter, 10000);
    EXPECT_EQ(articles(), 3);
    EXPECT_EQ(eans(), 2);
    // codgru, umconf and desfor keep their old values. codrep and desgru are overwritten with 0
    // and ".", although group 10 has department 3.
    EXPECT_EQ(article(1001, QStringLiteral("codgru")), QVariant(10));
    EXPECT_EQ(article(1001, QStringLiteral("umconf")), QVariant(QStringLiteral("BS")));
    EXPECT_EQ(article(1001, QStringLiteral("desfor")), QVariant(QStringLiteral("FORNITORE")));
    EXPECT_EQ(article(1001, QStringLiteral("codrep")), QVariant(0));
    EXPECT_EQ(article(1001, QStringLiteral("desgru")), QVariant(QStringLiteral(".")));
    EXPECT_EQ(article(1001, QStringLiteral("umart")), QVariant(QStringLiteral("CT"))); // columns 99-100
    EXPECT_EQ(article(1001, QStringLiteral("przart")), QVariant(1));
    EXPECT_EQ(article(1001, QStringLiteral("desart")).toString().trimmed(), QStringLiteral("ARTICOLO 1001"));
    // An article added by Update gets no group.
    EXPECT_TRUE(db::isNull(article(2002, QStringLiteral("codgru"))));
    // Afterwards gruppi holds a row with codice 1 and description "."; SetUp adds none with that
    // code.
    EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM gruppi WHERE codice = 1"), QStringLiteral("descrizione")),
              QVariant(QStringLiteral(".")));
    EXPECT_EQ(article(4444, QStringLiteral("desart")), QVariant(QStringLiteral("ALTRO")));
}

// The stamp is the note and datafine of list '01' plus the client's dataagg and flagagg.
TEST_F(PriceList, TheStampIsWrittenWithTheRowsAndRefusedFilesTouchNothing)
{
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 555}, {"desart", "VECCHIO"}});
    const auto stampOf = [] {
        return QStringList{value(kDb, QStringLiteral("SELECT * FROM listini where codlis = '01' "), QStringLiteral("note")).toString(),
                           value(kDb, QStringLiteral("SELECT * FROM listini where codlis = '01' "), QStringLiteral("datafine")).toString(),
                           db::displayText(value(kDb, QStringLiteral("SELECT * FROM clienti"), QStringLiteral("dataagg"))),
                           value(kDb, QStringLiteral("SELECT * FROM clienti"), QStringLiteral("flagagg")).toString()};
    };
    const QStringList untouched = stampOf();
    struct Refused {
        const char *name;
        QByteArray bytes;
    };
    // The 393-character file, for which readRecords counts no well-formed record, is refused just
    // like the empty one.
    const Refused refused[] = {{"vuoto.txt", QByteArray()},
                               {"vara01.txt", QByteArray(393, '1') + "\r\n" + QByteArray(393, '2') + "\r\n"}};
    for (const Refused &f : refused) {
        SCOPED_TRACE(f.name);
        const PriceListResult r = run(f.bytes, PriceListMode::Replace, QLatin1String(f.name));
        EXPECT_EQ(r.refusal, noRecordsText(QStringLiteral("C:\\Brex\\") + QLatin1String(f.name)));
        EXPECT_EQ(articles(), 1);
        EXPECT_EQ(stampOf(), untouched);
    }
    // A file that does not exist is refused with a message naming its path.
    const PriceListResult missing = importPriceList(kDb, QStringLiteral("C:\\Brex\\manca.txt"), PriceListMode::Replace, 1,
                                                    Clock::today());
    EXPECT_TRUE(missing.refusal.contains(QStringLiteral("C:\\Brex\\manca.txt")));

    ASSERT_TRUE(run(joined({rec(1, QStringLiteral("8000000000001"))}, "\r\n")).refusal.isEmpty());
    // note and dataagg show 15/03/2024, the date Complete gives new articles below. datafine is
    // seven days later.
    EXPECT_EQ(stampOf(), (QStringList{"15/03/2024", "22/03/2024", "15/03/2024", "S"}));
}

TEST_F(PriceList, AFailureHalfWayLeavesEveryTableAsItWas)
{
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 555}, {"desart", "VECCHIO"}});
    addRow(kDb, QStringLiteral("codean"), {{"codare", 555}, {"eanare", "8009999999999"}});
    // Aborts the insert of the second record after the first has been written, so only a rollback
    // can explain the final state.
    execRaw(kDb, QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON articolo WHEN NEW.codart = 2 "
                                "BEGIN SELECT RAISE(ABORT, 'disco guasto'); END"));
    putFile(QStringLiteral("listino.txt"), joined({rec(1, QStringLiteral("8000000000001")), rec(2, QStringLiteral("8000000000002")),
                                                   rec(3, QStringLiteral("8000000000003"))},
                                                  "\r\n"));

    // Through the window: the database's own text is shown.
    QWidget *w = platform::windows().open(QStringLiteral("lis06a"));
    // numfatw takes the file name, vol picks the option and Command4 starts the import.
    child<QLineEdit>(w, "numfatw")->setText(QStringLiteral("listino.txt"));
    child<QRadioButton>(w, "vol")->setChecked(true);
    child<QPushButton>(w, "Command4")->click();
    // Exactly one critical message appears, carrying the trigger's own text.
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().first().text.contains(QStringLiteral("disco guasto")));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    // Article 555, its EAN and the empty note show that nothing from the failed import stayed.
    EXPECT_EQ(articles(), 1);
    EXPECT_EQ(article(555, QStringLiteral("desart")), QVariant(QStringLiteral("VECCHIO")));
    EXPECT_EQ(eanOwner(QStringLiteral("8009999999999")), QVariant(555));
    EXPECT_TRUE(value(kDb, QStringLiteral("SELECT * FROM listini where codlis = '01' "), QStringLiteral("note")).toString().isEmpty());
}

TEST_F(PriceList, TheWindowsShowTheCounterAndTheLastRecord)
{
    putFile(QStringLiteral("listino.txt"), joined({rec(1, QStringLiteral("8000000000001")), rec(2, QStringLiteral("8000000000002"))}, "\r\n"));
    struct Case {
        const char *window;
        const char *counter;
    };
    // lis06a and lis06b show the counters the Replace and Update tests expect. Both import the
    // same file in turn.
    for (const Case &k : {Case{"lis06a", "20000"}, Case{"lis06b", "10000"}}) {
        SCOPED_TRACE(k.window);
        QWidget *w = platform::windows().open(QLatin1String(k.window));
        child<QLineEdit>(w, "numfatw")->setText(QStringLiteral("listino.txt"));
        child<QRadioButton>(w, "vol")->setChecked(true);
        child<QPushButton>(w, "Command4")->click();
        EXPECT_TRUE(messages().texts().isEmpty());
        EXPECT_EQ(child<QLineEdit>(w, "artw")->text(), QLatin1String(k.counter));
        EXPECT_EQ(child<QLineEdit>(w, "c2w")->text(), QStringLiteral("8000000000002"));
        EXPECT_EQ(child<QLineEdit>(w, "c3w")->text().trimmed(), QStringLiteral("ARTICOLO 2"));
        // The last record's cost is shown with a decimal comma, while c6w shows the package field
        // as written.
        EXPECT_EQ(child<QLineEdit>(w, "c4w")->text(), QStringLiteral("12,345"));
        EXPECT_EQ(child<QLineEdit>(w, "c5w")->text(), QStringLiteral("04"));
        EXPECT_EQ(child<QLineEdit>(w, "c6w")->text(), QStringLiteral("000012"));
    }
}

// Complete mode adds absent articles and on present ones fills only a cost of zero.
TEST_F(PriceList, FullPassAddsTheMissingArticlesAndFillsOnlyACostOfZero)
{
    addRow(kDb, QStringLiteral("articolo"),
           {{"codart", 1001}, {"desart", "VECCHIO"}, {"codgru", 20}, {"przart", 0}, {"przpub", 9}});
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 1002}, {"desart", "CARO"}, {"przart", 5.2}});
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 1003}, {"desart", "SENZA COSTO"}});
    addRow(kDb, QStringLiteral("articolo"), {{"codart", 4444}, {"desart", "ALTRO"}});
    addRow(kDb, QStringLiteral("codean"), {{"codare", 1001}, {"eanare", "8000000001001"}});
    const PriceListResult r =
        run(joined({rec(1001, QStringLiteral("8000000001001")), rec(1002, QStringLiteral("8000000001002")),
                    rec(1003, QStringLiteral("8000000001003")), rec(2002, QStringLiteral("8000000002002"))},
                   "\r\n"),
            PriceListMode::Complete);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    EXPECT_EQ(r.counter, 20000);
    EXPECT_EQ(articles(), 5);

    // Article 1001 had a cost of 0, so it gets 12.345. Its description, group and price stay, and
    // artvariato stays Null.
    EXPECT_EQ(article(1001, QStringLiteral("przart")).toDouble(), 12.345);
    EXPECT_EQ(article(1001, QStringLiteral("desart")), QVariant(QStringLiteral("VECCHIO")));
    EXPECT_EQ(article(1001, QStringLiteral("codgru")), QVariant(20));
    EXPECT_EQ(article(1001, QStringLiteral("przpub")).toDouble(), 9);
    EXPECT_TRUE(db::isNull(article(1001, QStringLiteral("artvariato"))));
    // A non-zero cost stays as it was.
    EXPECT_EQ(article(1002, QStringLiteral("przart")).toDouble(), 5.2);
    EXPECT_EQ(article(1002, QStringLiteral("desart")), QVariant(QStringLiteral("CARO")));
    // A Null cost is not zero, so it stays Null.
    EXPECT_TRUE(db::isNull(article(1003, QStringLiteral("przart"))));
    EXPECT_EQ(article(4444, QStringLiteral("desart")), QVariant(QStringLiteral("ALTRO")));

    // The new article 2002 is flagged artvariato "S" and takes group 10's description and
    // department. It also gets the import date and time.
    const std::pair<const char *, QVariant> added[] = {
        {"artvariato", QStringLiteral("S")}, {"codgru", 10},           {"desgru", QStringLiteral("DOLCIARIO")},
        {"codrep", 3},                       {"umconf", QStringLiteral("CT")}, {"umart", QStringLiteral("PZ")},
        {"tipges", QStringLiteral("M")},     {"ea1art", QStringLiteral("8000000002002")}};
    for (const auto &[field, expected] : added)
        EXPECT_EQ(article(2002, QLatin1String(field)), expected) << field;
    EXPECT_EQ(article(2002, QStringLiteral("przart")).toDouble(), 12.345);
    EXPECT_EQ(db::displayText(article(2002, QStringLiteral("datagg"))), QStringLiteral("15/03/2024"));
    EXPECT_EQ(db::displayText(article(2002, QStringLiteral("ora"))), QStringLiteral("10:30:00"));

    // Every missing EAN row added, the present one not repeated.
    EXPECT_EQ(eans(), 4);
    EXPECT_EQ(eanOwner(QStringLiteral("8000000001002")), QVariant(1002));
    EXPECT_EQ(eanOwner(QStringLiteral("8000000002002")), QVariant(2002));
}

// Command8 picks L0001.txt over L0002.txt and fills the boxes from the last record. Here c6w shows
// the price 2,500 rather than the package.
TEST_F(PriceList, ElaboraReadsTheFirstPriceListOfThePackage)
{
    Rec last = rec(3003, QStringLiteral("8000000003003"));
    last.mark = QStringLiteral("Z00");
    putFile(QStringLiteral("L0002.txt"), joined({rec(9009, QStringLiteral("8000000009009"))}, "\r\n"));
    putFile(QStringLiteral("L0001.txt"), joined({rec(3001, QStringLiteral("8000000003001")), last}, "\r\n"));
    QWidget *w = platform::windows().open(QStringLiteral("lis06c"));
    child<QPushButton>(w, "Command8")->click();
    EXPECT_TRUE(messages().texts().isEmpty());
    EXPECT_EQ(child<QLineEdit>(w, "numfatw")->text(), QStringLiteral("L0001.txt"));
    const std::pair<const char *, const char *> boxes[] = {{"cntw", "20000"},         {"codartw", "3003"},
                                                           {"c2w", "8000000003003"}, {"c4w", "12,345"},
                                                           {"c5w", "04"},            {"c6w", "2,500"}};
    for (const auto &[box, text] : boxes)
        EXPECT_EQ(child<QLineEdit>(w, box)->text(), QLatin1String(text)) << box;
    EXPECT_EQ(articles(), 2);
    EXPECT_EQ(article(3001, QStringLiteral("codgru")), QVariant(999)); // "Z00" on the last line
    // The imported file is still there afterwards.
    EXPECT_TRUE(platform::isFile(QStringLiteral("C:\\Brex\\L0001.txt")));

    // No price list and nothing named: nothing is done; an empty one is refused before anything is written.
    for (const char *name : {"L0001.txt", "L0002.txt"})
        platform::removeFile(QStringLiteral("C:\\Brex\\") + QLatin1String(name));
    // Clearing the note makes any later stamp visible.
    execRaw(kDb, QStringLiteral("UPDATE listini SET note = NULL"));
    child<QLineEdit>(w, "numfatw")->clear();
    // With no file present and no name given, this click only warns.
    child<QPushButton>(w, "Command8")->click();
    putFile(QStringLiteral("L0003.txt"), QByteArray());
    // The empty L0003.txt is refused with noRecordsText before anything is written.
    child<QPushButton>(w, "Command8")->click();
    EXPECT_EQ(messages().texts(), (QStringList{QStringLiteral("ATTENZIONE !!!! Non è stato selezionato un file da elaborare ..."),
                                               noRecordsText(QStringLiteral("C:\\Brex\\L0003.txt"))}));
    EXPECT_TRUE(value(kDb, QStringLiteral("SELECT * FROM listini where codlis = '01' "), QStringLiteral("note")).toString().isEmpty());
}

// All 20001 records are imported, and the counter then reads 20001 rather than 20000.
TEST_F(PriceList, EveryRecordOfALongFileIsImported)
{
    QList<Rec> many;
    for (int i = 1; i <= 20001; ++i)
        many << rec(i, QStringLiteral("800%1").arg(i, 10, 10, QLatin1Char('0')));
    const PriceListResult r = run(joined(many, "\r\n"));
    ASSERT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(r.counter, 20001);
    EXPECT_EQ(articles(), 20001);
    EXPECT_EQ(eans(), 20001);
}

} // namespace brex::distribution::test
