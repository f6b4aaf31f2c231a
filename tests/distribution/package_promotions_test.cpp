// The promotions of the distribution package: acq_var.txt's offer records replacing locte and locmo, on the
// fixture's main database, headless and from lis06c's status list.

#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "distribution/lis06.h"
#include "distribution/package_promotions.h"
#include "distribution/records.h"
#include "distribution_fixture.h"

namespace brex::distribution::test {

using brex::test::addRow;
using brex::test::execRaw;
using platform::MsgIcon;

namespace {

// The folder elaboraBrexNT is given. The file it reads is acq_var.txt within it.
const QString kFolder = QStringLiteral("C:\\Brex\\");
// The last status line of a completed run. Its time prefix is the fixture clock's.
const QString kEnd = QStringLiteral("10:30:00: §§§  ELABORAZIONE TERMINATA  §§§");

// A promotion header: number, description, first and last day as yyyymmdd.
QString oft(const QString &number, const QString &description, const QString &from, const QString &to)
{
    // Each date is given as yyyymmdd and split into year, month and day columns: the first day at
    // 86, 90 and 92, the last day at 98, 102 and 104.
    return packageRecord("OFT", {{47, number},
                          {52, description.leftJustified(30)},
                          {86, from.left(4)},
                          {90, from.mid(4, 2)},
                          {92, from.mid(6, 2)},
                          {98, to.left(4)},
                          {102, to.mid(4, 2)},
                          {104, to.mid(6, 2)}});
}

// A promotion line: number, offer kind, article code, price in thousandths.
QString ofd(const QString &number, const QString &kind, const QString &code, const QString &price)
{
    // The price is in thousandths: "000000001990" becomes 1,99 in przpro.
    return packageRecord("OFD", {{48, number}, {53, kind}, {55, code}, {139, price}});
}

} // namespace

class PackagePromotions : public DistributionTest {
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        // A promotion of an earlier import, which a run replaces.
        addRow(kDb, u"locte"_qs, {{u"anno"_qs, 2023}, {u"numero"_qs, 99}, {u"codutente"_qs, 1}, {u"tipo"_qs, u"L"_qs}});
        addRow(kDb, u"locmo"_qs, {{u"bannoc"_qs, 2023}, {u"bnumer"_qs, 99}, {u"bns"_qs, 1}, {u"articoli"_qs, 5}});
        // SC maps to code 6 and PB to code 1. OfferKindsGiveTheirCodeAndText ties offer kind 01 to
        // the first and kinds 02 and above to the second.
        addRow(kDb, u"offtab"_qs, {{u"brex"_qs, u"SC"_qs}, {u"codice"_qs, 6}, {u"descrizione"_qs, u"SOTTOCOSTO"_qs}});
        addRow(kDb, u"offtab"_qs, {{u"brex"_qs, u"PB"_qs}, {u"codice"_qs, 1},
                                   {u"descrizione"_qs, u"PREZZO BLOCCATO FINO A ESAURIMENTO"_qs}});
        listed(12345, u"BISCOTTI FROLLINI 500G"_qs, u"DOLCIARIO DA FORNO E PASTICCERIA"_qs);
        listed(723456, u"ACQUA NATURALE"_qs, u"BEVANDE"_qs);
        // Article 12345 has three EANs, article 777 has an EAN but no listi01 row, and article
        // 723456 has one EAN. One locmo line is written per EAN.
        for (const auto &[code, ean] : {std::pair{12345, u"8001234500011"_qs}, {12345, u"8001234500028"_qs},
                                        {777, u"8000000007770"_qs}, {12345, u"8001234500035"_qs},
                                        {723456, u"8000000723456"_qs}})
            addRow(kDb, u"codean"_qs, {{u"codare"_qs, code}, {u"eanare"_qs, ean}});
        db::resetConnectionCache();
    }
    static void listed(int code, const QString &description, const QString &group)
    {
        // Both listed articles share a supplier, costs, price, unit, VAT and pack. Only their
        // code, description and group differ.
        addRow(kDb, u"listi01"_qs,
               {{u"codart"_qs, code}, {u"Desart"_qs, description}, {u"desgru"_qs, group},
                {u"desfor"_qs, u"MOLINO ROSSI"_qs}, {u"cofart"_qs, 1.2}, {u"cosmp"_qs, 1.1}, {u"przpub"_qs, 2.49},
                {u"Umart"_qs, u"CF"_qs}, {u"ivart"_qs, u"10"_qs}, {u"imbart"_qs, 12}, {u"przart"_qs, 1.5}});
    }
    void write(const QStringList &records) const
    {
        QByteArray bytes;
        for (const QString &r : records)
            bytes += r.toLatin1() + "\r\n";
        putFile(u"acq_var.txt"_qs, bytes);
    }
    // The import run headless; its status lines are collected.
    PackagePromotionsResult run()
    {
        // The status lines are cleared first, so m_status holds only this run's lines.
        m_status.clear();
        PackagePromotionsReport report;
        report.status = [this](const QString &line) { m_status << line; };
        return elaboraBrexNT(kDb, kFolder, report);
    }
    // The import run from the window.
    Lis06c *window()
    {
        auto *w = qobject_cast<Lis06c *>(platform::windows().open(QStringLiteral("lis06c")));
        // A failed cast is reported here and returns null, which makes the test fail.
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QVariant line(int bns, const char *field)
    {
        // Promotion 7's lines, picked by their line number bns.
        return value(kDb, QStringLiteral("SELECT * FROM locmo WHERE bnumer = 7 AND bns = %1").arg(bns),
                     QLatin1String(field));
    }

    QStringList m_status;
};

TEST_F(PackagePromotions, OfferRecordsReplaceThePromotionsOneLinePerEan)
{
    // The mark-up set here becomes ric on the line of the unlisted article, and the run leaves it
    // unchanged.
    mod().parneg.ricsed = 30;
    // The second OFT 7 adds no header but becomes the current promotion. Code 99999 has neither a
    // listing nor an EAN, so it gets the two not-found status lines and no locmo line. Price
    // "00000000ABC0" is not a number and gives 0. Records with number 00A07 or code 00X2345 are
    // not numbers, and the MDA is not an offer: none of the three writes a line.
    write({oft(u"00007"_qs, u"VOLANTINO APRILE"_qs, u"20240401"_qs, u"20240415"_qs),
           ofd(u"00007"_qs, u"01"_qs, u"0012345"_qs, u"000000001990"_qs),
           oft(u"00007"_qs, u"SECONDO VOLANTINO"_qs, u"20240501"_qs, u"20240531"_qs),
           ofd(u"00007"_qs, u"  "_qs, u"0099999"_qs, u"000000001000"_qs),
           ofd(u"00007"_qs, u"03"_qs, u"0000777"_qs, u"00000000ABC0"_qs),
           // "G" at 47: code 51-57 (begins with the number's last two digits), price 108-116 in hundredths.
           packageRecord("OFD", {{47, u"G"_qs}, {48, u"0000723456"_qs}, {108, u"000012345"_qs}}),
           // Another kind: a line of the last header's promotion only with "G" at 65 and at 47.
           packageRecord("BLE", {{47, u"G"_qs}, {51, u"0723456"_qs}, {65, u"G"_qs}, {108, u"000000250"_qs}}),
           packageRecord("BLE", {{51, u"0723456"_qs}, {65, u"G"_qs}, {108, u"000000250"_qs}}),
           ofd(u"00A07"_qs, u"01"_qs, u"0012345"_qs, u"000000001990"_qs),
           ofd(u"00007"_qs, u"01"_qs, u"00X2345"_qs, u"000000001990"_qs),
           packageRecord("MDA", {{47, u"0012345"_qs}})});
    const PackagePromotionsResult result = run();
    EXPECT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();

    // The two blank time-stamped lines before kEnd close every completed run; the window test
    // shows them with a single offer line.
    EXPECT_EQ(m_status, (QStringList{u"10:30:00: Articolo: BISCOTTI FROLLINI 500G"_qs,
                                     u"10:30:00: Articolo: ****** ARTICOLO NON TROVATO  = 0099999"_qs,
                                     u"10:30:00: ????? Articolo non trovato"_qs,
                                     u"10:30:00: Articolo: ****** ARTICOLO NON TROVATO  = 0000777"_qs,
                                     u"10:30:00: Articolo: ACQUA NATURALE"_qs, u"10:30:00: Articolo: ACQUA NATURALE"_qs,
                                     u"10:30:00: "_qs, u"10:30:00: "_qs, kEnd}));

    // One header for the two records of number 7: the first one's description and dates.
    EXPECT_EQ(count(kDb, u"SELECT * FROM locte"_qs), 1);
    const QString header = u"SELECT * FROM locte WHERE numero = 7"_qs;
    const std::pair<const char *, QString> headerFields[] = {
        {"anno", u"2024"_qs},     {"codutente", u"1"_qs},         {"cliente", u"1"_qs},
        {"tipo", u"P"_qs},        {"sel", u"X"_qs},               {"dataor", u"15/03/24"_qs},
        {"data1", u"01/04/2024"_qs}, {"data2", u"15/04/2024"_qs}, {"dsccliente", u"VOLANTINO APRILE"_qs}};
    for (const auto &[field, expected] : headerFields)
        EXPECT_EQ(db::displayText(value(kDb, header, QLatin1String(field))).trimmed(), expected) << field;

    // Three EANs, three lines; then the article known only by its EAN; then the two "G" lines.
    EXPECT_EQ(count(kDb, u"SELECT * FROM locmo"_qs), 6);
    const QString eans[] = {u"8001234500011"_qs, u"8001234500028"_qs, u"8001234500035"_qs};
    for (int bns = 1; bns <= 3; ++bns)
        EXPECT_EQ(line(bns, "eanrig").toString(), eans[bns - 1]) << bns;
    const std::pair<const char *, QString> found[] = {
        {"bannoc", u"2024"_qs},     {"bdator", u"15/03/24"_qs},    {"articoli", u"12345"_qs},
        {"codute", u"1"_qs},        {"costof", u"1,2"_qs},         {"cosmp", u"1,1"_qs},
        {"quantita", u"0"_qs},      {"bflag2", u"."_qs},           {"iva", u"10"_qs},
        {"przpub", u"2,49"_qs},     {"unitam", u"CF"_qs},          {"colli", u"0"_qs},
        {"codafo", u"12345"_qs},    {"sconto", u"0"_qs},           {"scopro", u"0"_qs},
        {"przpro", u"1,99"_qs},     {"codpro", u"6"_qs},           {"commesso", u"0"_qs},
        {"descrizione", u"BISCOTTI FROLLINI 500G"_qs},             {"taglia", u"SOTTOCOSTO"_qs},
        {"desfor", u"MOLINO ROSSI"_qs}, {"desgru", u"DOLCIARIO DA FORNO E"_qs}, {"tipmov", u"AR"_qs},
        {"bflag1", u"0"_qs},        {"ric", u"25"_qs},             {"imballo", u"12"_qs},
        {"marg", u"46,99"_qs},      {"codrep", u"0"_qs},           {"dsccolore", QString()},
        {"prezzo", QString()},      {"sel", QString()}};
    for (const auto &[field, expected] : found)
        EXPECT_EQ(db::displayText(line(2, field)).trimmed(), expected) << field;

    const std::pair<const char *, QString> unlisted[] = {
        {"articoli", u"777"_qs}, {"eanrig", u"8000000007770"_qs}, {"costof", u"0"_qs}, {"przpub", u"0"_qs},
        {"przpro", u"0"_qs},     {"unitam", u"PZ"_qs},           {"iva", u"00"_qs},    {"imballo", u"1"_qs},
        {"descrizione", u"****** ARTICOLO NON TROVATO  = 0000777"_qs},                 {"desgru", QString()},
        {"desfor", QString()},   {"marg", u"0"_qs},              {"ric", u"30"_qs},
        {"codpro", u"1"_qs},     {"taglia", u"PREZZO BLOCCATO FINO A ES"_qs}};
    for (const auto &[field, expected] : unlisted)
        EXPECT_EQ(db::displayText(line(4, field)).trimmed(), expected) << field;

    // The "G" OFD's code is columns 51-57 of "0000723456", giving 723456. Its price is in
    // hundredths: 000012345 is 123,45.
    EXPECT_EQ(line(5, "articoli"), QVariant(723456));
    EXPECT_EQ(line(5, "przpro").toDouble(), 123.45);
    EXPECT_EQ(line(6, "articoli"), QVariant(723456));
    EXPECT_EQ(line(6, "przpro").toDouble(), 2.5);
    // The BLE line with "G" at both 47 and 65 is written. The one without "G" at 47 is not.
    EXPECT_EQ(line(6, "taglia"), QVariant(u"TAGLIO PREZZO"_qs));

    // What the run leaves to the rest of the program.
    const Promatt &p = mod().promatt;
    // promatt takes the number and the last header's description and dates, while locte keeps the
    // first header's.
    EXPECT_EQ(p.numatt, 7);
    EXPECT_EQ(p.tipoff.trimmed(), u"SECONDO VOLANTINO"_qs);
    EXPECT_EQ(p.datsoi, QDate(2024, 5, 1));
    EXPECT_EQ(p.datsof, QDate(2024, 5, 31));
    EXPECT_EQ(p.tippro, 1);
    EXPECT_EQ(p.fordes.str().trimmed(), u"MOLINO ROSSI"_qs);
    EXPECT_EQ(mod().parneg.ricsed, 30); // a site's own mark-up is kept
    EXPECT_EQ(mod().ordatt.numatt, 0);
}

TEST_F(PackagePromotions, OfferKindsGiveTheirCodeAndText)
{
    struct Case {
        const char *what;
        QString kind;
        bool withoutOfftab6;
        QString code;
        QString text;
    };
    const Case cases[] = {
        {"kind 1", u"01"_qs, false, u"6"_qs, u"SOTTOCOSTO"_qs},
        {"blank", u"  "_qs, false, u"1"_qs, u"TAGLIO PREZZO"_qs},
        {"not a number", u"X1"_qs, false, u"1"_qs, u"TAGLIO PREZZO"_qs},
        {"kind 2", u"02"_qs, false, u"1"_qs, u"PREZZO BLOCCATO FINO A ES"_qs},
        {"kind 3", u"03"_qs, false, u"1"_qs, u"PREZZO BLOCCATO FINO A ES"_qs},
        {"kind 9", u"09"_qs, false, u"1"_qs, u"PREZZO BLOCCATO FINO A ES"_qs},
        {"offtab row missing", u"01"_qs, true, u"6"_qs, u"TAGLIO PREZZO"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withoutOfftab6)
            execRaw(kDb, u"DELETE FROM offtab WHERE codice = 6"_qs);
        write({oft(u"00007"_qs, u"VOLANTINO"_qs, u"20240401"_qs, u"20240415"_qs),
               ofd(u"00007"_qs, c.kind, u"0723456"_qs, u"000000001990"_qs)});
        run();
        EXPECT_EQ(db::displayText(line(1, "codpro")), c.code);
        // With the offtab row gone the code is still 6, but the text falls back to TAGLIO PREZZO.
        EXPECT_EQ(line(1, "taglia"), QVariant(c.text));
    }
}

TEST_F(PackagePromotions, WithoutAnOrderInWorkTheCurrentYearAndNoHeaderStillReplace)
{
    // Lines without any header record still replace the promotions; a set order year files them.
    struct Case {
        const char *what;
        qint32 annatt;
        QStringList records;
        int headers;
        int year;
    };
    const Case cases[] = {
        {"no order in work", 0, {oft(u"00007"_qs, u"VOLANTINO"_qs, u"20240401"_qs, u"20240415"_qs),
                                 ofd(u"00007"_qs, u"01"_qs, u"0723456"_qs, u"000000001990"_qs)}, 1, 2024},
        {"the order's year", 2023, {oft(u"00007"_qs, u"VOLANTINO"_qs, u"20240401"_qs, u"20240415"_qs),
                                    ofd(u"00007"_qs, u"01"_qs, u"0723456"_qs, u"000000001990"_qs)}, 1, 2023},
        {"lines only", 0, {ofd(u"00007"_qs, u"01"_qs, u"0723456"_qs, u"000000001990"_qs)}, 0, 2024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A non-zero annatt files the lines under that year. Zero files them under the clock's
        // year. The run leaves annatt as it found it.
        mod().ordatt.annatt = c.annatt;
        write(c.records);
        EXPECT_TRUE(run().refusal.isEmpty());
        EXPECT_EQ(count(kDb, u"SELECT * FROM locte"_qs), c.headers);
        // In every case the earlier promotion 99 is gone, even when no header record is present.
        EXPECT_EQ(count(kDb, u"SELECT * FROM locmo WHERE bnumer = 99"_qs), 0);
        EXPECT_EQ(value(kDb, u"SELECT * FROM locmo"_qs, u"bannoc"_qs), QVariant(c.year));
        EXPECT_EQ(mod().ordatt.annatt, c.annatt);
    }
}

TEST_F(PackagePromotions, NothingChangesWithoutTheDatabaseTheFileOrAnOfferRecord)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString message;
    };
    // The cases run in order and keep their state: the "no offer record" file stays until the
    // third case replaces it. The third case makes the main database path point at a file that
    // does not exist.
    const Case cases[] = {
        {"file missing", [] {}, u"Attenzione file promozione non esiste"_qs},
        {"no offer record",
         [this] {
             write({packageRecord("MDA", {{47, u"0012345"_qs}}),
                    packageRecord("BLE", {{51, u"0723456"_qs}, {65, u"G"_qs}, {108, u"000000250"_qs}})});
         },
         noRecordsText(u"C:\\Brex\\acq_var.txt"_qs)},
        {"main database missing",
         [this] {
             write({ofd(u"00007"_qs, u"01"_qs, u"0723456"_qs, u"000000001990"_qs)});
             mod().perfil.perdat = u"C:\\Brex\\altro.mdb"_qs;
         },
         u"Attenzione ... file dati Brex non esiste"_qs},
    };
    Lis06c *w = window();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages().clear();
        c.arrange();
        // The window's own elaboraBrexNT shows each refusal as a message.
        w->elaboraBrexNT();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().first().text, c.message);
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        // After a refusal promotion 99 is untouched and the status list stays empty.
        EXPECT_EQ(count(kDb, u"SELECT * FROM locte WHERE numero = 99"_qs), 1);
        EXPECT_EQ(count(kDb, u"SELECT * FROM locmo"_qs), 1);
        EXPECT_TRUE(child<QPlainTextEdit>(w, "txtStatus")->toPlainText().isEmpty());
    }
}

TEST_F(PackagePromotions, TheWindowAppendsTheStatusLinesAfterWhatTheListHolds)
{
    write({oft(u"00007"_qs, u"VOLANTINO"_qs, u"20240401"_qs, u"20240415"_qs),
           ofd(u"00007"_qs, u"01"_qs, u"0723456"_qs, u"000000001990"_qs)});
    Lis06c *w = window();
    auto *status = child<QPlainTextEdit>(w, "txtStatus");
    // Each run's lines are appended after what the list already holds, joined by a newline.
    w->elaboraBrexNT();
    const QString once = u"10:30:00: Articolo: ACQUA NATURALE\n10:30:00: \n10:30:00: \n"_qs + kEnd;
    EXPECT_EQ(status->toPlainText(), once);
    w->elaboraBrexNT();
    EXPECT_EQ(status->toPlainText(), once + u'\n' + once);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'|').toStdString();
    // The second run replaced the first, so one locmo line remains.
    EXPECT_EQ(count(kDb, u"SELECT * FROM locmo"_qs), 1);
}

TEST_F(PackagePromotions, AFailureHalfWayLeavesTheEarlierPromotions)
{
    // Article 12345 has three EANs, so the second of its three lines fails.
    execRaw(kDb, u"CREATE TRIGGER guasto BEFORE INSERT ON locmo WHEN NEW.bns = 2 "
                 "BEGIN SELECT RAISE(ABORT, 'disco guasto'); END"_qs);
    write({oft(u"00007"_qs, u"VOLANTINO"_qs, u"20240401"_qs, u"20240415"_qs),
           ofd(u"00007"_qs, u"01"_qs, u"0012345"_qs, u"000000001990"_qs)});
    Lis06c *w = window();
    w->elaboraBrexNT();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().first().text.contains(u"disco guasto"_qs));
    // Only promotion 99 remains, with its one line. kEnd never reaches the status list.
    EXPECT_EQ(count(kDb, u"SELECT * FROM locte"_qs), 1);
    EXPECT_EQ(count(kDb, u"SELECT * FROM locte WHERE numero = 99"_qs), 1);
    EXPECT_EQ(count(kDb, u"SELECT * FROM locmo WHERE bnumer = 99"_qs), 1);
    EXPECT_EQ(count(kDb, u"SELECT * FROM locmo"_qs), 1);
    EXPECT_FALSE(child<QPlainTextEdit>(w, "txtStatus")->toPlainText().contains(kEnd));
}

} // namespace brex::distribution::test
