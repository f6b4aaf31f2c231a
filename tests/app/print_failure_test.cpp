// Every print of the program that goes to the system's printer, started as the user starts it, on a printer
// that does not print: no printer at all, a print queue that refuses jobs, a queue removed since it was chosen
// (the last two on the private print scheduler). Each shows the printer's own message, nothing reaches a queue,
// and a window that closes after printing stays open to print again.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "consultation/art03.h"
#include "core/db/database.h"
#include "core/platform/printer.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_queue.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/textfile.h"
#include "distribution/distribution_fixture.h"
#include "distribution/lis06.h"
#include "orders/lis06d.h"
#include "shop/article_pickers.h"
#include "support/cups_scheduler.h"
#include "support/fixture.h"
#include "support/promotion_list_windows.h"
#include "support/test_database.h"
#include "variations/variation_lists.h"
#include "variations/variations_file_listing.h"

namespace brex::test {
namespace {

using platform::windows;

// Windows paths of the four databases each shop gets. freshShop installs them and points the
// profile, or the external-articles setting, at them.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
const QString kStoreDb = QStringLiteral("C:\\merca\\dati.mdb");
const QString kInv = QStringLiteral("C:\\Brex\\datinv.mdb");
const QString kArticles = QStringLiteral("C:\\Trav\\articoli.mdb");

// One test runs every print three times over. The helpers therefore rebuild the whole shop before
// each print, and a missing window or button adds a failure while the remaining prints go on.
class PrintFailureTest : public BrexTest {
public:
    // A shop of its own for each print: the databases as shipped, its store record and settings, today
    // 15/03/2024, no window open and no message shown yet.
    void freshShop()
    {
        // Windows are closed and cached connections dropped before the databases are installed
        // again, so that no window or connection of the previous print reaches the new shop.
        windows().reset();
        db::resetConnectionCache();
        // The program's shared state and the recorded messages start empty, so each print's
        // messages are compared on their own.
        mod().reset();
        messages().clear();
        installMainDatabase();
        installStoreDatabase();
        installInventoryDatabase();
        installDatabase(kArticles, db::SchemaKind::Articles);
        // The articles database kArticles is found through this setting, not through the profile.
        platform::setSetting(QLatin1String(shop::kExternalArticlesKey), kArticles);
        Perfil &p = mod().perfil;
        p.disco = QStringLiteral("C:");
        p.cartel = QStringLiteral("\\Brex\\");
        p.perdat = kDb;
        p.perdat2 = kDb;
        p.permer = kStoreDb;
        p.perinv = kInv;
        p.perazi = QStringLiteral("c:\\Brex\\datiazi.txt");
        // A one-record company file of 114 bytes: three characters, then the name and the address
        // each padded to 35, then 41 spaces.
        writeHostFile(QStringLiteral("c/Brex/datiazi.txt"), "042" + QByteArray("SUPERMERCATO ROSSI").leftJustified(35, ' ')
                                                                + QByteArray("VIA ROMA 1").leftJustified(35, ' ')
                                                                + QByteArray(41, ' '));
        Parneg &n = mod().parneg;
        n.codcli = 1;
        n.dsccli = QStringLiteral("MARKET ROSSI");
        n.lisatt = QStringLiteral("01");
        n.gesatt = QStringLiteral("M");
        n.codpdv = 42;
        n.modric = 1;
        // The customer record matches parneg: code 1, the same name and price list 01.
        addRow(kDb, QStringLiteral("clienti"),
               {{"codcliente", 1}, {"dsccliente", "MARKET ROSSI"}, {"listino", "01"}, {"codfat", "1234"}});
        // The fixed clock puts every date the prints use on 15 March 2024 at 10:30.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    }

    // A text file as the shop's programs and terminals write it: Windows-1252, CR LF.
    void writeLines(const QString &relative, const QStringList &lines)
    {
        // Each line is converted to Windows-1252 and ended with CR LF before the file is written.
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += toWin1252(l) + "\r\n";
        writeHostFile(relative, bytes);
    }
    void copyFixture(const QString &fixture, const QString &relative)
    {
        // Fixtures come from the source tree's fixtures folder; a missing one fails the calling
        // print with the fixture's name.
        QFile f(QStringLiteral(BREX_FIXTURES_DIR "/") + fixture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fixture.toStdString();
        writeHostFile(relative, f.readAll());
    }

    static QWidget *open(const char *name)
    {
        // EXPECT rather than ASSERT: a window that does not open adds a failure and returns null.
        // The helpers below do nothing with a null window, so the remaining prints still run.
        QWidget *w = windows().open(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <class W = QWidget>
    static W *child(QWidget *w, const char *name)
    {
        // A null window gives a null child too, and each missing child is reported by its name.
        W *c = w ? w->findChild<W *>(QLatin1String(name)) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget *w, const char *button)
    {
        // Nothing is clicked when the button is missing, and child has already recorded that
        // failure.
        if (auto *b = child<QPushButton>(w, button))
            b->click();
    }
    static void type(QWidget *w, const char *box, const QString &text)
    {
        if (auto *b = child<QLineEdit>(w, box))
            b->setText(text);
    }
    static void settle()
    {
        // Runs the work queued while printing, then the deletions posted meanwhile, so any window
        // the print closed is gone before the test checks which window is open.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // --- the prints, each as the user starts it -------------------------------------------------------------

    void orderPrint()
    {
        // Order 1 of 2024 with one line: the line's bannoc and bnumer match the header's anno and
        // numero.
        addRow(kDb, QStringLiteral("testa"),
               {{"anno", 2024}, {"numero", 1}, {"dataor", QDate(2024, 3, 1)}, {"cliente", 1},
                {"dsccliente", "MARKET ROSSI"}, {"codsede", 0}, {"codlis", "01"}, {"fl3ts", "I"}, {"fl1ts", 1}});
        addRow(kDb, QStringLiteral("movimenti"),
               {{"bannoc", 2024}, {"bnumer", 1}, {"bns", 1}, {"articoli", 100}, {"descrizione", "ACQUA"},
                {"eanrig", "8000000000001"}, {"unitam", "CT"}, {"imballo", 6}, {"prezzo", 1.5}, {"quantita", 2},
                {"Colli", 12}, {"totrig", 18}, {"iva", 22}});
        // ordatt is set to the order just added, year, number and date alike.
        mod().ordatt.annatt = 2024;
        mod().ordatt.numatt = 1;
        mod().ordatt.datatt = QDate(2024, 3, 1);
        // Command4 is the print button of the entry "ord02 Stampa".
        click(open("ord02"), "Command4");
    }

    void variationList(const char *button)
    {
        // One selected variation (sel X) of article 1, so each list has a row to print.
        addRow(kDb, QStringLiteral("variazioni"),
               {{"sel", "X"}, {"codart", 1}, {"desart", "ACQUA"}, {"ea1art", "8000000000001"}, {"przpub", 2},
                {"przvec", 1}, {"perc", 10}, {"margv", -1}, {"margn", 12.5}, {"codvar", 1}, {"umart", "PZ"},
                {"codrep", 0}});
        QWidget *w = open("art08");
        // Each art08 list asks a question first. The Yes is queued before the click, so the list
        // goes on to the printer and the question's text is the first message.
        messages().pushAnswer(platform::MsgAnswer::Yes);
        click(w, button);
    }

    // The one line splits as 123456, ACQUA MINERALE padded to 30, PZ, "6  ", 22, 0001250 and
    // 8001234567890.
    void variationsFile()
    {
        // Code, description, unit, pack, VAT, price and EAN in 6, 30, 2, 3, 2, 7 and 13 characters.
        writeLines(QStringLiteral("c/Brex/variazioni.txt"),
                   {QStringLiteral("123456") + QStringLiteral("ACQUA MINERALE").leftJustified(30)
                    + QStringLiteral("PZ6  2200012508001234567890")});
        // Prt05 reads the variations file named by this setting, the C:\Brex\variazioni.txt just
        // written.
        platform::setSetting(variations::variationsFileKey(), QStringLiteral("C:\\Brex\\variazioni.txt"));
        click(open("Prt05"), "Command1");
    }

    void offerSheet()
    {
        // Promotion 30 of 2024, running from 1 to 15 April, is set as the current promotion before
        // art19 opens.
        auto &p = mod().promatt;
        p.numatt = 30;
        p.annpro = 2024;
        p.datsoi = QDate(2024, 4, 1);
        p.datsof = QDate(2024, 4, 15);
        click(open("art19"), "Command10");
    }

    void linkedEans()
    {
        // Links EAN 8001234567890 to article 31, the article artsel then selects for aggean.
        addRow(kDb, QStringLiteral("codean"), {{"codare", 31}, {"eanare", "8001234567890"}});
        mod().artsel.artean = 31;
        click(open("aggean"), "Command2");
    }

    void articleCard()
    {
        addRow(kDb, QStringLiteral("articolo"), {{"codart", 4}, {"desart", "OLIO"}, {"przart", 5.5}});
        mod().artsel.codsel = 4;
        // Called directly, not through a button. A window that is not an art03 gives a null cast
        // and prints nothing, so the message check fails.
        if (auto *card = qobject_cast<consultation::art03 *>(open("art03")))
            static_cast<void>(card->printDescriptionAndPrice()); // what it tells the user is checked
    }

    void inventoryListing()
    {
        QWidget *w = open("prt01a");
        // The year and month of the listing, March 2024, are typed into its boxes before Command1.
        type(w, "Annow", QStringLiteral("2024"));
        type(w, "mesew", QStringLiteral("3"));
        click(w, "Command1");
    }

    void inventoryGrid()
    {
        // The year and month for ord08b are set in ordatt's selection before the window opens.
        mod().ordatt.annsel = 2024;
        mod().ordatt.messel = 3;
        click(open("ord08b"), "Command4");
    }

    void countImport()
    {
        // One reading line, in Windows-1252 with CR LF, for Trxinvent to import.
        writeLines(QStringLiteral("c/Brex/00042.DAT"), {QStringLiteral("99999999999990002")});
        QWidget *w = open("Trxinvent");
        click(w, "Command1"); // "Crea Inventario": the month to print
        // The inventory Command1 creates is the one Command4 then prints.
        click(w, "Command4");
    }

    void readerNotFound()
    {
        // One reading whose code is in none of the fresh shop's articles, so trxpdt3100 has a
        // not-found list to print. The flow then goes on to ord02, the window checked afterwards.
        writeLines(QStringLiteral("c/PDT3100/dati.txt"),
                   {QString(17, u'.') + QStringLiteral("8009999999991000003")});
        click(open("trxpdt3100"), "Command1");
    }

    void orderSheetNotFound()
    {
        copyFixture(QStringLiteral("orders/ordine.xlsx"), QStringLiteral("c/Brex/ordine.xlsx"));
        QWidget *w = open("lis06d");
        // The sheet's path and its rows 2 to 2 give one row, whose code the expected message
        // reports as not present.
        type(w, "numfatw", QStringLiteral("C:\\Brex\\ordine.xlsx"));
        type(w, "inizw", QStringLiteral("2"));
        type(w, "finew", QStringLiteral("2"));
        click(w, "Command4");
    }

    void packageGroups()
    {
        using distribution::test::packageRecord;
        // A classification entry of table 0127: type, code, description and parent.
        const auto entry = [](const char *kind, const char *code, const char *description, const char *parent) {
            // Each field is placed at its offset in the record, and the description is padded to
            // 20.
            return packageRecord("TAB", {{47, QStringLiteral("0127")}, {51, QLatin1String(code)},
                                         {63, QString::fromLatin1(description).leftJustified(20)},
                                         {93, QLatin1String(kind)}, {95, QLatin1String(parent)}});
        };
        // An article of subgroup 101, in a new group 20 of department 5, which the store program does not have.
        writeLines(QStringLiteral("c/Brex/acq_var.txt"),
                   {packageRecord("MDA", {{47, QStringLiteral("0000001")},
                                          {54, QStringLiteral("ACQUA MINERALE").leftJustified(30)},
                                          {88, QStringLiteral("  ")},
                                          {90, QStringLiteral("CT")},
                                          {92, QStringLiteral("0350")},
                                          {100, QStringLiteral("000101")},
                                          {112, QStringLiteral("2")},
                                          {189, QStringLiteral("04")},
                                          {263, QStringLiteral("0012")}}),
                    entry("02", "000020", "BEVANDE", "005"), entry("01", "000101", "ACQUE", "020"),
                    entry("03", "005", "SURGELATI", "")});
        // Command5 imports the file. The new group makes lis06c print its list and then show
        // kNewGroups.
        click(open("lis06c"), "Command5");
    }

    // The promotion list of a workbook in the promotions folder, from a window that offers it.
    void promotionList(const char *window)
    {
        // The workbook goes into c/zema/promozioni and only its name is typed, so the window must
        // find it in that folder.
        copyFixture(QStringLiteral("spreadsheet/promozione.xls"), QStringLiteral("c/zema/promozioni/promozione.xls"));
        QWidget *w = open(window);
        type(w, "numfatw", QStringLiteral("promozione.xls"));
        // lis06c has no row boxes: it reads the sheet from its first row.
        for (const auto &[box, row] : {std::pair{"inizw", "1"}, std::pair{"finew", "11"}})
            if (auto *b = w ? w->findChild<QLineEdit *>(QLatin1String(box)) : nullptr)
                b->setText(QLatin1String(row));
        // A false result from startPromotionList counts as a window that offers no promotion list.
        if (!brex::test::startPromotionList(w))
            ADD_FAILURE() << window << " offers no promotion list";
    }
};

// A print entry point: how the user starts it, the window that is open afterwards (the one that printed, or
// the one the flow goes on to), and everything the user is told, given the printer's text.
struct EntryPoint {
    // name labels the trace, print starts the print, openAfter is the window that must still be
    // open, and told gives every expected message in order.
    const char *name;
    std::function<void(PrintFailureTest &)> print;
    const char *openAfter;
    std::function<QStringList(const QString &printer)> told;
};

// Used for prints whose only message is the printer's own text.
QStringList printerTextOnly(const QString &printer)
{
    return {printer};
}

// After the question each variation list asks.
std::function<QStringList(const QString &)> afterQuestion(const char *kind)
{
    // The question comes first and then the printer's text: the Yes answered the question, and
    // then the print failed.
    return [kind](const QString &printer) {
        return QStringList{variations::listQuestion(QLatin1String(kind)), printer};
    };
}

// lis06c shows this after the printer's text: the new groups are still reported though their list
// did not print.
const QString kNewGroups = QStringLiteral(
    "ATTENZIONE .... Sono stati creati dei nuovi Gruppi merceologici(in stampa l'elenco), andare nel Menu "
    "Tabelle/Gestione Gruppi e Sottogruppi e agganciare il Reparto");

// Eighteen prints. Member functions convert to the std::function of print, and the lambdas choose
// a button or a window. Some windows print more than once: art08 four times, lis06c and lis06d
// twice each.
const EntryPoint kEntryPoints[] = {
    {"ord02 Stampa", &PrintFailureTest::orderPrint, "ord02", printerTextOnly},
    {"art08 Nuovi", [](PrintFailureTest &t) { t.variationList("Command3"); }, "art08", afterQuestion("N")},
    {"art08 Reparti a Zero", [](PrintFailureTest &t) { t.variationList("Command5"); }, "art08", afterQuestion("R")},
    {"art08 Stampa +", [](PrintFailureTest &t) { t.variationList("Command1"); }, "art08", afterQuestion("+")},
    {"art08 Stampa -", [](PrintFailureTest &t) { t.variationList("Command2"); }, "art08", afterQuestion("-")},
    {"Prt05 Stampa", &PrintFailureTest::variationsFile, "Prt05", printerTextOnly},
    {"art19 Stampa", &PrintFailureTest::offerSheet, "art19", printerTextOnly},
    {"aggean Stampa", &PrintFailureTest::linkedEans, "aggean", printerTextOnly},
    {"art03 descrizione e prezzo", &PrintFailureTest::articleCard, "art03", printerTextOnly},
    {"prt01a Stampa", &PrintFailureTest::inventoryListing, "prt01a", printerTextOnly},
    {"ord08b Stampa", &PrintFailureTest::inventoryGrid, "ord08b", printerTextOnly},
    {"Trxinvent Stampa Inventario", &PrintFailureTest::countImport, "Trxinvent", printerTextOnly},
    {"trxpdt3100 articoli non trovati", &PrintFailureTest::readerNotFound, "ord02",
     [](const QString &printer) {
         // The not-found list's message carries the printer's text after a line break.
         return QStringList{QStringLiteral("Attenzione !!! L'elenco degli articoli non trovati non è stato stampato:\n")
                            + printer};
     }},
    {"lis06d codici non presenti", &PrintFailureTest::orderSheetNotFound, "Ord03",
     [](const QString &printer) {
         // Here the printer's text is followed, after a blank line, by the code that was not
         // present.
         return QStringList{QStringLiteral("Attenzione !!! L'elenco dei codici non presenti non è stato stampato:\n")
                            + printer + QStringLiteral("\n\nCodice non presente :8001234")};
     }},
    {"lis06c nuovi gruppi", &PrintFailureTest::packageGroups, "lis06c",
     [](const QString &printer) { return QStringList{printer, kNewGroups}; }},
    {"lis06a promozione", [](PrintFailureTest &t) { t.promotionList("lis06a"); }, "lis06a", printerTextOnly},
    {"lis06c promozione", [](PrintFailureTest &t) { t.promotionList("lis06c"); }, "lis06c", printerTextOnly},
    {"lis06d promozione", [](PrintFailureTest &t) { t.promotionList("lis06d"); }, "lis06d", printerTextOnly},
};

TEST_F(PrintFailureTest, EveryPrintThatDoesNotPrintSaysWhyAndLeavesItsWindowOpen)
{
    // Each entry gets a fresh shop, then the printer state, then the print. The messages must
    // equal told exactly, so an extra or a missing message fails too.
    const auto printEverything = [this](const char *printerState, const std::function<void()> &choosePrinter,
                                        const QString &printerText) {
        for (const EntryPoint &e : kEntryPoints) {
            SCOPED_TRACE(std::string(printerState) + ": " + e.name);
            freshShop();
            choosePrinter();
            e.print(*this);
            settle();
            EXPECT_EQ(messages().texts(), e.told(printerText));
            EXPECT_TRUE(windows().isOpen(QLatin1String(e.openAfter))) << e.openAfter;
        }
        // Cleared after the pass so that the next pass starts with no window open and the printers
        // read afresh.
        windows().reset();
        platform::resetPrinters();
    };

    // What every machine without a print queue gives.
    printEverything("no printer", [] { platform::resetPrinters(); },
                    QStringLiteral("Impossibile stampare: nessuna stampante è installata nel sistema."));

    // The scheduler lives under the test's temporary path. If it cannot start, the test is
    // skipped, but only after the no-printer pass has already run.
    CupsScheduler cups(tempPath(QStringLiteral("cups")));
    QString why;
    if (!cups.start(&why))
        GTEST_SKIP() << "no private print scheduler on this machine: " << why.toStdString();
    const QString refusing = CupsScheduler::defaultQueue();
    const QString removed = CupsScheduler::secondQueue();
    // The default queue refuses jobs and the second queue is removed, giving the two queue
    // failures.
    ASSERT_TRUE(cups.rejectJobs(refusing));
    ASSERT_TRUE(cups.removeQueue(removed));

    // After resetPrinters, the printer used is the default queue, the refusing one, which the
    // expected message names.
    printEverything("a queue that refuses jobs", [] { platform::resetPrinters(); },
                    QStringLiteral("La stampante \"%1\" non accetta stampe: il documento non è stato stampato.")
                        .arg(refusing));
    // Chosen while it was there, removed since.
    printEverything("a queue removed",
                    [removed] {
                        platform::resetPrinters();
                        // The removed queue is chosen by its name, as if it had been chosen before
                        // its removal.
                        platform::currentPrinter().setDeviceName(removed);
                    },
                    platform::printerNotInstalledText(removed));

    // Neither queue received a job in any pass.
    EXPECT_TRUE(cups.jobs(refusing).isEmpty());
    EXPECT_TRUE(cups.jobs(removed).isEmpty());
}

} // namespace
} // namespace brex::test
