/*
 * Tests the shop start-up through runStartup and the smaller readInstallFolder and loadCurrentSite
 * calls, run against a fixture that maps drive paths such as C:\Brex onto host folders and records
 * messages and process terminations. Each test builds files and databases with the fixture
 * helpers, runs the start-up on the shared mod() state, then checks the Perfil paths, the Parneg
 * store settings, the returned outcome and what was recorded. The order checked is: install folder
 * file, paths, database open and upgrade, store record, current site, then the list of order
 * files.
 */
#include <QDir>
#include <QFile>
#include <functional>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/platform/paths.h"
#include "shop/startup.h"
#include "core/state/modulo1.h"
#include "store_fixture.h"

namespace {

using brex::mod;
using brex::shop::runStartup;
using brex::platform::MsgIcon;

// Empty subclass that gives these tests their own suite name while using StoreTest's helpers for
// host files, databases, messages and terminations.
class Startup : public brex::test::StoreTest {};

// Runs raw SQL on a database given by its drive path, so a test can break the schema before the
// start-up runs.
void execSql(const QString &windowsPath, const char *sql)
{
    auto db = brex::db::Database::open(windowsPath);
    char *err = nullptr;
    // A failed ASSERT here only returns from this helper; the calling test is marked failed but
    // keeps running.
    ASSERT_EQ(sqlite3_exec(db->handle(), sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

// ---- Install folder --------------------------------------------------------------------------------------

TEST_F(Startup, MissingInstallFolderFileIsCreatedHoldingBrexAndGivesTheDefaultFolder)
{
    installDatabaseOn(QStringLiteral("C"));
    ASSERT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/windows/Brex.txt"))));

    // With no Brex.txt the start-up writes it with the default name, so cartel is "\Brex\" and
    // perdat is drive "C:" plus cartel plus "dati.mdb", giving "C:\Brex\dati.mdb".
    const auto out = runStartup(mod());
    ASSERT_TRUE(out.ok) << out.failure.toStdString();
    EXPECT_EQ(readHostFile(QStringLiteral("c/windows/Brex.txt")), QByteArray("Brex\r\n"));
    EXPECT_EQ(mod().perfil.cartel, QStringLiteral("\\Brex\\"));
    EXPECT_EQ(mod().perfil.perdat, QStringLiteral("C:\\Brex\\dati.mdb"));
    // As when started from its shortcut, the program works in its install folder.
    EXPECT_EQ(QDir::currentPath(), QDir(hostPath(QStringLiteral("c/Brex"))).canonicalPath());
}

TEST_F(Startup, TheLastLineOfTheInstallFolderFileDecides)
{
    struct Case {
        const char *content;
        const char *cartel;
    };
    // Only the last line counts, trimmed. "Vecchio\r\nNegozio\r\n" gives "\Negozio\". A truly
    // empty last line or an empty file falls back to "Brex". A blank-only line trims to an empty
    // name and gives "\\", not the default.
    const Case cases[] = {
        {"Vecchio\r\nNegozio\r\n", "\\Negozio\\"},
        {"Negozio", "\\Negozio\\"},                // no line end after the last line
        {"Negozio\r\n\r\n", "\\Brex\\"},           // an empty last line gives the default
        {"  Negozio 2  \r\n", "\\Negozio 2\\"},    // blanks around the name dropped
        {"   \r\n", "\\\\"},                       // blanks only: not empty, an empty name
        {"", "\\Brex\\"},                          // empty file
    };
    // The file is rewritten for each case and read through readInstallFolder directly, so no
    // database is needed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        writeHostFile(QStringLiteral("c/windows/Brex.txt"), QByteArray(c.content));
        const auto folder = brex::shop::readInstallFolder(QStringLiteral("C:"));
        ASSERT_TRUE(folder.ok);
        EXPECT_EQ(folder.cartel, QString::fromLatin1(c.cartel));
    }
}

TEST_F(Startup, AnInstallFolderFileThatCannotBeCreatedEndsTheStartUp)
{
    // A folder where the file should be: it can be neither created nor read.
    QDir().mkpath(hostPath(QStringLiteral("c/windows/Brex.txt")));
    const auto out = runStartup(mod());
    EXPECT_FALSE(out.ok);
    // The start-up stops with exactly one Critical message naming the file. No termination is
    // recorded, so it ends before the transmission program is handled.
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().first().text.contains(QStringLiteral("C:\\windows\\Brex.txt")));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(terminations().names().isEmpty());
}

// ---- Paths -------------------------------------------------------------------------------------------------

TEST_F(Startup, OnProgramDriveDTheMainDatabasesAreOnDAndTheStockTakingFilesOnC)
{
    // BREX_DRIVE picks the program drive. With "D", the main database, price list and eacq paths
    // move to D:, while the stock-taking, Telxon and batch paths stay on C: (some with a
    // lower-case "c:"). permer uses the fixed folder "merca" rather than cartel.
    qputenv("BREX_DRIVE", "D");
    installDatabaseOn(QStringLiteral("D"));
    const auto out = runStartup(mod());
    ASSERT_TRUE(out.ok) << out.failure.toStdString();

    EXPECT_EQ(readHostFile(QStringLiteral("d/windows/Brex.txt")), QByteArray("Brex\r\n"));
    const brex::Perfil &p = mod().perfil;
    EXPECT_EQ(p.disco, QStringLiteral("D:"));
    EXPECT_EQ(p.cartel, QStringLiteral("\\Brex\\"));
    EXPECT_EQ(p.perdat, QStringLiteral("D:\\Brex\\dati.mdb"));
    EXPECT_EQ(p.perdat2, QStringLiteral("D:\\Brex\\dati.mdb"));
    EXPECT_EQ(p.permer, QStringLiteral("D:\\merca\\dati.mdb"));
    EXPECT_EQ(p.perlis, QStringLiteral("D:\\Brex\\lis"));
    EXPECT_EQ(p.pereac, QStringLiteral("D:\\Brex\\eacq.dat"));
    EXPECT_EQ(p.perazi, QStringLiteral("c:\\Brex\\datiazi.txt"));
    EXPECT_EQ(p.pervar, QStringLiteral("c:\\Telxon\\dati\\varart.txt"));
    EXPECT_EQ(p.batcom, QStringLiteral("C:\\Telxon\\dati\\tcom.bat"));
    EXPECT_EQ(p.exersf, QStringLiteral("C:\\programmi\\RSFTer~1\\RSFTer~1.exe"));
    EXPECT_EQ(p.batagt, QStringLiteral("C:\\Brex\\aggt.bat"));
    EXPECT_EQ(p.batago, QStringLiteral("C:\\Brex\\aggo.bat"));
    EXPECT_EQ(p.perinv, QStringLiteral("C:\\Brex\\datinv.mdb"));
    // These three paths are left empty by the start-up.
    EXPECT_TRUE(p.permet.isEmpty());
    EXPECT_TRUE(p.pretlx.isEmpty());
    EXPECT_TRUE(p.preinv.isEmpty());
    EXPECT_EQ(QDir::currentPath(), QDir(hostPath(QStringLiteral("d/Brex"))).canonicalPath());
}

// ---- Database ------------------------------------------------------------------------------------------------

TEST_F(Startup, UpgradesTheDatabaseAndEndsTheTransmissionProgramLeftRunning)
{
    installDatabaseOn(QStringLiteral("C"));
    // Dropping divuelabo lets the check below prove the upgrade ran, since the upgrade creates
    // that table again.
    execSql(QStringLiteral("C:\\Brex\\dati.mdb"), "DROP TABLE divuelabo");
    const auto out = runStartup(mod());
    ASSERT_TRUE(out.ok);
    auto db = brex::db::Database::open(QStringLiteral("C:\\Brex\\dati.mdb"));
    EXPECT_TRUE(db->tableNames().contains(QStringLiteral("divuelabo"), Qt::CaseInsensitive));
    // After a good upgrade exactly one termination is recorded, for the transmission program.
    EXPECT_EQ(terminations().names(), QStringList{QStringLiteral("TrasmissioneBrex.exe")});
    EXPECT_EQ(out.version, QStringLiteral("V.5.0.1 del 13/06/2021"));
}

TEST_F(Startup, AMissingDatabaseIsReportedByNameAndEndsTheStartUp)
{
    // No installDatabaseOn, so dati.mdb does not exist. The start-up must report it and must not
    // create an empty file.
    const auto out = runStartup(mod());
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(messages().records().size(), 1);
    const auto &m = messages().records().first();
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    EXPECT_TRUE(m.text.contains(QStringLiteral("C:\\Brex\\dati.mdb"))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("Il programma viene chiuso.")));
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/dati.mdb")))); // never created
    EXPECT_TRUE(terminations().names().isEmpty());
}

TEST_F(Startup, AFailedUpgradeStatementIsReportedAndWhatRanBeforeStays)
{
    installDatabaseOn(QStringLiteral("C"));
    // divuelabo missing (created by the upgrade), and a view in the way of the table "ordine" it creates later.
    execSql(QStringLiteral("C:\\Brex\\dati.mdb"), "DROP TABLE divuelabo; DROP TABLE IF EXISTS ordine; "
                                                   "CREATE VIEW ordine AS SELECT 1 AS x");
    const auto out = runStartup(mod());
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(messages().records().size(), 1);
    const QString text = messages().records().first().text;
    EXPECT_TRUE(text.contains(QStringLiteral("C:\\Brex\\dati.mdb"))) << text.toStdString();
    // The message quotes the failing statement.
    EXPECT_TRUE(text.contains(QStringLiteral("Istruzione: create table [ordine]"))) << text.toStdString();
    auto db = brex::db::Database::open(QStringLiteral("C:\\Brex\\dati.mdb"));
    // divuelabo is still there, so statements that ran before the failure are not undone.
    EXPECT_TRUE(db->tableNames().contains(QStringLiteral("divuelabo"), Qt::CaseInsensitive));
}

TEST_F(Startup, AFileThatIsNoDatabaseOfTheProgramOrIsLockedIsReportedAndLeftAsItIs)
{
    const QString file = hostPath(QStringLiteral("c/Brex/dati.mdb"));
    // A real SQLite file with an unrelated table, used as "another program's database".
    const QString otherProgram = tempPath(QStringLiteral("altro.sqlite"));
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(otherProgram.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE fatture (numero integer, importo real); INSERT INTO fatture VALUES (1, 2.5)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    struct Case {
        const char *name;
        std::function<void()> prepare;
        const char *reason;
    };
    // Stays open across the locked case so its exclusive transaction lasts while the start-up
    // runs. It is released at the end of each loop pass.
    sqlite3 *locker = nullptr;
    // Lambdas capture by reference. An ASSERT inside one returns only from that lambda.
    const Case cases[] = {
        {"an empty file", [&] { writeHostFile(QStringLiteral("c/Brex/dati.mdb"), QByteArray()); },
         "Il file non è un database valido: il file è vuoto"},
        {"another program's database",
         [&] {
             // The old file is removed first because QFile::copy does not overwrite an existing
             // file.
             QFile::remove(file);
             QFile::copy(otherProgram, file);
         },
         "Il file non è un database del programma: mancano le tabelle clienti, sedi, testa, movimenti, articolo, "
         "codean"},
        {"a database another program holds locked",
         [&] {
             installDatabaseOn(QStringLiteral("C"));
             ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &locker), SQLITE_OK);
             // BEGIN EXCLUSIVE holds the lock, so the start-up's open or upgrade gets "database is
             // locked".
             ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         "Il database è occupato da un altro programma: database is locked"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        // Drops any cached connection so each case opens the file afresh.
        brex::db::resetConnectionCache();
        c.prepare();
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // The bytes before the start-up, compared afterwards to show the file was left untouched.
        const QByteArray bytes = before.readAll();
        before.close();

        const auto out = runStartup(mod());
        EXPECT_FALSE(out.ok);
        ASSERT_EQ(messages().records().size(), 1);
        // The message has a fixed frame: the database path, then the case's reason on its own
        // line, then a blank line and the closing sentence.
        EXPECT_EQ(messages().records().first().text,
                  QStringLiteral("Impossibile aprire o aggiornare il database C:\\Brex\\dati.mdb.\n")
                      + QString::fromUtf8(c.reason) + QStringLiteral("\n\nIl programma viene chiuso."));
        // Reset again before reading the file back and before the next case.
        brex::db::resetConnectionCache();
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes); // byte for byte: no upgrade statement ran
        if (locker) {
            sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(locker);
            locker = nullptr;
        }
    }
}

// ---- Store record --------------------------------------------------------------------------------------------

TEST_F(Startup, CopiesTheStoreRecordIntoTheStoreSettings)
{
    installDatabaseOn(QStringLiteral("C"));
    // Starts from the fixture's usual store record and overrides single fields, so the check shows
    // each one reaching its Parneg member: smtp→porsmt, bofa→stpnot, tiposcarico→tipsca,
    // vara→modvar, arro→modric, tipodivu→tipdiv.
    auto fields = typicalStore();
    fields.insert(QStringLiteral("smtp"), 587);
    fields.insert(QStringLiteral("bofa"), 1);
    fields.insert(QStringLiteral("tiposcarico"), QStringLiteral("R"));
    fields.insert(QStringLiteral("vara"), QStringLiteral("1"));
    fields.insert(QStringLiteral("arro"), 2);
    fields.insert(QStringLiteral("tipodivu"), QStringLiteral("1"));
    writeStoreRecord(fields);

    const auto out = runStartup(mod());
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(messages().records().isEmpty());
    const brex::Parneg &p = mod().parneg;
    EXPECT_EQ(p.codcli, 1);
    EXPECT_EQ(p.sedatt, 0);
    EXPECT_EQ(p.lisatt.str(), QStringLiteral("01"));
    // rifcli "METEOR EACQ" is split into fixed-width parts: the first six characters go to rifter
    // and the four after the blank go to rifacq.
    EXPECT_EQ(p.rifter.str(), QStringLiteral("METEOR"));
    EXPECT_EQ(p.rifacq.str(), QStringLiteral("EACQ"));
    EXPECT_EQ(p.rifcli, QStringLiteral("METEOR EACQ"));
    EXPECT_EQ(p.codpdv, 123456);
    EXPECT_EQ(p.codpvt.str(), QStringLiteral("1234"));
    EXPECT_EQ(p.flgcedi, 1);
    // modftp is set to 0 on every load, whatever the record holds.
    EXPECT_EQ(p.modftp, 0);
    EXPECT_EQ(p.dsccli.trimmedRight(), QStringLiteral("Supermercato Rossi"));
    EXPECT_EQ(p.disage, QStringLiteral("Agenzia Nord"));
    // str() returns the fixed-width value padded with blanks, here ten characters.
    EXPECT_EQ(p.tipter.str(), QStringLiteral("PDT3100   "));
    EXPECT_EQ(p.modmail, 2);
    EXPECT_EQ(p.porsmt, 587);
    EXPECT_EQ(p.stpnot, 1);
    EXPECT_EQ(p.tipsca.str(), QStringLiteral("R"));
    EXPECT_EQ(p.modvar, QStringLiteral("1"));
    EXPECT_EQ(p.modric, 2);
    EXPECT_EQ(p.tipdiv, QStringLiteral("1"));
    EXPECT_EQ(p.gesatt.str(), QStringLiteral("M"));
    // No site 0 exists, so dscsed is left as 35 blanks.
    EXPECT_EQ(p.dscsed.str(), QString(35, QLatin1Char(' ')));
    EXPECT_EQ(out.boxes.codazw, QStringLiteral("123456"));
    EXPECT_EQ(out.boxes.desazw, QStringLiteral("Supermercato Rossi"));
    // showLogo is true for this record's agent.
    EXPECT_TRUE(out.showLogo);
}

TEST_F(Startup, StoreRecordRules)
{
    struct Case {
        const char *name;
        QMap<QString, QVariant> changes;
        std::function<void(const brex::Parneg &, const brex::shop::StartupOutcome &)> check;
    };
    // A default QVariant is null, so inserting it stores a database Null in that field instead of
    // the typical value.
    const QVariant null;
    const Case cases[] = {
        {"riferi EACQ alone", {{QStringLiteral("riferi"), QStringLiteral("EACQ")}},
         [](const auto &p, const auto &) {
             // With riferi "EACQ" only, rifter gets "EACQ" padded to six and rifacq gets four
             // blanks.
             EXPECT_EQ(p.rifter.str(), QStringLiteral("EACQ  "));
             EXPECT_EQ(p.rifacq.str(), QStringLiteral("    "));
         }},
        {"arro null", {{QStringLiteral("arro"), null}}, [](const auto &p, const auto &) { EXPECT_EQ(p.modric, 1); }},
        {"arro 0", {{QStringLiteral("arro"), 0}}, [](const auto &p, const auto &) { EXPECT_EQ(p.modric, 1); }},
        {"tipodivu null", {{QStringLiteral("tipodivu"), null}},
         [](const auto &p, const auto &) { EXPECT_TRUE(p.tipdiv.isEmpty()); }},
        {"tipodivu 0", {{QStringLiteral("tipodivu"), QStringLiteral("0")}},
         [](const auto &p, const auto &) { EXPECT_EQ(p.tipdiv, QStringLiteral("0")); }},
        {"bofa null", {{QStringLiteral("bofa"), null}}, [](const auto &p, const auto &) { EXPECT_EQ(p.stpnot, 0); }},
        {"codfat with a leading blank", {{QStringLiteral("codfat"), QStringLiteral(" 809")}},
         [](const auto &p, const auto &o) {
             // codpdv is the number parsed from codfat, while codpvt and the codazw box keep the
             // text with its leading blank.
             EXPECT_EQ(p.codpdv, 809);
             EXPECT_EQ(p.codpvt.str(), QStringLiteral(" 809"));
             EXPECT_EQ(o.boxes.codazw, QStringLiteral(" 809"));
         }},
        {"maker as agent", {{QStringLiteral("distri"), QStringLiteral("KORAMEND srl")}},
         [](const auto &, const auto &o) { EXPECT_FALSE(o.showLogo); }},
        {"empty agent", {{QStringLiteral("distri"), QString()}},
         [](const auto &, const auto &o) { EXPECT_TRUE(o.showLogo); }},
        {"fields read without a Null test left Null",
         {{QStringLiteral("listino"), null}, {QStringLiteral("cc"), null}, {QStringLiteral("cedi"), null}},
         [](const auto &p, const auto &) {
             // Nulls in listino, cc and cedi give blank fixed-width values and a 0 flag rather
             // than an error or a message.
             EXPECT_EQ(p.lisatt.str(), QStringLiteral("  "));
             EXPECT_EQ(p.tipter.trimmedRight(), QString());
             EXPECT_EQ(p.flgcedi, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh database, record, state and message log, so no case sees what the
        // last one left.
        brex::test::installMainDatabase();
        auto fields = typicalStore();
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
            fields.insert(it.key(), it.value());
        writeStoreRecord(fields);
        mod().reset();
        messages().clear();
        const auto out = runStartup(mod());
        ASSERT_TRUE(out.ok) << out.failure.toStdString();
        EXPECT_TRUE(messages().records().isEmpty());
        c.check(mod().parneg, out);
    }
}

TEST_F(Startup, AStoreCodeWithALetterIsReportedAndTheStartUpGoesOn)
{
    installDatabaseOn(QStringLiteral("C"));
    auto fields = typicalStore();
    fields.insert(QStringLiteral("codfat"), QStringLiteral("12A456"));
    writeStoreRecord(fields);

    const auto out = runStartup(mod());
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(messages().records().size(), 1);
    const auto &m = messages().records().first();
    EXPECT_EQ(m.text, QStringLiteral("Attenzione... Codice Punto vendita non corretto"));
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    EXPECT_TRUE(m.title.isEmpty());
    // A codfat with a letter sets codpdv to 0 and shows the raw text in the box. The start-up goes
    // on and ends with the usual termination.
    EXPECT_EQ(mod().parneg.codpdv, 0);
    EXPECT_EQ(out.boxes.codazw, QStringLiteral("12A456"));
    // The rest of the record still loads, and the start-up ends as usual.
    EXPECT_EQ(mod().parneg.tipter.trimmedRight(), QStringLiteral("PDT3100"));
    EXPECT_EQ(terminations().names(), QStringList{QStringLiteral("TrasmissioneBrex.exe")});
}

TEST_F(Startup, WithoutAStoreRecordNothingIsLoadedAndNothingSaid)
{
    installDatabaseOn(QStringLiteral("C"));
    const auto out = runStartup(mod());
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(messages().records().isEmpty());
    // Without a record the boxes and codpvt keep the values they held before the start-up, and
    // modric stays 0.
    EXPECT_EQ(out.boxes.codazw, QStringLiteral("codazi"));
    EXPECT_EQ(out.boxes.desazw, QStringLiteral("ragione sociale"));
    EXPECT_EQ(mod().parneg.codpvt.str(), QStringLiteral("coda"));
    EXPECT_EQ(mod().parneg.codcli, 1);
    EXPECT_TRUE(mod().parneg.tipter.isUnset());
    EXPECT_EQ(mod().parneg.modric, 0); // not touched without a record
}

TEST_F(Startup, ValuesOfNullFieldsKeepWhatAnEarlierLoadLeft)
{
    installDatabaseOn(QStringLiteral("C"));
    auto fields = typicalStore();
    fields.insert(QStringLiteral("smtp"), QVariant());
    writeStoreRecord(fields);
    // porsmt preset to 25 survives a Null smtp, but modftp preset to 1 is overwritten with 0.
    mod().parneg.porsmt = 25;
    mod().parneg.modftp = 1;
    ASSERT_TRUE(runStartup(mod()).ok);
    EXPECT_EQ(mod().parneg.porsmt, 25);
    EXPECT_EQ(mod().parneg.modftp, 0); // set again on every load
}

TEST_F(Startup, FindsTheCurrentSiteOnlyWhenOneHasTheCode)
{
    installDatabaseOn(QStringLiteral("C"));
    writeStoreRecord(typicalStore());
    {
        auto db = brex::db::Database::open(QStringLiteral("C:\\Brex\\dati.mdb"));
        auto rs = db->openTable(QStringLiteral("sedi"));
        rs.addNew();
        // A site numbered 1, which the start-up should not pick while sedatt is 0.
        rs.setField(QStringLiteral("codcliente"), 1);
        rs.setField(QStringLiteral("codsede"), 1);
        rs.setField(QStringLiteral("dscsede"), QStringLiteral("Magazzino"));
        rs.update();
    }
    // Sites start at 1 and the start-up looks for site 0: the program starts with no current site.
    mod().parneg.dscsed = QStringLiteral("vecchia");
    ASSERT_TRUE(runStartup(mod()).ok);
    EXPECT_EQ(mod().parneg.sedatt, 0);
    EXPECT_EQ(mod().parneg.dscsed.str(), QString(35, QLatin1Char(' ')));

    mod().parneg.sedatt = 1;
    // Once sedatt is 1, loadCurrentSite finds the site added above and copies its description.
    brex::shop::loadCurrentSite(QStringLiteral("C:\\Brex\\dati.mdb"), mod().parneg);
    EXPECT_EQ(mod().parneg.sedatt, 1);
    EXPECT_EQ(mod().parneg.dscsed.trimmedRight(), QStringLiteral("Magazzino"));
}

TEST_F(Startup, ListsTheOrderFilesOfTheInstallFolderWhateverTheirCase)
{
    installDatabaseOn(QStringLiteral("C"));
    // Only names starting with "ord" in any case count. "altro.txt" and "xord1.txt" do not.
    for (const char *name : {"ORD210613.001", "ord210614.002", "Ord_senza_punto", "altro.txt", "xord1.txt"})
        writeHostFile(QStringLiteral("c/Brex/") + QLatin1String(name), "x");
    // A directory whose name starts with "ordini" must not be listed, so only files are taken.
    QDir().mkpath(hostPath(QStringLiteral("c/Brex/ordini_cartella")));
    const auto out = runStartup(mod());
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.orderFiles, (QStringList{QStringLiteral("ORD210613.001"), QStringLiteral("ord210614.002"),
                                           QStringLiteral("Ord_senza_punto")}));
}

} // namespace
