// The receipts of the cooperative's article files: TrxArt (articles with EAN and varart.txt for the Telxon
// terminals), TrxArt2 (articles without EAN) and TrxArt3 (EAN codes by description), on a copy of the shipped
// database, through the real windows offscreen.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/db/database.h"
#include "core/db/open_source.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/textfile.h"
#include "pricelist/cooperative_receipt.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::pricelist::test {
namespace {

using platform::MsgIcon;
using platform::windows;

// Paths as the code under test sees them. The test writes and reads the same files through the
// host-relative forms kInputHost and kVarartHost.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
const QString kInput = QStringLiteral("C:\\coop\\variazioni.txt");
const char *const kInputHost = "c/coop/variazioni.txt";
const char *const kVarartHost = "c/Telxon/dati/varart.txt";

// A `traart` line: code (6), description (30), unit (2), pack (3), VAT (2), price in thousandths (7), EAN (13).
QString traart(const QString &code, const QString &description, const QString &pack, const QString &vat,
               const QString &price, const QString &ean, const QString &unit = QStringLiteral("PZ"))
{
    // The widths add up to 63: 6+30+2+3+2+7+13. Numeric fields are right-justified and text fields
    // left-justified, so fields shorter than their width line up as fixed columns.
    return code.rightJustified(6) + description.leftJustified(30) + unit.leftJustified(2) + pack.rightJustified(3)
           + vat.rightJustified(2) + price.rightJustified(7) + ean.leftJustified(13);
}

// A `traarn` line: code (7), description (30), unit (2), 2 unread, pack (3), VAT (2), 3 unread, price (7), 14 unread.
QString traarn(const QString &code, const QString &description, const QString &pack, const QString &vat,
               const QString &price)
{
    // The widths add up to 70: 7+30+4+3+2+3+7+14. Of "CFxx", the "CF" is read as the unit and "xx"
    // fills the two unread columns; "yyy" and the trailing digits fill the other unread columns.
    return code.rightJustified(7) + description.leftJustified(30) + QStringLiteral("CFxx") + pack.rightJustified(3)
           + vat.rightJustified(2) + QStringLiteral("yyy") + price.rightJustified(7) + QStringLiteral("80000000000000");
}

// A `traean` line: 1 unread, EAN (13), description (30), 5 unread.
QString traean(const QString &ean, const QString &description)
{
    // The widths add up to 49: 1+13+30+5. The leading "E" and the trailing "00001" fill the unread
    // columns.
    return QStringLiteral("E") + ean.leftJustified(13) + description.leftJustified(30) + QStringLiteral("00001");
}

// Each line is encoded as Windows-1252 and ended with CRLF, the last line included.
QByteArray fileOf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += toWin1252(l) + "\r\n";
    return bytes;
}

// Each line is read through its layout and every field is checked. The short line shows that
// columns past its end come back as blanks of their own width, and that numbers come back as zero.
// In the halves case, code "12.5" becomes 12 and price "12345.5" in thousandths (12.3455) becomes
// 12.346, both rounded to even. traarn leaves the EAN empty, and traean leaves the code zero.
TEST(CoopRecordsTest, FieldsAsTheirLayoutsRead)
{
    struct Case {
        const char *name;
        const CoopLayout &layout;
        QString line;
        qint32 code;
        QString description;
        QString unit;
        QString packText;
        double pack;
        qint16 vat;
        double price;
        QString ean;
    };
    const Case cases[] = {
        {"traart whole line, price in thousandths", kTraart,
         traart("4711", "ACQUA NATURALE 1,5L", "  6", "22", "0001235", "8001234567890"), 4711,
         QStringLiteral("ACQUA NATURALE 1,5L").leftJustified(30), "PZ", "  6", 6, 22, 1.235, "8001234567890"},
        {"traart short line: missing columns blank, price 0", kTraart, QStringLiteral("  4712PANE"), 4712,
         QStringLiteral("PANE").leftJustified(30), "  ", "   ", 0, 0, 0, QString(13, u' ')},
        {"traart halves round to even, pack keeps its fraction", kTraart,
         traart("12.5", "X", "1.5", "2.", "12345.5", "1"), 12, QStringLiteral("X").leftJustified(30), "PZ", "1.5",
         1.5, 2, 12.346, QStringLiteral("1").leftJustified(13)},
        {"traart longer line is cut at 63", kTraart,
         traart("1", "Y", "12", "10", "1000", "8000000000001") + QStringLiteral("ZZZ"), 1,
         QStringLiteral("Y").leftJustified(30), "PZ", " 12", 12, 10, 1, "8000000000001"},
        {"traarn price as it stands, no EAN", kTraarn, traarn("1234567", "FARINA 00", " 10", " 4", "0000350"),
         1234567, QStringLiteral("FARINA 00").leftJustified(30), "CF", " 10", 10, 4, 350, QString()},
        {"traean EAN and description", kTraean, traean("8000000000017", "BISCOTTI"), 0,
         QStringLiteral("BISCOTTI").leftJustified(30), QString(), QString(), 0, 0, 0, "8000000000017"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CoopRecord r = readCoopRecord(c.layout, c.line);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.description, c.description);
        EXPECT_EQ(r.unit, c.unit);
        EXPECT_EQ(r.packText, c.packText);
        EXPECT_DOUBLE_EQ(r.pack, c.pack);
        EXPECT_EQ(r.vat, c.vat);
        // Prices are compared as Currency, so 1.235 is checked against the same rounding the
        // reader uses.
        EXPECT_EQ(r.price, Currency::fromDouble(c.price));
        EXPECT_EQ(r.ean, c.ean);
    }
    // Lines that are empty or only blanks and tabs are not records; any other character, even a
    // single "0", makes the line a record.
    EXPECT_FALSE(isCoopRecord(QStringLiteral("   \t ")));
    EXPECT_FALSE(isCoopRecord(QString()));
    EXPECT_TRUE(isCoopRecord(QStringLiteral("     0")));
}

// Fixture that installs the shop on the main database, points perdat2 at kDb and pervar at the
// Windows form of the Telxon file, and stores kInput under the setting key that TrxArt looks up.
class CoopReceiptTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installShopOnMainDatabase();
        mod().perfil.perdat2 = kDb;
        mod().perfil.pervar = QStringLiteral("c:\\Telxon\\dati\\varart.txt");
        platform::setSetting(coopArticleFileKey(), kInput);
    }
    void TearDown() override
    {
        // Closes every window and drops the cached database connections before the base teardown.
        windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // Seeds an article with values the receipt must either overwrite or keep: desgru "VECCHIO
    // GRUPPO" and fl3art "OK" show which columns a receipt touches. With an EAN, a codean row in
    // state "X" is added as well, so the test can see whether a moved EAN keeps its state.
    static void addArticle(int code, const QString &description, const QString &ean = {})
    {
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", code}, {"desart", description}, {"umart", "CF"}, {"imbart", 12}, {"przart", 9.99},
                            {"ivart", 10}, {"ea1art", ean}, {"fl3art", "OK"}, {"desgru", "VECCHIO GRUPPO"}});
        if (!ean.isEmpty())
            brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", code}, {"eanare", ean}, {"statoe", "X"}});
    }

    // Opens the query on the test database.
    static db::DataSource rows(const QString &sql) { return db::openSource(kDb, sql); }
    // The rows of a query as "a|b|c" texts, Null as <null>.
    static QStringList table(const QString &sql)
    {
        QStringList out;
        auto s = rows(sql);
        for (int r = 0; r < s.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < s.columnNames().size(); ++c)
                cells << (s.value(r, c).isValid() ? db::displayText(s.value(r, c)) : QStringLiteral("<null>"));
            out << cells.join(u'|');
        }
        return out;
    }
    // Both tables in full and in a fixed order, used as a before/after snapshot to prove that a
    // refused or failed receipt wrote nothing.
    static QStringList dump()
    {
        return table(QStringLiteral("SELECT * FROM articolo ORDER BY codart"))
               + table(QStringLiteral("SELECT * FROM codean ORDER BY eanare"));
    }

    // Looks a child widget up by its objectName, cast to W.
    template <class W = QWidget>
    static W *child(QWidget *w, const char *name)
    {
        return w->findChild<W *>(QLatin1String(name));
    }
    // shown uses isVisible, which is true only when the widget and all its parents are shown.
    static bool shown(QWidget *w, const char *name) { return child(w, name)->isVisible(); }
};

// The input holds two records for code 4711 with different EANs, a six-digit code with unit LT,
// and a short line for 4712 with blank fields.
TEST_F(CoopReceiptTest, TrxArtWritesArticlesEansAndTheTelxonFile)
{
    addArticle(4711, QStringLiteral("VECCHIA"), QStringLiteral("8000000000999"));
    addArticle(9, QStringLiteral("ALTRO"), QStringLiteral("8001234567890")); // this EAN moves to 4711
    writeHostFile(QLatin1String(kVarartHost), "OLD\r\n");
    writeHostFile(QLatin1String(kInputHost),
                  fileOf({traart("4711", "ACQUA NATURALE 1,5L", "  6", "22", "0001235", "8001234567890"),
                          traart("4711", "ACQUA NATURALE 1,5L", "  6", "22", "0001235", "8001234567891"),
                          traart("123456", "OLIO EXTRAVERGINE", " 12", " 4", "0012000", "8009999999999", "LT"),
                          QStringLiteral("  4712PANE")}));

    // Before the click, only Label1 is visible, and the bar's range already ends at
    // kCoopProgressEnd.
    QWidget *w = windows().open(QStringLiteral("TrxArt"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Aggiornamento Articoli");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->maximum(), kCoopProgressEnd);
    for (const char *name : {"Label5", "Label4", "Label6", "Label7", "ProgressBar1", "Label3", "Label2"})
        EXPECT_FALSE(shown(w, name)) << name;
    EXPECT_TRUE(shown(w, "Label1"));
    // Opening leaves the terminals' file alone.
    EXPECT_EQ(readHostFile(QLatin1String(kVarartHost)), QByteArray("OLD\r\n"));

    // After the receipt, the button and the bar are hidden, Label3 and Label2 are shown, Label6
    // holds the code of the last record (4712), and the bar has stopped at 20000.
    child<QPushButton>(w, "Cmd_ric")->click();
    // Any message at all, even a warning, fails the test, and the messages are printed.
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_FALSE(shown(w, "Cmd_ric"));
    EXPECT_TRUE(shown(w, "Label3"));
    EXPECT_TRUE(shown(w, "Label2"));
    EXPECT_FALSE(shown(w, "ProgressBar1"));
    EXPECT_FALSE(shown(w, "Label5"));
    EXPECT_EQ(child<QLabel>(w, "Label6")->text(), u"4712");
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->value(), 20000);

    // Article 9 keeps its row. For 4711, the second record of the same code wins (its EAN ends in
    // 891), its price 0001235 in thousandths becomes 1,235, and its desgru is kept. New articles
    // 4712 and 123456 get a Null desgru. Every received article gets fl3art "Si", and 0012000
    // becomes 12.
    EXPECT_EQ(table(QStringLiteral("SELECT codart, desart, umart, imbart, ivart, przart, ea1art, fl3art, desgru "
                                   "FROM articolo ORDER BY codart")),
              (QStringList{QStringLiteral("9|ALTRO|CF|12|10|9,99|8001234567890|OK|VECCHIO GRUPPO"),
                           QStringLiteral("4711|") + QStringLiteral("ACQUA NATURALE 1,5L").leftJustified(30)
                               + QStringLiteral("|PZ|6|22|1,235|8001234567891|Si|VECCHIO GRUPPO"),
                           QStringLiteral("4712|") + QStringLiteral("PANE").leftJustified(30) + QStringLiteral("|  |0|0|0|")
                               + QString(13, u' ') + QStringLiteral("|Si|<null>"),
                           QStringLiteral("123456|") + QStringLiteral("OLIO EXTRAVERGINE").leftJustified(30)
                               + QStringLiteral("|LT|12|4|12|8009999999999|Si|<null>")}));
    // One row per EAN: the one already there moved to the record's article, its state kept.
    EXPECT_EQ(table(QStringLiteral("SELECT eanare, codare, statoe FROM codean ORDER BY eanare")),
              (QStringList{QString(13, u' ') + QStringLiteral("|4712|<null>"), QStringLiteral("8000000000999|4711|X"),
                           QStringLiteral("8001234567890|4711|X"), QStringLiteral("8001234567891|4711|<null>"),
                           QStringLiteral("8009999999999|123456|<null>")}));

    // Four lines for the first record, two for the second of the same code; a six-digit code keyed with seven
    // zeros; the short line's blank fields.
    const QString acqua = QStringLiteral("ACQUA NATURALE 1,5L").leftJustified(30);
    // Thirty description columns plus three pack columns. The first line of each pair is the key,
    // then these blanks, then "*".
    const QString blank33(33, u' ');
    // Each record writes a pair of lines keyed by its EAN, then a pair keyed by its code
    // zero-padded to 13 digits: 4711 becomes 0000000004711. The second 4711 record only adds its
    // EAN pair, giving 14 lines for four records. The short line's blank EAN gives a key of 13
    // blanks.
    EXPECT_EQ(readHostFile(QLatin1String(kVarartHost)),
              fileOf({QStringLiteral("8001234567890") + blank33 + u'*',
                      QStringLiteral("8001234567890") + acqua + QStringLiteral("  6*"),
                      QStringLiteral("0000000004711") + blank33 + u'*',
                      QStringLiteral("0000000004711") + acqua + QStringLiteral("  6*"),
                      QStringLiteral("8001234567891") + blank33 + u'*',
                      QStringLiteral("8001234567891") + acqua + QStringLiteral("  6*"),
                      QStringLiteral("8009999999999") + blank33 + u'*',
                      QStringLiteral("8009999999999") + QStringLiteral("OLIO EXTRAVERGINE").leftJustified(30)
                          + QStringLiteral(" 12*"),
                      QStringLiteral("0000000123456") + blank33 + u'*',
                      QStringLiteral("0000000123456") + QStringLiteral("OLIO EXTRAVERGINE").leftJustified(30)
                          + QStringLiteral(" 12*"),
                      QString(13, u' ') + blank33 + u'*',
                      QString(13, u' ') + QStringLiteral("PANE").leftJustified(30) + QStringLiteral("   *"),
                      QStringLiteral("0000000004712") + blank33 + u'*',
                      QStringLiteral("0000000004712") + QStringLiteral("PANE").leftJustified(30) + QStringLiteral("   *")}));

    // processEvents runs the pending events, so the close has taken effect before isOpen is
    // checked.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("TrxArt")));
}

TEST_F(CoopReceiptTest, TrxArtRefusesWhatItCannotReceive)
{
    // No window without the key or without the file; the message names what is missing.
    struct Opening {
        const char *name;
        bool keySet;
        const char *expected;
    };
    // When the key is missing, the message names the setting; when the file is missing, it names
    // the configured path.
    for (const Opening &o : {Opening{"key missing", false, "files/variazioni_articoli"},
                             Opening{"file missing", true, "C:\\coop\\variazioni.txt"}}) {
        SCOPED_TRACE(o.name);
        messages().clear();
        platform::setSetting(coopArticleFileKey(), o.keySet ? kInput : QString());
        EXPECT_EQ(windows().open(QStringLiteral("TrxArt")), nullptr);
        ASSERT_EQ(messages().texts().size(), 1);
        EXPECT_TRUE(messages().texts()[0].contains(QLatin1String(o.expected))) << messages().texts()[0].toStdString();
    }

    // A file without a record: refused before any write, "OK" still there.
    platform::setSetting(coopArticleFileKey(), kInput);
    addArticle(1, QStringLiteral("UNO"), QStringLiteral("8000000000001"));
    writeHostFile(QLatin1String(kVarartHost), "OLD\r\n");
    const QStringList before = dump();
    // An empty file and a file of blank lines both hold no line that isCoopRecord accepts.
    for (const QByteArray &content : {QByteArray(), QByteArray("\r\n   \r\n")}) {
        SCOPED_TRACE(content.toStdString());
        messages().clear();
        writeHostFile(QLatin1String(kInputHost), content);
        QWidget *w = windows().open(QStringLiteral("TrxArt"));
        ASSERT_NE(w, nullptr);
        child<QPushButton>(w, "Cmd_ric")->click();
        ASSERT_EQ(messages().texts().size(), 1);
        // The message is checked word for word.
        EXPECT_EQ(messages().texts()[0],
                  u"Il file C:\\coop\\variazioni.txt non contiene articoli: nessun articolo è stato aggiornato.");
        // The button stays visible and Label3 hidden, as before the click.
        EXPECT_TRUE(shown(w, "Cmd_ric"));
        EXPECT_FALSE(shown(w, "Label3"));
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(readHostFile(QLatin1String(kVarartHost)), QByteArray("OLD\r\n"));
        // Closes the window, so the next content gets a new one.
        windows().reset();
    }
}

// The trigger aborts only the insert of article 3, which comes after article 1 has been updated
// and article 2 has taken article 1's EAN. The snapshot must still match, so all of those writes
// are rolled back together with the aborted insert.
TEST_F(CoopReceiptTest, FailureHalfWayLeavesTablesAndTelxonFileAsTheyWere)
{
    addArticle(1, QStringLiteral("UNO"), QStringLiteral("8000000000001"));
    writeHostFile(QLatin1String(kVarartHost), "OLD\r\n");
    brex::test::execRaw(kDb, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON articolo WHEN NEW.codart = 3 "
                                            "BEGIN SELECT RAISE(ABORT, 'articolo 3 rifiutato'); END"));
    writeHostFile(QLatin1String(kInputHost), fileOf({traart("1", "UNO NUOVO", "1", "10", "1000", "8000000000002"),
                                                     traart("2", "DUE", "1", "10", "1000", "8000000000001"),
                                                     traart("3", "TRE", "1", "10", "1000", "8000000000003")}));
    const QStringList before = dump();
    QWidget *w = windows().open(QStringLiteral("TrxArt"));
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "Cmd_ric")->click();
    // A single critical message carries the text raised by the trigger.
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(messages().texts()[0].contains(u"articolo 3 rifiutato")) << messages().texts()[0].toStdString();
    EXPECT_FALSE(shown(w, "Label3"));
    EXPECT_FALSE(shown(w, "Label2"));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(readHostFile(QLatin1String(kVarartHost)), QByteArray("OLD\r\n"));
    // No temporary file left beside it.
    EXPECT_EQ(QDir(hostPath(QStringLiteral("c/Telxon/dati"))).entryList(QDir::Files), QStringList{"varart.txt"});
}

// The Telxon file is checked before any article row is written.
TEST_F(CoopReceiptTest, TelxonFileThatCannotBeWrittenStoresNothing)
{
    // A folder where varart.txt goes: the receipt is refused before an article is written.
    addArticle(1, QStringLiteral("UNO"), QStringLiteral("8000000000001"));
    // A directory named varart.txt takes the file's place, so the file cannot be opened for
    // writing.
    QDir().mkpath(hostPath(QLatin1String(kVarartHost)));
    writeHostFile(QLatin1String(kInputHost), fileOf({traart("2", "DUE", "1", "10", "1000", "8000000000001")}));
    const QStringList before = dump();
    QWidget *w = windows().open(QStringLiteral("TrxArt"));
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "Cmd_ric")->click();
    ASSERT_EQ(messages().texts().size(), 1);
    // The message quotes pervar exactly as the fixture set it, lowercase drive included.
    EXPECT_TRUE(messages().texts()[0].startsWith(u"Il file c:\\Telxon\\dati\\varart.txt non si può scrivere"))
        << messages().texts()[0].toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(shown(w, "Label3"));
}

TEST_F(CoopReceiptTest, ProgressStaysWithinTheBar)
{
    // 7,000 records: each step rounds to 3, which would carry the bar to 21,000.
    QStringList lines;
    // Each EAN is "80" followed by i padded to 11 digits, so all 7,000 EANs are distinct 13-digit
    // codes.
    for (int i = 1; i <= 7000; ++i)
        lines << traart(QString::number(i), QStringLiteral("ARTICOLO %1").arg(i), "1", "10", "1000",
                        QStringLiteral("80%1").arg(i, 11, 10, QLatin1Char('0')));
    writeHostFile(QLatin1String(kInputHost), fileOf(lines));
    // The receipt is called directly, without a window, and every value passed to progress is
    // collected.
    QList<int> seen;
    CoopReceipt in;
    in.dbPath = kDb;
    in.inputFile = kInput;
    in.varartFile = mod().perfil.pervar;
    in.progress = [&seen](int v) { seen << v; };
    const CoopResult r = receiveCoopFile(in);
    ASSERT_EQ(r.outcome, CoopOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(r.records, 7000);
    EXPECT_EQ(r.articlesAdded, 7000);
    // Every record has its own EAN and its own code, so each writes two EAN-keyed and two
    // code-keyed lines: 7000 × 4 = 28000.
    EXPECT_EQ(r.varartLines, 28000);
    // One call with 0 before the first record, then one call per record: 1 + 7000.
    EXPECT_EQ(seen.size(), 7001);
    EXPECT_EQ(seen.first(), 0);
    // The largest value seen equals the end value, so no step carried the bar past its maximum.
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), kCoopProgressEnd);
    EXPECT_EQ(seen.last(), kCoopProgressEnd);
}

// TrxArt2 reads art_vira.txt from the app folder. The file ends with an empty line, which is not a
// record.
TEST_F(CoopReceiptTest, TrxArt2StoresArticlesWithoutEan)
{
    addArticle(1234567, QStringLiteral("VECCHIA"), QStringLiteral("8000000000001"));
    writeHostFile(QStringLiteral("c/app/art_vira.txt"),
                  fileOf({traarn("1234567", "FARINA 00", " 10", " 4", "0000350"),
                          traarn("   42.5", "ZUCCHERO", "  1", "10", "     12"), QString()}));
    QWidget *w = windows().open(QStringLiteral("TrxArt2"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Ricezione Articoli dal Gruppo Vira");
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(),
              u"Programma per acquisizione articoli dal Gruppo Coop V.i.r.a. non carica EAN");
    EXPECT_FALSE(shown(w, "Label3"));
    EXPECT_FALSE(shown(w, "Label5"));
    child<QPushButton>(w, "Cmd_ric")->click();
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_FALSE(child<QPushButton>(w, "Cmd_ric")->isEnabled());
    EXPECT_TRUE(shown(w, "Label3"));
    EXPECT_FALSE(shown(w, "Label5"));
    // Article 42 is new, takes unit CF from its line and gets a Null fl3art. The existing 1234567
    // keeps fl3art "OK" and has its ea1art emptied. Both are written with an empty ea1art.
    EXPECT_EQ(table(QStringLiteral("SELECT codart, desart, umart, imbart, ivart, przart, ea1art, fl3art FROM articolo "
                                   "ORDER BY codart")),
              (QStringList{QStringLiteral("42|") + QStringLiteral("ZUCCHERO").leftJustified(30)
                               + QStringLiteral("|CF|1|10|12||<null>"),
                           QStringLiteral("1234567|") + QStringLiteral("FARINA 00").leftJustified(30)
                               + QStringLiteral("|CF|10|4|350||OK")}));
    // The EAN rows are not touched.
    EXPECT_EQ(table(QStringLiteral("SELECT eanare, codare FROM codean")), QStringList{"8000000000001|1234567"});
    // TrxArt2 writes no Telxon file.
    EXPECT_FALSE(QFile::exists(hostPath(QLatin1String(kVarartHost))));

    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("TrxArt2")));
}

// TrxArt3 matches each line's description to an article's description and moves or adds the codean
// row. Lines are applied in file order, so for an EAN that appears twice, the last line decides.
TEST_F(CoopReceiptTest, TrxArt3GivesEansToArticlesByDescription)
{
    addArticle(10, QStringLiteral("BISCOTTI AL BURRO"));
    addArticle(20, QStringLiteral("Latte Intero 1L"), QStringLiteral("8000000000020"));
    addArticle(30, QStringLiteral("CAFFE"), QStringLiteral("8000000000777"));
    writeHostFile(QStringLiteral("c/app/codean.txt"),
                  fileOf({traean("8000000000010", "BISCOTTI AL BURRO"),
                          traean("8000000000021", "LATTE INTERO 1L"),     // case and blanks do not matter
                          traean("8000000000099", "NESSUN ARTICOLO"),     // skipped
                          traean("8000000000010", "LATTE INTERO 1L"),     // the same EAN again: moves to 20
                          traean("8000000000777", "BISCOTTI AL BURRO")})); // already at 30: moves to 10
    QWidget *w = windows().open(QStringLiteral("TrxArt3"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), u"Programma per acquisizione variazioni articoli dal Gruppo Coop V.i.r.a.");
    child<QPushButton>(w, "Cmd_ric")->click();
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_TRUE(shown(w, "Label3"));
    // Article 10's ea1art ends as 8000000000777, from the last line. Article 20 gets
    // 8000000000010. Article 30 keeps 8000000000777 in ea1art even though its codean row moved to
    // 10.
    EXPECT_EQ(table(QStringLiteral("SELECT codart, ea1art FROM articolo ORDER BY codart")),
              (QStringList{"10|8000000000777", "20|8000000000010", "30|8000000000777"}));
    // The 099 line matched no article, so it added no row. The rows already present for 20 stay.
    EXPECT_EQ(table(QStringLiteral("SELECT eanare, codare FROM codean ORDER BY eanare")),
              (QStringList{"8000000000010|20", "8000000000020|20", "8000000000021|20", "8000000000777|10"}));
    // A description with no matching article does not create one.
    EXPECT_EQ(table(QStringLiteral("SELECT codart FROM articolo WHERE desart = 'NESSUN ARTICOLO'")), QStringList());
}

TEST_F(CoopReceiptTest, ViraWindowsNeedTheirFile)
{
    // disco sets the drive under which both Vira windows look for their file in the app folder.
    mod().perfil.disco = QStringLiteral("D:");
    for (const char *name : {"TrxArt2", "TrxArt3"}) {
        SCOPED_TRACE(name);
        messages().clear();
        EXPECT_EQ(windows().open(QLatin1String(name)), nullptr);
        ASSERT_EQ(messages().texts().size(), 1);
        // The message names the full path: the drive, app, and the window's own file.
        EXPECT_EQ(messages().texts()[0], QStringLiteral("Il file D:\\app\\%1 non esiste.")
                                             .arg(QLatin1String(name) == u"TrxArt2" ? "art_vira.txt" : "codean.txt"));
    }
}

} // namespace
} // namespace brex::pricelist::test
