// "Prosegui" of lis06c's ARTICOLI frame: acq_var.txt's classification into both databases and its article records
// into articolo and codean, on the fixture's main database and a store-program database.

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "core/platform/window_registry.h"
#include "distribution/package_import.h"
#include "distribution/records.h"
#include "distribution_fixture.h"

namespace brex::distribution::test {

using brex::test::addRow;
using brex::test::execRaw;
using platform::MsgIcon;

namespace {

// The only message left after a Prosegui that creates store groups, shown with the Information
// icon.
const QString kNewGroups = QStringLiteral(
    "ATTENZIONE .... Sono stati creati dei nuovi Gruppi merceologici(in stampa l'elenco), andare nel Menu "
    "Tabelle/Gestione Gruppi e Sottogruppi e agganciare il Reparto");

// A classification entry of table 0127: type, code at 51, description at 63, parent at 95.
QString entry(const char *type, const QString &code, const QString &description, const QString &parent = {})
{
    // Key 0127 sits at 47. As the first test's assertions show, type "03" is a department, "02" a
    // group whose parent is its department, and "01" a subgroup whose parent is its group.
    return packageRecord("TAB", {{47, u"0127"_qs}, {51, code}, {63, description.leftJustified(20)}, {93, QLatin1String(type)},
                        {95, parent}});
}

QString mda(const QString &code, const QString &subgroup, const QString &description = u"ACQUA MINERALE"_qs)
{
    // The first test's assertions tie these columns to umconf CT, pezzatura 350, tipart 2, ivart 4
    // and imbart 12. The subgroup at 100 becomes codsot.
    return packageRecord("MDA", {{47, code},
                        {54, description.leftJustified(30)},
                        {88, u"  "_qs},
                        {90, u"CT"_qs},
                        {92, u"0350"_qs},
                        {100, subgroup},
                        {112, u"2"_qs},
                        {189, u"04"_qs},
                        {263, u"0012"_qs}});
}

} // namespace

class PackageImport : public DistributionTest {
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        // The printer is handed to the platform and only a raw pointer is kept. Tests read its
        // documents through that pointer while it is the current printer.
        auto printer = std::make_unique<platform::RecordingPrinter>(QStringLiteral("Stampante"));
        m_printer = printer.get();
        platform::setCurrentPrinter(std::move(printer));
        addRow(kDb, u"clienti"_qs, {{u"codcliente"_qs, 1}});
        db::resetConnectionCache();
    }
    void write(const QStringList &records) const
    {
        QByteArray bytes;
        for (const QString &r : records)
            bytes += r.toLatin1() + "\r\n";
        putFile(u"acq_var.txt"_qs, bytes);
    }
    QWidget *prosegui()
    {
        QWidget *w = platform::windows().open(QStringLiteral("lis06c"));
        // Command5 is pressed without Importa, so the file written by write() is what gets
        // imported.
        child<QPushButton>(w, "Command5")->click();
        return w;
    }
    static QVariant article(int code, const char *field)
    {
        return value(kDb, QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(code), QLatin1String(field));
    }
    static QString stamp()
    {
        return value(kDb, u"SELECT * FROM listini WHERE codlis = '01'"_qs, u"note"_qs).toString();
    }

    platform::RecordingPrinter *m_printer = nullptr;
};

TEST_F(PackageImport, TheClassificationIsAddedToBothDatabasesAndNewStoreGroupsArePrinted)
{
    // Group 10 exists in both databases and group 30 only in the store. Neither is printed as new.
    addRow(kDb, u"gruppi"_qs, {{u"codice"_qs, 10}, {u"descrizione"_qs, u"VECCHIO"_qs}});
    addRow(kStoreDb, u"gruppi"_qs, {{u"codgru"_qs, 10}, {u"dscgruppo"_qs, u"VECCHIO"_qs}, {u"codrep"_qs, 1}});
    addRow(kStoreDb, u"gruppi"_qs, {{u"codgru"_qs, 30}, {u"dscgruppo"_qs, u"LATTICINI"_qs}, {u"codrep"_qs, 5}});
    db::resetConnectionCache();
    // The article comes first in the file yet takes group 20 and department 5, so the
    // classification entries are applied before the article records. Group "0000AB" is not a
    // number and is skipped. Group 10's new name overwrites nothing. That leaves 10, 20, 30 and 40
    // in each database.
    write({mda(u"0000001"_qs, u"000101"_qs), entry("02", u"000020"_qs, u"BEVANDE"_qs, u"005"_qs),
           entry("01", u"000101"_qs, u"ACQUE"_qs, u"020"_qs), entry("03", u"005"_qs, u"SURGELATI"_qs),
           entry("02", u"000010"_qs, u"NUOVO NOME"_qs, u"005"_qs), entry("02", u"000030"_qs, u"LATTICINI"_qs, u"005"_qs),
           entry("02", u"0000AB"_qs, u"NON NUMERO"_qs, u"005"_qs), entry("02", u"000040"_qs, u"FRUTTA"_qs, u"005"_qs)});
    prosegui();

    EXPECT_EQ(count(kDb, u"SELECT * FROM gruppi"_qs), 4);
    EXPECT_EQ(value(kDb, u"SELECT * FROM gruppi WHERE codice = 10"_qs, u"descrizione"_qs), QVariant(u"VECCHIO"_qs));
    EXPECT_EQ(value(kDb, u"SELECT * FROM gruppi WHERE codice = 20"_qs, u"reparto"_qs), QVariant(5));
    EXPECT_EQ(value(kDb, u"SELECT * FROM sottogruppi WHERE codsot = 101"_qs, u"codgru"_qs), QVariant(20));
    EXPECT_EQ(value(kDb, u"SELECT * FROM reparti WHERE codrep = 5"_qs, u"descrizione"_qs).toString().trimmed(),
              u"SURGELATI"_qs);
    EXPECT_EQ(count(kStoreDb, u"SELECT * FROM gruppi"_qs), 4);
    EXPECT_EQ(value(kStoreDb, u"SELECT * FROM gruppi WHERE codgru = 10"_qs, u"dscgruppo"_qs), QVariant(u"VECCHIO"_qs));
    EXPECT_EQ(value(kStoreDb, u"SELECT * FROM sottogruppi WHERE codsot = 101"_qs, u"codgru"_qs), QVariant(20));
    // Departments go only into the main database.
    EXPECT_EQ(count(kStoreDb, u"SELECT * FROM reparti"_qs), 0);

    // The article took the classification the store program now has.
    EXPECT_EQ(article(1, "codgru"), QVariant(20));
    EXPECT_EQ(article(1, "codrep"), QVariant(5));
    // A single document listing only groups new to the store, 20 and 40. Each description is
    // padded to 20 characters.
    ASSERT_EQ(m_printer->documentCount(), 1);
    EXPECT_EQ(m_printer->printedLines(0, 1),
              (QStringList{u"Creato Nuovo Gruppo :20 BEVANDE             "_qs, u"Creato Nuovo Gruppo :40 FRUTTA              "_qs}));
    EXPECT_EQ(messages().texts(), QStringList{kNewGroups});
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Information);
}

TEST_F(PackageImport, ArticleRecordsWriteArticlesAndEans)
{
    addRow(kStoreDb, u"sottogruppi"_qs, {{u"codsot"_qs, 101}, {u"dscsotto"_qs, u"ACQUE"_qs}, {u"codgru"_qs, 20}});
    addRow(kStoreDb, u"gruppi"_qs, {{u"codgru"_qs, 20}, {u"dscgruppo"_qs, u"BEVANDE"_qs}, {u"codrep"_qs, 5}});
    addRow(kStoreDb, u"reparti"_qs, {{u"reparto"_qs, 5}, {u"descrizione"_qs, u"SURGELATI"_qs}});
    // Article 1002 exists with prices, packs and an EAN. Its MDA record rewrites it but keeps
    // przart.
    addRow(kDb, u"articolo"_qs,
           {{u"codart"_qs, 1002}, {u"przart"_qs, 3.5}, {u"przpub"_qs, 9}, {u"colli"_qs, 4}, {u"ea1art"_qs, u"8000000000042"_qs}});
    addRow(kDb, u"codean"_qs, {{u"codare"_qs, 1002}, {u"eanare"_qs, u"8000000000042"_qs}});
    db::resetConnectionCache();
    // Only the acq_ zip is deleted after the import; the 123456_ zip must survive it.
    putFile(u"acq_1.zip"_qs);
    putFile(u"123456_1.zip"_qs);
    // The store-folder executable that the import launches once it is done.
    writeHostFile(u"c/merca/Controllo_Listino_Brex.exe"_qs, "exe");
    // MHE alone creates article 1004, with its price in thousandths. MHA moves EAN 8000000000042
    // from 1002 to 1001. An EAN with letters is stored as 13 blanks. MHN writes nothing. A
    // blank-code MDA creates no article, and OFT is not an article record.
    write({mda(u"0001001"_qs, u"000101"_qs), mda(u"0001002"_qs, u"000101"_qs, u"ESISTENTE"_qs),
           mda(u"0001003"_qs, u"000999"_qs, u"SENZA SOTTOGRUPPO"_qs), packageRecord("MHE", {{47, u"0001004"_qs}, {54, u"000000002500"_qs}}),
           packageRecord("MHA", {{47, u"0001001"_qs}, {60, u"8000000000042"_qs}}),
           packageRecord("MHA", {{47, u"0001001"_qs}, {60, u"80000ABC00042"_qs}}),
           packageRecord("MHN", {{47, u"0001002"_qs}, {68, u"000000007000"_qs}}), mda(u"       "_qs, u"000101"_qs),
           packageRecord("OFT", {{47, u"00001"_qs}})});
    QWidget *w = prosegui();
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'|').toStdString();

    const std::pair<const char *, QVariant> fresh[] = {
        {"desart", u"ACQUA MINERALE"_qs}, {"ivart", 4},    {"imbart", 12},          {"umart", u"PZ"_qs},
        {"umconf", u"CT"_qs},             {"pezzatura", 350},     {"tipart", u"2"_qs},     {"tipges", u"M"_qs},
        {"codgru", 20},                   {"desgru", u"BEVANDE"_qs}, {"codsot", 101},       {"dessot", u"ACQUE"_qs},
        {"codrep", 5},                    {"desrep", u"SURGELATI"_qs}, {"ea1art", u"."_qs}, {"artvariato", u"S"_qs}};
    for (const auto &[field, expected] : fresh)
        EXPECT_EQ(article(1001, field).toString().trimmed(), expected.toString()) << field;
    // A fresh article gets a przart of 0.001 and a przpub of 0.
    EXPECT_EQ(article(1001, "przart").toDouble(), 0.001);
    EXPECT_EQ(article(1001, "przpub").toDouble(), 0);
    // datagg and ora take the fixture clock's day and time.
    EXPECT_EQ(db::displayText(article(1001, "datagg")), u"15/03/2024"_qs);
    EXPECT_EQ(db::displayText(article(1001, "ora")), u"10:30:00"_qs);

    EXPECT_EQ(article(1002, "przart").toDouble(), 3.5); // an MHN record writes nothing
    EXPECT_EQ(article(1002, "przpub").toDouble(), 0);
    // The rewrite resets przpub, ea1art and colli.
    EXPECT_EQ(article(1002, "ea1art"), QVariant(u"."_qs));
    EXPECT_TRUE(db::isNull(article(1002, "colli")));
    // Subgroup 999 is not in the store, so the article gets zero codes and "." descriptions.
    const std::pair<const char *, QVariant> orphan[] = {
        {"codgru", 0}, {"desgru", u"."_qs}, {"codrep", 0}, {"desrep", u"."_qs}, {"dessot", u"."_qs}};
    for (const auto &[field, expected] : orphan)
        EXPECT_EQ(article(1003, field), expected) << field;
    EXPECT_EQ(article(1004, "przart").toDouble(), 0.001);
    EXPECT_EQ(article(1004, "przpub").toDouble(), 2.5);
    EXPECT_TRUE(db::isNull(article(1004, "desart")));
    // Four articles: 1001 to 1004. The blank-code MDA adds none.
    EXPECT_EQ(count(kDb, u"SELECT * FROM articolo"_qs), 4);

    EXPECT_EQ(value(kDb, u"SELECT * FROM codean WHERE eanare = '8000000000042'"_qs, u"codare"_qs), QVariant(1001));
    EXPECT_EQ(value(kDb, u"SELECT * FROM codean WHERE eanare = '             '"_qs, u"codare"_qs), QVariant(1001));

    // Eight: four MDA records, including the blank one, plus MHE, two MHA and MHN. OFT is left
    // out.
    EXPECT_EQ(child<QLineEdit>(w, "artw")->text(), u"8"_qs); // article records only
    for (const char *frame : {"Frame6", "Frame10", "Frame11"})
        EXPECT_FALSE(child(w, frame)->isVisibleTo(w)) << frame;
    EXPECT_EQ(stamp(), u"15/03/2024"_qs);
    EXPECT_FALSE(platform::isFile(u"C:\\Brex\\acq_1.zip"_qs));
    EXPECT_TRUE(platform::isFile(u"C:\\Brex\\123456_1.zip"_qs));
    ASSERT_EQ(launches().starts().size(), 1);
    EXPECT_EQ(launches().starts().first().program, u"C:\\merca\\Controllo_Listino_Brex.exe"_qs);
    EXPECT_EQ(m_printer->documentCount(), 0);
}

TEST_F(PackageImport, AFailureHalfWayLeavesBothDatabasesAsTheyWereAndPrintsNothing)
{
    // The trigger fails the second article's insert, after the group entry and article 1 have been
    // written.
    execRaw(kDb, u"CREATE TRIGGER guasto BEFORE INSERT ON articolo WHEN NEW.codart = 2 "
                 "BEGIN SELECT RAISE(ABORT, 'disco guasto'); END"_qs);
    putFile(u"acq_1.zip"_qs);
    write({entry("02", u"000020"_qs, u"BEVANDE"_qs, u"005"_qs), mda(u"0000001"_qs, u"000101"_qs),
           mda(u"0000002"_qs, u"000101"_qs)});
    prosegui();
    ASSERT_EQ(messages().records().size(), 1);
    // The trigger's text reaches the message. Both databases lose the group and the first article,
    // no stamp is written, nothing is printed and the zip stays.
    EXPECT_TRUE(messages().records().first().text.contains(u"disco guasto"_qs));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_EQ(count(kDb, u"SELECT * FROM articolo"_qs), 0);
    EXPECT_EQ(count(kDb, u"SELECT * FROM gruppi"_qs), 0);
    EXPECT_EQ(count(kStoreDb, u"SELECT * FROM gruppi"_qs), 0);
    EXPECT_TRUE(stamp().isEmpty());
    EXPECT_EQ(m_printer->documentCount(), 0);
    EXPECT_TRUE(platform::isFile(u"C:\\Brex\\acq_1.zip"_qs));
}

TEST_F(PackageImport, NothingIsWrittenWithoutTheStoreDatabaseOrAFileWithRecords)
{
    // The zip is put once. The cases then run in order and keep each other's state: the third runs
    // with the second's file still present.
    putFile(u"acq_1.zip"_qs);
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {"file missing", [] {}, u"Attenzione ... File C:\\Brex\\acq_var.txt non esiste"_qs},
        {"nothing to import", [&] { write({packageRecord("OFT", {{47, u"00001"_qs}}), entry("02", u"000020"_qs, u"X"_qs, u"005"_qs).replace(46, 4, u"0128"_qs)}); },
         noRecordsText(u"C:\\Brex\\acq_var.txt"_qs)},
        {"store database missing", [] { platform::removeFile(kStoreDb); }, u"Archivio Merca non esiste"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages().clear();
        c.arrange();
        QWidget *w = prosegui();
        // With the store database gone and a file without importable records, the store message is
        // the one shown.
        EXPECT_EQ(messages().texts(), QStringList{c.message});
        EXPECT_TRUE(stamp().isEmpty());
        EXPECT_TRUE(platform::isFile(u"C:\\Brex\\acq_1.zip"_qs));
        // The ARTICOLI frame stays shown after any of these refusals, unlike after the successful
        // import in the previous test.
        EXPECT_TRUE(child(w, "Frame6")->isVisibleTo(child(w, "Frame4")));
        w->close();
        settle();
    }
}

} // namespace brex::distribution::test
