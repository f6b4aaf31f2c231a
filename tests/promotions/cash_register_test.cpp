/*
 * Tests two jobs: writing one article's cash-register records, and importing older promotion files
 * into the article and EAN tables. The fixture helper `records` runs `nixford` into a host text
 * file and reads the bytes back, so every record can be checked byte for byte. `ctrbar` is checked
 * case by case against a `RecordingPrinter`. `aggiorna_loc` runs on promotion lines built by
 * `olderLine` and a participation file, and the database tables and messages are inspected
 * afterwards.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "core/platform/printer_recording.h"
#include "core/values/textfile.h"
#include "promotions/cash_register_records.h"
#include "promotions/older_promotion_import.h"
#include "promotions_fixture.h"

namespace brex::promotions::test {

using brex::test::addRow;
using platform::RecordingPrinter;

namespace {

// An older promotion line: `trapro` to column 19, then a 6-character code and the later fields 3 columns earlier.
QString olderLine(int number, const QString &code, const QString &ean, const QString &delivery = QStringLiteral("."))
{
    // Starts from 240 spaces, so each field lands at a fixed column and every column not written
    // stays blank; column 200 is the furthest one filled.
    QString t(240, u' ');
    const auto put = [&t](int column, const QString &value) { t.replace(column - 1, value.size(), value); };
    put(1, QStringLiteral("2024"));
    // The promotion number is zero-padded to five digits: 12 becomes 00012.
    put(6, QString::number(number).rightJustified(5, u'0'));
    put(12, QStringLiteral("15/03/24"));
    put(21, code);
    put(28, ean);
    put(42, QStringLiteral("SAPONE LIQUIDO").leftJustified(30));
    put(73, QStringLiteral("  24"));
    put(78, QStringLiteral("PZ"));
    put(81, QStringLiteral("10"));
    // Nine-digit price field; the import test reads 000002500 as 2.5, so the last three digits are
    // decimals.
    put(99, QStringLiteral("000002500"));
    // Defaults to a dot; the first line of the import test passes a longer text here.
    put(200, delivery);
    return t;
}

} // namespace

// Adds two helpers to the promotions fixture: one captures the records of a single article as raw
// bytes, the other places the two older import files in the host tree.
class CashRegisterTest : public PromotionsTest {
protected:
    // The records written for one article, as bytes.
    QByteArray records(double price, const QString &vat, const QString &ean, const QString &kind,
                       RecordingPrinter *printer = nullptr)
    {
        // Used when the caller passes no printer, so anything printed is only observed when a test
        // hands in its own `RecordingPrinter`.
        RecordingPrinter own;
        TextFileWriter out;
        // Every call reuses this path. The price-0 call returning empty after earlier calls relies
        // on opening the writer starting the file empty.
        const QString path = hostPath(QStringLiteral("c/Brex/cassa.txt"));
        EXPECT_TRUE(out.open(path));
        // The description is longer than any field it is written into, so the assertions see it
        // cut: 40 and 21 characters for kind 1, 14 for kinds 4 and 5.
        EXPECT_TRUE(nixford(price, QStringLiteral("CIOCCOLATO FONDENTE EXTRA 70% CACAO BIO PLUS"), vat, ean, kind,
                            out, printer ? *printer : own));
        EXPECT_TRUE(out.close());
        QFile f(path);
        // Read back only after `close`, so everything written has reached the file.
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void writeOlderFiles(const QStringList &lines, const QStringList &participations)
    {
        // Both files sit under the host's c/Brex folder, which the import messages show as
        // C:\Brex.
        writeHostFile(QStringLiteral("c/Brex/promoBrex.txt"), toBytes(lines));
        writeHostFile(QStringLiteral("c/Brex/abiproBrex.txt"), toBytes(participations));
    }
};

TEST_F(CashRegisterTest, RecordsOfTheThreeKindsAreByteExact)
{
    const QByteArray one = records(12.5, QStringLiteral("10"), QStringLiteral("8001234567897"), QStringLiteral("1"));
    // A kind 1 record is 404 characters followed by CR LF.
    ASSERT_EQ(one.size(), 406);
    EXPECT_TRUE(one.endsWith("\r\n"));
    // Latin-1 gives one character per byte, so string offsets below equal byte offsets in the
    // record.
    const QString r = QString::fromLatin1(one.left(404));
    EXPECT_EQ(r.mid(0, 20), QStringLiteral("    02024031508:30A "));
    // The EAN is right-aligned in a 20-character field: seven zeros, then the 13 digits.
    EXPECT_EQ(r.mid(60, 20), QStringLiteral("00000008001234567897"));
    EXPECT_EQ(r.mid(86, 1), QStringLiteral(" "));
    EXPECT_EQ(r.mid(87, 40), QStringLiteral("CIOCCOLATO FONDENTE EXTRA 70% CACAO BIO "));
    EXPECT_EQ(r.mid(127, 21), QStringLiteral("CIOCCOLATO FONDENTE E"));
    EXPECT_EQ(r.mid(148, 3), QStringLiteral("  1"));
    EXPECT_EQ(r.mid(163, 5), QStringLiteral("  0 2"));
    // The price 12.5 appears as 1250, in cents with no decimal point.
    EXPECT_EQ(r.mid(173, 23), QStringLiteral("       0    1250  0.000"));
    EXPECT_EQ(r.mid(196, 5), QStringLiteral("    0"));
    EXPECT_EQ(r.mid(231, 18), QStringLiteral("  0    0    0    0"));
    EXPECT_EQ(r.mid(261), QStringLiteral("   0.00      0 0    0  0.00       0        0     0.00        0     0     0.00"
                                         "        0   0    0 0.00  0    0    0        0    0                "));
    EXPECT_TRUE(r.mid(20, 40).trimmed().isEmpty());

    // Kinds 4 and 5 write one comma-separated line: a quoted EAN, then a 14-character description,
    // then the price in cents. Kind 4 pads the price with spaces and kind 5 with zeros; here VAT 4
    // writes 1 where VAT 20 writes 3.
    EXPECT_EQ(records(12.5, QStringLiteral("4"), QStringLiteral("8001234567897"), QStringLiteral("4")),
              QByteArray("\"8001234567897\",\"CIOCCOLATO FON\",    1250,00,00,1, 1, 000000000, 0000000\r\n"));
    // Leading zeros of the EAN are dropped and it is right-aligned in 13 characters: 0000080012344
    // becomes five spaces followed by 80012344.
    EXPECT_EQ(records(12.5, QStringLiteral("20"), QStringLiteral("0000080012344"), QStringLiteral("5")),
              QByteArray("\"     80012344\",\"CIOCCOLATO FON\",00001250,00,00,3,01, 000000000, 0000000\r\n"));
    // Every digit of the price kept, no thousands point; a rate outside 4, 10 and 20 is code 4.
    EXPECT_EQ(records(1234.56, QStringLiteral("22"), QStringLiteral("8001234567897"), QStringLiteral("4")).mid(33, 8),
              QByteArray("  123456"));
    // Seven price digits leave a single leading space in the eight-character field: 12345.67
    // becomes 1234567.
    EXPECT_EQ(records(12345.67, QStringLiteral("22"), QStringLiteral("8001234567897"), QStringLiteral("4")).mid(33, 17),
              QByteArray(" 1234567,00,00,4,"));
    // An EAN starting with 2: the mark "L" and the zeros after it.
    const QString local = QString::fromLatin1(records(1, QStringLiteral("4"), QStringLiteral("2001234000000"),
                                                      QStringLiteral("1")));
    // An EAN starting with 2 is padded with zeros on the right instead of the left: 13 digits,
    // then seven zeros.
    EXPECT_EQ(local.mid(60, 20), QStringLiteral("20012340000000000000"));
    EXPECT_EQ(local.mid(86, 1), QStringLiteral("L"));
    EXPECT_EQ(local.mid(163, 5), QStringLiteral("  0 1"));
    // A price of 0 writes nothing.
    EXPECT_TRUE(records(0, QStringLiteral("4"), QStringLiteral("8001234567897"), QStringLiteral("1")).isEmpty());
}

TEST_F(CashRegisterTest, TheEanCheck)
{
    struct Case {
        const char *ean;
        bool error;
        bool printed;
        const char *after; // eanapp after the check
    };
    const Case cases[] = {
        {"8001234567897", false, false, "8001234567897"}, // EAN-13
        {"96385074", false, false, "96385074     "},      // EAN-8
        {"8001234567890", true, true, "8001234567890"},   // wrong check digit
        {"80012A4567895", true, false, "             "},  // a letter inside
        {"0000000000000", true, false, "             "},  // all zeros
        {"", true, false, "             "},               // empty
    };
    // `ctrbar` checks `mod().eanapp` in place and returns true on error. It blanks the field for a
    // letter, all zeros or empty input, pads an EAN-8 with spaces to 13, and prints the EAN only
    // when the check digit alone is wrong.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ean);
        RecordingPrinter p;
        mod().eanapp = QLatin1String(c.ean);
        EXPECT_EQ(ctrbar(p), c.error);
        EXPECT_EQ(mod().eanapp.str(), QLatin1String(c.after));
        EXPECT_TRUE(p.endDoc());
        EXPECT_EQ(p.documentCount(), c.printed ? 1 : 0);
        if (c.printed) {
            EXPECT_EQ(p.printedLines(0, 1), QStringList{QLatin1String(c.ean)});
        }
    }

    // A wrong EAN: printed, no kind "4" record; a kind "1" record is still written.
    RecordingPrinter p;
    // Both calls share printer `p`, so its single document holds the EAN twice, once per call,
    // although only the kind 1 call writes a record.
    EXPECT_TRUE(records(2, QStringLiteral("4"), QStringLiteral("8001234567890"), QStringLiteral("4"), &p).isEmpty());
    EXPECT_EQ(records(2, QStringLiteral("4"), QStringLiteral("8001234567890"), QStringLiteral("1"), &p).size(), 406);
    EXPECT_TRUE(p.endDoc());
    EXPECT_EQ(p.pageCount(0), 1);
    EXPECT_EQ(p.printedLines(0, 1), (QStringList{"8001234567890", "8001234567890"}));
    // A price of 0 prints nothing either.
    RecordingPrinter q;
    // With a price of 0 nothing is printed even though this EAN has a wrong check digit.
    records(0, QStringLiteral("4"), QStringLiteral("8001234567890"), QStringLiteral("4"), &q);
    EXPECT_TRUE(q.endDoc());
    EXPECT_EQ(q.documentCount(), 0);
}

TEST_F(CashRegisterTest, TheOlderImportAddsOnlyNewEansAndArticles)
{
    // Shop 1234 matches the shop code carried by the one participation line, which names promotion
    // 12.
    addStoreRecord(QStringLiteral("1234"));
    addArticle(222);
    // EAN 8000000000333 is already known and linked to code 333, which has no article row.
    addRow(kDb, QStringLiteral("codean"), {{"codare", 333}, {"eanare", "8000000000333"}});
    // Set to 0 so the end of the test can show that the import leaves it untouched.
    mod().parneg.ricsed = 0;
    writeOlderFiles({olderLine(12, QStringLiteral("000111"), QStringLiteral("8000000000111"),
                               QStringLiteral("Rifatturazione")),
                     olderLine(12, QStringLiteral("000222"), QStringLiteral("8000000000222")),
                     olderLine(12, QStringLiteral("000333"), QStringLiteral("8000000000333")),
                     olderLine(12, QStringLiteral("000444"), kNoEanText),
                     olderLine(13, QStringLiteral("000555"), QStringLiteral("8000000000555")),
                     olderLine(12, QStringLiteral("000666"), QStringLiteral("8000000000666"))},
                    {QStringLiteral("202400012001234N")});
    const OlderImportResult r = aggiorna_loc(priceListWindowFiles(), kDb);
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(r.stopped); // promotion 13 does not name the shop: the import ends there
    // Two new EANs, 111 and 222; the only new article is 111.
    EXPECT_EQ(r.eans, 2);
    EXPECT_EQ(r.articles, 1);
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000111'"), QStringLiteral("statoe")),
              QVariant(QStringLiteral("PROM")));
    const QString article = QStringLiteral("SELECT * FROM articolo WHERE codart = 111");
    EXPECT_EQ(value(article, QStringLiteral("stato")), QVariant(QStringLiteral("PROM")));
    EXPECT_EQ(value(article, QStringLiteral("przart")), QVariant(2.5));
    // The pack comes from "  24" at column 73 and the VAT from the 10 at column 81.
    EXPECT_EQ(value(article, QStringLiteral("imbart")), QVariant(24));
    EXPECT_EQ(value(article, QStringLiteral("ivart")), QVariant(10));
    EXPECT_EQ(value(article, QStringLiteral("tipges")), QVariant(QStringLiteral("D")));
    EXPECT_EQ(value(article, QStringLiteral("fl3art")), QVariant(QStringLiteral("Si")));
    // Fields the older line has nothing for stay null.
    EXPECT_TRUE(db::isNull(value(article, QStringLiteral("przoff"))));
    EXPECT_TRUE(db::isNull(value(article, QStringLiteral("data1"))));
    EXPECT_TRUE(db::isNull(value(article, QStringLiteral("fl1art"))));
    // An existing article gets its new EAN and stays as it was; a known EAN and no EAN change nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM articolo WHERE codart = 222"), QStringLiteral("umart")),
              QVariant(QStringLiteral("PZ")));
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM articolo")), 2);
    // Three EAN rows: the known 333 plus the new 111 and 222.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM codean")), 3);
    // The older import writes no promotion lines.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 0);
    EXPECT_EQ(mod().parneg.ricsed, 0);
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_F(CashRegisterTest, TheOlderImportStopsAtOnceOrChangesNothingWithoutItsFiles)
{
    addStoreRecord(QStringLiteral("1234"));
    // Promotion 13 comes first, so the import stops before reaching promotion 12 and no EAN is
    // added.
    writeOlderFiles({olderLine(13, QStringLiteral("000555"), QStringLiteral("8000000000555")),
                     olderLine(12, QStringLiteral("000111"), QStringLiteral("8000000000111"))},
                    {QStringLiteral("202400012001234S")});
    EXPECT_TRUE(aggiorna_loc(priceListWindowFiles(), kDb).stopped);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM codean")), 0);

    // No promotion file: nothing, not even a message.
    QFile::remove(hostPath(QStringLiteral("c/Brex/promoBrex.txt")));
    // A missing promotion file gives `ran` false and shows no message; a missing participation
    // file also gives `ran` false but reports it.
    EXPECT_FALSE(aggiorna_loc(priceListWindowFiles(), kDb).ran);
    EXPECT_TRUE(messages().texts().isEmpty());
    // No participation file: said, nothing changed.
    writeOlderFiles({olderLine(12, QStringLiteral("000111"), QStringLiteral("8000000000111"))}, {});
    QFile::remove(hostPath(QStringLiteral("c/Brex/abiproBrex.txt")));
    EXPECT_FALSE(aggiorna_loc(priceListWindowFiles(), kDb).ran);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("ATTENZIONE !!! Il file delle partecipazioni alle "
                                                            "promozioni C:\\Brex\\abiproBrex.txt non esiste")});
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM codean")), 0);
}

} // namespace brex::promotions::test
