/*
 * Google Test cases that drive the shop's main window through a fixture that simulates the store
 * database, host files, message log, process launches and window registry. Each test opens the
 * window with openMain, clicks buttons or triggers actions found by object name, and then checks
 * several outcomes. These are which windows the registry reports open, which message records were
 * logged, which host files remain, and what changed in mod(). Table-driven loops reset the mod()
 * fields they use and the message log before each case. They then call closeOthers, which runs
 * flushDeletes, so that windows closed in one case are destroyed before the next case starts.
 */
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "shop/main_window.h"
#include "core/platform/paths.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/platform/workbook.h"
#include "core/state/modulo1.h"
#include "store_fixture.h"

namespace {

using brex::mod;
using brex::shop::Main;
using brex::platform::MsgIcon;
using brex::platform::windows;

// Fixture on top of StoreTest, which supplies the database, store record, host file, message,
// launch and termination helpers used below; the helpers added here keep no state of their own and
// work through the window registry and Qt's top-level widget list.
class MainWindow : public brex::test::StoreTest {
protected:
    // The usual start: the shipped database on C: with a typical store record, then the main window.
    Main *openMain(const QMap<QString, QVariant> &changes = {}, bool withRecord = true)
    {
        // The database must exist before the record is written into it and before Main opens; with
        // no database the registry refuses to open Main, as
        // AMissingDatabaseShowsWhyAndTheWindowDoesNotOpen shows.
        installDatabaseOn(QStringLiteral("C"));
        if (withRecord) {
            // Entries in changes replace or add fields of the typical record by key, so {"codfat",
            // "12A456"} swaps only that field and leaves the rest as typicalStore() gives them.
            auto fields = typicalStore();
            for (auto it = changes.begin(); it != changes.end(); ++it)
                fields.insert(it.key(), it.value());
            writeStoreRecord(fields);
        }
        // Returns nullptr when the registry refuses to open the window, which is why every caller
        // asserts on the result.
        return windows().open<Main>(QStringLiteral("Main"));
    }

    template <class W = QWidget>
    static W *child(QWidget *w, const char *name)
    {
        // findChild searches the whole child tree by object name and returns nullptr when no child
        // of type W has that name; the button-or-action tests rely on that null to fall back from
        // QToolButton to QAction.
        return w->findChild<W *>(QLatin1String(name));
    }

    // Windows open now, other than the main window.
    static QStringList openWindows()
    {
        QStringList names;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->isHidden() && w->objectName() != QLatin1String("Main"))
                names.append(w->objectName());
        // Sorting keeps the list in the same order from run to run, which keeps the failure
        // messages that print it comparable.
        names.sort();
        return names;
    }

    // Delivers pending DeferredDelete events for every object, so windows that called deleteLater
    // are destroyed now rather than when an event loop next runs; QPointer and isOpen checks
    // depend on this.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Closes every window the test opened except the main window.
    static void closeOthers()
    {
        // The names are taken as one snapshot before any window closes, so closing a window cannot
        // disturb the loop.
        for (const QString &name : openWindows())
            windows().close(name);
        flushDeletes();
    }
};

TEST_F(MainWindow, ShowsTheStoreTheVersionAndTheWaitingOrderFiles)
{
    // Two order files whose names differ in letter case, plus one unrelated file: the list below
    // must show both order files, in this order, and leave out altro.txt.
    writeHostFile(QStringLiteral("c/Brex/ORD210613.001"), "x");
    writeHostFile(QStringLiteral("c/Brex/ord210614.002"), "x");
    writeHostFile(QStringLiteral("c/Brex/altro.txt"), "x");
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->objectName(), QStringLiteral("Main"));
    // The expected title keeps its trailing space.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Gestione Ordini "));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(child<QLineEdit>(main, "codazw")->text(), QStringLiteral("123456"));
    EXPECT_EQ(child<QLineEdit>(main, "desazw")->text(), QStringLiteral("Supermercato Rossi"));
    // The box named indirw shows the program version and date, not a field of the store record;
    // the store-code test expects the same text there.
    EXPECT_EQ(child<QLineEdit>(main, "indirw")->text(), QStringLiteral("V.5.0.1 del 13/06/2021"));
    EXPECT_FALSE(child<QLineEdit>(main, "codazw")->isEnabled());

    auto *files = child<QListWidget>(main, "File1");
    QStringList shown;
    for (int i = 0; i < files->count(); ++i)
        shown.append(files->item(i)->text());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("ORD210613.001"), QStringLiteral("ord210614.002")}));
    EXPECT_EQ(child<QLabel>(main, "Label1")->text(), QStringLiteral("Controllo Ordini"));
    // With the list as buddy, the label's mnemonic moves focus to the list.
    EXPECT_EQ(child<QLabel>(main, "Label1")->buddy(), files);

    auto *inventario = child<QMenu>(main, "mnuinv");
    EXPECT_EQ(inventario->title(), QStringLiteral("&Inventario"));
    // At start the inventory menu is disabled while the orders menu is enabled.
    EXPECT_FALSE(inventario->menuAction()->isEnabled());
    EXPECT_TRUE(child<QMenu>(main, "mnuord")->menuAction()->isEnabled());

    EXPECT_TRUE(child<QLabel>(main, "tobiel")->isVisible());
    // Opening Main records exactly one termination request, for that program name.
    EXPECT_EQ(terminations().names(), QStringList{QStringLiteral("TrasmissioneBrex.exe")});
    // A normal start logs no message at all.
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(MainWindow, MakerAsAgentShowsThePlainPictureInsteadOfTheLogo)
{
    Main *main = openMain({{QStringLiteral("distri"), QStringLiteral("KORAMEND")}});
    ASSERT_NE(main, nullptr);
    // With this distri value the label tobiel is hidden and Picture1 is shown instead.
    EXPECT_FALSE(child<QLabel>(main, "tobiel")->isVisible());
    EXPECT_TRUE(child<QLabel>(main, "Picture1")->isVisible());
}

TEST_F(MainWindow, AStoreCodeWithALetterIsReportedAndTheWindowStillOpens)
{
    Main *main = openMain({{QStringLiteral("codfat"), QStringLiteral("12A456")}});
    ASSERT_NE(main, nullptr);
    // A letter in the store code gives exactly one critical message with an empty title, and
    // opening goes on: the boxes are still filled from the record.
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("Attenzione... Codice Punto vendita non corretto"));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(messages().records().first().title.isEmpty());
    EXPECT_EQ(child<QLineEdit>(main, "codazw")->text(), QStringLiteral("12A456"));
    EXPECT_EQ(child<QLineEdit>(main, "indirw")->text(), QStringLiteral("V.5.0.1 del 13/06/2021"));
}

TEST_F(MainWindow, WithoutAStoreRecordTheBoxesKeepTheirDesignTexts)
{
    Main *main = openMain({}, false);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(child<QLineEdit>(main, "codazw")->text(), QStringLiteral("codazi"));
    EXPECT_EQ(child<QLineEdit>(main, "desazw")->text(), QStringLiteral("ragione sociale"));
    // With no record to read, codpvt holds "coda", which matches the first four characters of
    // codazw's design text "codazi".
    EXPECT_EQ(mod().parneg.codpvt.str(), QStringLiteral("coda"));
}

TEST_F(MainWindow, AMissingDatabaseShowsWhyAndTheWindowDoesNotOpen)
{
    // No database was installed here, so the open call returns nullptr and the single message
    // names the path where the database was expected.
    EXPECT_EQ(windows().open(QStringLiteral("Main")), nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().first().text.contains(QStringLiteral("C:\\Brex\\dati.mdb")));
    // The refused window may only be scheduled for deletion, so deferred deletes are delivered
    // before isOpen is checked.
    flushDeletes();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("Main")));
}

// ---- Acquisizione ------------------------------------------------------------------------------------------

TEST_F(MainWindow, AcquisitionChecksTheReadingsFileOfTheKeyAndOpensItsReader)
{
    // Path suffix shared by the HONEY row's readings file and its message, each prefixed with
    // "C:".
    const QString honey = QStringLiteral(
        "\\documents and settings\\administrator\\documenti\\id12197D00D3 my documents\\downloadscanning\\ordi.dat");
    // One row per terminal key: key, rifter and codpdv are written into parneg; message is what a
    // click must log when the readings are missing, and window is the reader that must open once
    // they exist.
    struct Case {
        const char *key;
        const char *rifter;
        qint32 codpdv;
        QString readings; // Windows path of the file to create; a "*" pattern is satisfied by `sample`
        QString sample;
        QString message;
        const char *window;
        QString permet;   // expected perfil.permet, when the key sets it
    };
    // Most keys log this fixed text; the others name their path, in one of two wordings ("File
    // Dati Terminalino <path> non esiste" or "File <path> dati terminalino non esiste").
    const QString a = QStringLiteral("File Dati Terminalino non esiste ...");
    // The ECO486 rows show that one key can pick different files by its other fields: EACQ with
    // store 1 reads C:\meteor\eacq.dat, METEOR reads dati1.dat through another reader, and store
    // 110917 reads under acuclient. Only these rows expect permet to hold the readings path. Rows
    // with a wildcard in readings (VESPARINO, DOLPHIN, ALLEGRO) are satisfied by a sample file in
    // the same folder.
    const Case cases[] = {
        {"ECO486", "EACQ", 1, QStringLiteral("C:\\meteor\\eacq.dat"), {}, a, "trxmetex",
         QStringLiteral("C:\\meteor\\eacq.dat")},
        {"ECO486", "METEOR", 1, QStringLiteral("C:\\meteor\\dati1.dat"), {}, a, "trxmete2",
         QStringLiteral("C:\\meteor\\dati1.dat")},
        {"ECO486", "EACQ", 110917, QStringLiteral("C:\\acuclient\\ordini\\dati.dat"), {}, a, "trxmetex",
         QStringLiteral("C:\\acuclient\\ordini\\dati.dat")},
        {"MEMORX3", "", 1, QStringLiteral("C:\\prova\\letture.csv"), {},
         QStringLiteral("File Dati Terminalino C:\\prova\\letture.csv non esiste ..."), "trxmemorx3", {}},
        {"PDT3100", "", 1, QStringLiteral("C:\\PDT3100\\dati.txt"), {}, a, "trxpdt3100", {}},
        {"VESPARINO", "", 1, QStringLiteral("C:\\mc-controller\\38676*.*"), QStringLiteral("386760001.TXT"), a,
         "trxvespari", {}},
        {"HYPER", "", 1, QStringLiteral("C:\\PDT3100\\dati.txt"), {}, a, "trxpdt3100HY", {}},
        {"PDT630", "", 1, QStringLiteral("C:\\archivio.txt"), {}, a, "trxpdt630", {}},
        {"DLWCE", "", 1, QStringLiteral("C:\\term\\movim.txt"), {}, a, "trxwce", {}},
        {"C8000", "", 1, QStringLiteral("C:\\cipherlab\\dati.txt"), {}, a, "trxc8000", {}},
        {"C8001", "", 1, QStringLiteral("C:\\cipherlab\\8001\\prova.txt"), {}, a, "trxc8001", {}},
        {"DL764", "", 1, QStringLiteral("C:\\foltains\\dati.dat"), {},
         QStringLiteral("File Dati Terminalino C:\\foltains\\dati.dat non esiste ..."), "trxdl764", {}},
        {"SORVEL", "", 1, QStringLiteral("C:\\ordini\\ordine.txt"), {}, a, "sorvel", {}},
        {"FALCON", "", 1, QStringLiteral("C:\\KRTerminal\\ordini.txt"), {}, a, "trxfalcon", {}},
        {"DOLPHIN", "", 1, QStringLiteral("C:\\Brex\\coe*.*"), QStringLiteral("COE0001"), a, "trxdolphin", {}},
        {"HONEY", "", 1, QStringLiteral("C:") + honey, {},
         QStringLiteral("File C:") + honey + QStringLiteral(" dati terminalino non esiste ..."), "trxhoney", {}},
        {"BHONEY", "", 1, QStringLiteral("C:\\krordini\\ordini.txt"), {},
         QStringLiteral("File C:\\krordini\\ordini.txt dati terminalino non esiste ..."), "trxhoney2", {}},
        {"XXXXX", "", 1, QStringLiteral("C:\\pralo\\ordine.txt"), {},
         QStringLiteral("File C:\\pralo\\ordine.txt dati terminalino non esiste ..."), "trxpdtxxx", {}},
        {"PDT6100", "", 1, QStringLiteral("C:\\pralo\\filedati.001"), {},
         QStringLiteral("File C:\\pralo\\filedati.001 dati terminalino non esiste ..."), "trxpdt6100", {}},
        {"ALLEGRO", "", 1, QStringLiteral("C:\\MC3000\\dati\\*.txt"), QStringLiteral("lettura.TXT"),
         QStringLiteral("File C:\\MC3000\\dati\\*.txt dati terminalino non esiste ..."), "trxALLEGRO", {}},
    };

    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    auto *acquisizione = child<QToolButton>(main, "Command2");
    // Each case starts from a blank state: the three key fields are set, permet and the message
    // log are cleared, and no other window is open.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.rifter + " " + std::to_string(c.codpdv));
        mod().parneg.tipter = QLatin1String(c.key);
        mod().parneg.rifter = QLatin1String(c.rifter);
        mod().parneg.codpdv = c.codpdv;
        mod().perfil.permet.clear();
        messages().clear();

        // Missing: the message, critical, no title, and no reader.
        acquisizione->click();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().first().text, c.message);
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        EXPECT_TRUE(messages().records().first().title.isEmpty());
        // On failure the message lists the windows that did open.
        EXPECT_TRUE(openWindows().isEmpty()) << openWindows().join(u' ').toStdString();
        // permet is checked after the failed click too, so ECO486 sets it even when the readings
        // file is missing, while every other key leaves it empty.
        EXPECT_EQ(mod().perfil.permet, c.permet);

        // Present: the reader of the key opens, nothing is said.
        QString file = c.readings;
        // For a pattern, the folder part up to and including the last backslash is kept and the
        // sample name appended: "C:\mc-controller\38676*.*" becomes
        // "C:\mc-controller\386760001.TXT".
        if (!c.sample.isEmpty())
            file = file.left(file.lastIndexOf(u'\\') + 1) + c.sample;
        // Host file that the Windows path maps to, where the readings are created for the window
        // to find.
        const QString host = brex::platform::hostPathForWrite(file);
        {
            QFile f(host);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("lettura\r\n");
        }
        messages().clear();
        acquisizione->click();
        EXPECT_TRUE(messages().records().isEmpty());
        EXPECT_TRUE(windows().isOpen(QLatin1String(c.window))) << openWindows().join(u' ').toStdString();
        EXPECT_EQ(mod().perfil.permet, c.permet);

        // The reader is closed and the file removed so the next case starts with its readings
        // missing; PDT3100 and HYPER share C:\PDT3100\dati.txt, so without the removal HYPER's
        // missing step would find the file.
        closeOthers();
        QFile::remove(host);
    }
}

TEST_F(MainWindow, AcquisitionForSpreadsheetStoresOpensTheSheetImportAndForOthersNothing)
{
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    auto *acquisizione = child<QToolButton>(main, "Command2");

    // EXCE opens the sheet import without any readings file being written first.
    mod().parneg.tipter = QStringLiteral("EXCE");
    acquisizione->click();
    EXPECT_TRUE(windows().isOpen(QStringLiteral("lis06d")));
    closeOthers();

    // A blank key, or a key of no reader (a Telxon store): nothing happens.
    for (const char *key : {"", "          ", "TELXON"}) {
        mod().parneg.tipter = QLatin1String(key);
        acquisizione->click();
        EXPECT_TRUE(messages().records().isEmpty()) << key;
        EXPECT_TRUE(openWindows().isEmpty()) << key;
    }
}

TEST_F(MainWindow, AcquisitionForTheKeyWithoutAReaderChecksItsFolderThenSaysSo)
{
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    auto *acquisizione = child<QToolButton>(main, "Command2");
    // NOLVE's readings are looked for in a folder, so the first message shows a wildcard path.
    mod().parneg.tipter = QStringLiteral("NOLVE");

    acquisizione->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text,
              QStringLiteral("File C:\\pv\\batch\\dolphin7600\\salva\\*.* dati terminalino non esiste ..."));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);

    // With readings there, no reader of this program takes them: the user is told, nothing opens.
    writeHostFile(QStringLiteral("c/pv/batch/dolphin7600/salva/ORDINE.TXT"), "x");
    messages().clear();
    acquisizione->click();
    ASSERT_EQ(messages().records().size(), 1);
    // Once the folder holds a file the check passes, but the outcome is an information message
    // naming the key rather than a reader window.
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Information);
    EXPECT_TRUE(messages().records().first().text.contains(QStringLiteral("NOLVE")));
    EXPECT_TRUE(openWindows().isEmpty()) << openWindows().join(u' ').toStdString();
}

TEST_F(MainWindow, AcquisitionLooksForTheReadingsWhereTheReaderReadsThemOnTheProgramDrive)
{
    // BREX_DRIVE moves the program drive to D, so the database and store record are installed
    // there, with the record's database path given explicitly.
    qputenv("BREX_DRIVE", "D");
    installDatabaseOn(QStringLiteral("D"));
    writeStoreRecord(typicalStore(), QStringLiteral("D:\\Brex\\dati.mdb"));
    Main *main = windows().open<Main>(QStringLiteral("Main"));
    ASSERT_NE(main, nullptr);
    mod().parneg.tipter = QStringLiteral("DL764");
    // A readings file on C is ignored: the message below names the same folder on D.
    writeHostFile(QStringLiteral("c/foltains/dati.dat"), "x"); // not where the reader reads
    child<QToolButton>(main, "Command2")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text,
              QStringLiteral("File Dati Terminalino D:\\foltains\\dati.dat non esiste ..."));
    writeHostFile(QStringLiteral("d/foltains/dati.dat"), "x");
    child<QToolButton>(main, "Command2")->click();
    EXPECT_TRUE(windows().isOpen(QStringLiteral("trxdl764")));
}

// ---- Buttons and menu items ----------------------------------------------------------------------------------

TEST_F(MainWindow, EveryButtonAndMenuItemOpensItsWindow)
{
    // Pairs a button or menu-item name with the registry name of the window it must open.
    struct Case {
        const char *control; // button or menu item
        const char *window;
    };
    // Some windows have two controls: Command3 and mnugestord both open Ord03, Command1 and mnurot
    // both open Ord06, Command7 the lis06a import (the store record sets no tipodivu) and
    // imp_ord_ex the lis06d import.
    const Case cases[] = {
        {"Command3", "Ord03"},      {"Command9", "art06b"},      {"Command10", "art08"},
        {"Command4", "art16t"},     {"Command7", "lis06a"},      {"Command6", "TrxLis"},
        {"Command1", "Ord06"},      {"mnustlis", "prt02"},       {"mnugestord", "Ord03"},
        {"mnurot", "Ord06"},        {"trxtlx", "Trxtelex"},      {"ctrord", "arc03"},
        {"imp_ord_ex", "lis06d"},   {"imp_pan", "lis06c"},       {"cancord", "ord04"},
        {"ges_tab_fil", "ali01"},   {"mnupcsart", "lis06b"},     {"sca_vaku", "trxManuale"},
        {"nmuruinr", "Ord07"},      {"mnacqconinv", "Trxinvent"}, {"mnstna", "Ord09"},
        {"mnuinvst", "prt01a"},     {"mnudb", "Ord06a"},         {"creamet", "Ord06b"},
        {"mnuven", "arc04"},        {"ricr_fat", "Trxfat"},      {"mnubak", "back01"},
        {"datiazi", "cli01"},       {"mnuctrtra", "Trxvar"},
    };
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    // The Telxon reader opens on its terminal's file, named after the store code.
    writeHostFile(QStringLiteral("c/Brex/00123.DAT"), "x");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        // modges is set to a non-zero value before every click so the Ord03 check below proves
        // that opening Ord03 resets it to 0.
        mod().ordatt.modges = 7;
        // A button is tried first, then an action; FAIL ends the test when neither exists under
        // that name.
        if (auto *button = child<QToolButton>(main, c.control))
            button->click();
        else if (auto *action = child<QAction>(main, c.control))
            action->trigger();
        else
            FAIL() << "no control " << c.control;
        QWidget *w = windows().find(QLatin1String(c.window));
        ASSERT_NE(w, nullptr) << openWindows().join(u' ').toStdString();
        if (QLatin1String(c.window) == QLatin1String("Ord03")) {
            EXPECT_EQ(mod().ordatt.modges, 0);
        }
        // The main window must stay open after each control's window is closed.
        closeOthers();
        EXPECT_TRUE(windows().isOpen(QStringLiteral("Main")));
    }
}

TEST_F(MainWindow, EveryMenuItemHasItsCaption)
{
    // Expected text of each menu action, keyed by object name.
    const std::pair<const char *, const char *> captions[] = {
        {"mnuins", "&Gestione Listino"}, {"mnustlis", "&Listino"}, {"mnuext", "&Uscita"},
        {"mnugestord", "&Gestione"}, {"mnurot", "&Ricezione Terminalino"}, {"trxtlx", "&Acquisizione "},
        {"ctrord", "&Controllo ordini per la trasmissione"}, {"imp_ord_ex", "Importa Ordine da file Excel"},
        {"imp_pan", "Importo ordini da Listino L3"}, {"cancord", "&Cancellazione Ordini"},
        {"ges_tab_fil", "Gestione Tabella filtro"}, {"mnupcsart", "Aggiornamento Listini Magazzino/Delivery/Offerte"},
        {"agsw", "Aggiornamento software"}, {"sca_vaku", "Scarico Manuale Vaku"}, {"nmuruinr", "Ricezione dati"},
        {"mnacqconinv", "Acquisizione e Controllo"}, {"mnstna", "Modifica "}, {"mnuinvst", "Stampa "},
        {"mnudb", "&Crea File x Term.MemorX3 per Ordini"}, {"creamet", "&Crea file per terminalino METEOR Ordini"},
        {"mnuven", "&Acquisizione dati altri Punti Vendita"}, {"ricr_fat", "Ricreo fattura Ultimo Scarico"},
        {"mnubak", "&Crea Backup"}, {"datiazi", "&Dati Punto vendita"}, {"mnuctrtra", "&Controllo ordini Trasmessi"},
    };
    // Expected titles of the top-level menus.
    const std::pair<const char *, const char *> menus[] = {
        {"mnuart", "&Articoli"}, {"mnustampe", "&Stampe"}, {"mnuord", "&Ordini"}, {"mnuagg", "Ag&giornamenti"},
        {"mnuinv", "&Inventario"}, {"mnuuti", "&Utiliy"}, {"mnuper", "&Controlli"},
    };
    // Expected text of each toolbar button; each must also have an icon.
    const std::pair<const char *, const char *> buttons[] = {
        {"Command1", "Ricezione"}, {"Command2", "Acquisizione"}, {"Command3", "Gestione"},
        {"Command9", "Listino"}, {"Command10", "Variazioni Prezzi"}, {"Command4", "Offerte"},
        {"Command7", "Divulgazioni"}, {"Command6", "Aggiorna  Listino via Internet"},
        {"Command5", "Aggiorna Software"},
    };
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    for (const auto &[name, text] : captions)
        EXPECT_EQ(child<QAction>(main, name)->text(), QString::fromUtf8(text)) << name;
    for (const auto &[name, text] : menus)
        EXPECT_EQ(child<QMenu>(main, name)->title(), QString::fromUtf8(text)) << name;
    for (const auto &[name, text] : buttons) {
        auto *b = child<QToolButton>(main, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(text)) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
    }
    // mnurr is an action used as a menu separator.
    EXPECT_TRUE(child<QAction>(main, "mnurr")->isSeparator());
    EXPECT_EQ(child<QToolButton>(main, "Command2")->toolTip(), QStringLiteral("Acquisizione e contrllo dati trasmessi"));
}

TEST_F(MainWindow, DivulgazioniChoosesTheImportByTheDistributionLayout)
{
    // The store record sets tipodivu to "1"; each case then overwrites parneg.tipdiv directly.
    Main *main = openMain({{QStringLiteral("tipodivu"), QStringLiteral("1")}});
    ASSERT_NE(main, nullptr);
    struct Case {
        const char *tipdiv; // as the start-up left it ("" for a store record without tipodivu)
        const char *opened;
        const char *notOpened;
    };
    // Only "1" picks lis06c; "0", "2" and the empty value all pick lis06a.
    const Case cases[] = {{"1", "lis06c", "lis06a"}, {"0", "lis06a", "lis06c"}, {"2", "lis06a", "lis06c"},
                          {"", "lis06a", "lis06c"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tipdiv);
        // Closing at the start of each case keeps the previous case's window from being found by
        // find().
        closeOthers();
        mod().parneg.tipdiv = QString::fromLatin1(c.tipdiv);
        child<QToolButton>(main, "Command7")->click();
        QWidget *first = windows().find(QLatin1String(c.opened));
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(windows().isOpen(QLatin1String(c.notOpened)));
        // A second press brings the open window forward instead of opening another.
        child<QToolButton>(main, "Command7")->click();
        // The same pointer proves the second press reused the window instead of making a new one.
        EXPECT_EQ(windows().find(QLatin1String(c.opened)), first);
    }
}

TEST_F(MainWindow, ListinoWaitsOnYellowUntilThePriceListWindowCloses)
{
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    // A non-zero numatt lets the check below show that the click resets it.
    mod().ordatt.numatt = 42;
    auto *listino = child<QToolButton>(main, "Command9");
    listino->click();
    EXPECT_EQ(listino->text(), QStringLiteral("Attendere"));
    EXPECT_EQ(listino->palette().color(QPalette::Button), QColor(Qt::yellow));
    // The button is marked busy while its window is open, besides turning yellow and showing
    // "Attendere".
    EXPECT_TRUE(brex::core::isBusy(listino));
    EXPECT_EQ(mod().ordatt.numatt, 0); // an order made there is a new one
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art06b")));

    // Closing the window the button opened gives the button back.
    windows().find(QStringLiteral("art06b"))->close();
    // The window's deferred deletion is delivered before the button's text, colour and busy flag
    // are checked again.
    flushDeletes();
    EXPECT_EQ(listino->text(), QStringLiteral("Listino"));
    EXPECT_NE(listino->palette().color(QPalette::Button), QColor(Qt::yellow));
    EXPECT_FALSE(brex::core::isBusy(listino));

    // With the main window closed the price list has nothing to restore.
    main->close();
    flushDeletes();
    // The restore call is made with no main window left; the test only requires that it returns.
    brex::shop::restoreListinoButton();
}

TEST_F(MainWindow, UpdateOpensTheUpdateWindowAndClosesTheMainWindow)
{
    // The toolbar button and the menu item must behave the same.
    for (const char *control : {"Command5", "agsw"}) {
        SCOPED_TRACE(control);
        Main *main = openMain();
        ASSERT_NE(main, nullptr);
        if (auto *b = child<QToolButton>(main, control))
            b->click();
        else
            child<QAction>(main, control)->trigger();
        EXPECT_TRUE(windows().isOpen(QStringLiteral("agg_software")));
        EXPECT_FALSE(windows().isOpen(QStringLiteral("Main")));
        // Resets the registry so the next iteration's openMain starts without the update window.
        windows().reset();
    }
}

TEST_F(MainWindow, ExitClosesTheMainWindowWithItsCompanionsButNotTheOrderList)
{
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    writeHostFile(QStringLiteral("c/Brex/00123.DAT"), "x");
    // TrxArt opens only on the cooperative's file.
    brex::platform::setSetting(QStringLiteral("files/variazioni_articoli"), QStringLiteral("C:\\Brex\\variazioni.txt"));
    writeHostFile(QStringLiteral("c/Brex/variazioni.txt"), "   100ARTICOLO\r\n");
    // Five windows opened directly through the registry; all but Ord03 must close with Main.
    for (const char *name : {"TrxArt", "Trxtelex", "trxord", "Ord01", "Ord03"})
        ASSERT_NE(windows().open(QLatin1String(name)), nullptr);
    // The QPointer becomes null only when the Main object is destroyed, not when it is just
    // closed.
    QPointer<Main> watched = main;
    child<QAction>(main, "mnuext")->trigger();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("Main")));
    for (const char *name : {"TrxArt", "Trxtelex", "trxord", "Ord01"})
        EXPECT_FALSE(windows().isOpen(QLatin1String(name))) << name;
    EXPECT_TRUE(windows().isOpen(QStringLiteral("Ord03")));
    flushDeletes();
    // After deferred deletes run, the main window object is gone, not merely hidden.
    EXPECT_TRUE(watched.isNull());
}

TEST_F(MainWindow, GestioneListinoIsNotAvailable)
{
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    // The item logs one message and opens no window.
    child<QAction>(main, "mnuins")->trigger();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(openWindows().isEmpty());
}

TEST_F(MainWindow, TerminalArticleFilesReplaceTheOldFileAndSetTheCaption)
{
    Main *main = openMain();
    ASSERT_NE(main, nullptr);
    // Old article files are placed where the two creation items are expected to delete them.
    writeHostFile(QStringLiteral("c/Telxon/dati/articoli.dat"), "vecchio");
    writeHostFile(QStringLiteral("c/meteor/articoli.dat"), "vecchio");
    child<QAction>(main, "mnudb")->trigger();
    // The MemorX3 item deletes the file under the Telxon folder, sets the caption and opens
    // Ord06a.
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Telxon/dati/articoli.dat"))));
    // titcfg() here and mod().titcfg below are expected to hold the same caption.
    EXPECT_EQ(brex::shop::titcfg(), QStringLiteral("Configurazione del terminalino per la Gestione Ordini.."));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("Ord06a")));
    child<QAction>(main, "creamet")->trigger();
    // The Meteor item deletes only the file under the meteor folder and opens Ord06b.
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/meteor/articoli.dat"))));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("Ord06b")));
    // Nothing resets the caption: the Meteor window shows the one left by the MemorX3 item.
    EXPECT_EQ(mod().titcfg, QStringLiteral("Configurazione del terminalino per la Gestione Ordini.."));
}

// ---- Ricezione -------------------------------------------------------------------------------------------------

TEST_F(MainWindow, ReceptionDeletesTheEacqReadingsExceptForTheOutsideProgramStore)
{
    // Store 1 and store 110917, which is the store that keeps its readings here.
    for (qint32 store : {1, 110917}) {
        SCOPED_TRACE(store);
        // The files are written again in each iteration because the first iteration deletes some
        // of them.
        writeHostFile(QStringLiteral("c/meteor/EACQ.DAT"), "x");
        writeHostFile(QStringLiteral("c/meteor/eacq01.txt"), "x");
        writeHostFile(QStringLiteral("c/meteor/dati1.dat"), "x");
        Main *main = openMain();
        ASSERT_NE(main, nullptr);
        mod().parneg.codpdv = store;
        child<QToolButton>(main, "Command1")->click();
        // Only store 110917 keeps the two EACQ files; dati1.dat survives for both stores.
        const bool kept = store == 110917;
        EXPECT_EQ(QFileInfo::exists(hostPath(QStringLiteral("c/meteor/EACQ.DAT"))), kept);
        EXPECT_EQ(QFileInfo::exists(hostPath(QStringLiteral("c/meteor/eacq01.txt"))), kept);
        EXPECT_TRUE(QFileInfo::exists(hostPath(QStringLiteral("c/meteor/dati1.dat"))));
        EXPECT_TRUE(windows().isOpen(QStringLiteral("Ord06")));
        // Reception for these stores launches no outside program.
        EXPECT_TRUE(launches().starts().isEmpty());
        // Resets the registry so the next iteration opens a new Main.
        windows().reset();
    }
}

TEST_F(MainWindow, ReceptionForSpreadsheetStoresLeavesAnEmptyOrderSheetAndOpensIt)
{
    // The cc value is padded with spaces to ten characters and is still recognised as the
    // spreadsheet key.
    Main *main = openMain({{QStringLiteral("cc"), QStringLiteral("EXCE      ")}});
    ASSERT_NE(main, nullptr);
    // A filled sheet from an earlier order is replaced by an empty one.
    {
        auto book = brex::platform::Workbook::create();
        ASSERT_TRUE(book.worksheet(QStringLiteral("Foglio1"))->setValue(1, 1, QStringLiteral("8001234567890")));
        // The sheet is written through an uppercase "C:\brex" path; the check below reads it
        // through lowercase "c:\brex", so both are expected to map to the same host file.
        ASSERT_TRUE(book.saveAs(brex::platform::hostPathForWrite(QStringLiteral("C:\\brex\\ordine.xls"))));
    }
    child<QToolButton>(main, "Command1")->click();
    EXPECT_TRUE(messages().records().isEmpty());
    // Spreadsheet stores do not get the Ord06 reception window.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("Ord06")));

    const QString file = brex::platform::hostPath(QStringLiteral("c:\\brex\\ordine.xls"));
    brex::platform::Workbook book;
    ASSERT_TRUE(book.open(file)) << book.errorText().toStdString();
    const auto sheet = book.worksheet(QStringLiteral("Foglio1"));
    ASSERT_TRUE(sheet.has_value());
    // Cell (1, 1), filled with a barcode above, must now be empty.
    EXPECT_TRUE(sheet->value(1, 1).isEmpty());

    // The emptied sheet is opened by exactly one launch of xdg-open, given the host path of the
    // file.
    ASSERT_EQ(launches().starts().size(), 1);
    EXPECT_EQ(launches().starts().first().program, QStringLiteral("xdg-open"));
    EXPECT_EQ(launches().starts().first().args, QStringList{file});
}

TEST_F(MainWindow, ASheetThatCannotBeWrittenIsReported)
{
    Main *main = openMain({{QStringLiteral("cc"), QStringLiteral("EXCE")}});
    ASSERT_NE(main, nullptr);
    // A folder in the way of the sheet.
    QDir().mkpath(hostPath(QStringLiteral("c/brex/ordine.xls/x")));
    child<QToolButton>(main, "Command1")->click();
    ASSERT_EQ(messages().records().size(), 1);
    // The critical message names the sheet by its lowercase Windows path, and nothing is launched.
    EXPECT_TRUE(messages().records().first().text.contains(QStringLiteral("c:\\brex\\ordine.xls")));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(launches().starts().isEmpty());
}

TEST_F(MainWindow, CreoXlsWritesAWorkbookWithTheSheetFoglio1)
{
    // creo_xls takes a Windows path and needs no open window; the workbook it writes must hold the
    // single sheet Foglio1.
    ASSERT_TRUE(brex::shop::creo_xls(QStringLiteral("C:\\Brex\\123456ordexc.xlsx")));
    brex::platform::Workbook book;
    ASSERT_TRUE(book.open(hostPath(QStringLiteral("c/Brex/123456ordexc.xlsx"))));
    EXPECT_EQ(book.worksheetNames(), QStringList{QStringLiteral("Foglio1")});
}

} // namespace
