// "Crea file " in mode 2: the wholesaler's order PDF read back, the waiting files, and what a wrong date or an
// empty order leaves: the sender window opens in every case.

#include "transmission/trxord.h"
#include "transmission/wholesaler_pdf.h"

#include "core/platform/paths.h"
#include "core/platform/printer_recording.h"
#include "support/program_output.h"
#include "transmission_fixture.h"

namespace brex::transmission::test {
namespace {

using platform::MsgIcon;

// The path mode 2's Crea file writes to, which the sender window later receives in nomefile.
const QString kPdf = QStringLiteral("C:\\brex\\ORDINE.PDF");

class Unico2Test : public TransmissionTest {
protected:
    // Every test here runs in mode 2, so Command1 takes the unico_2 route; flgcedi is 1 unless a
    // test changes it.
    void SetUp() override
    {
        TransmissionTest::SetUp();
        mod().parneg.modmail = 2;
        mod().parneg.flgcedi = 1;
    }
    static QString pdfText() { return brex::test::pdfLayoutText(platform::hostPath(kPdf)); }
    static QStringList pdfLines() { return brex::test::pdfLayoutLines(platform::hostPath(kPdf)); }
};

// The agent heading appears only when distri begins with exactly "TOBIEL": lower case, a leading
// blank or "TOBIE" fail, while "TOBIEL NORD" passes. Otherwise the company, street and town
// appear. The customer line is simplified, so a null distri expects "Cliente: 000123 Ag.".
TEST_F(Unico2Test, TheSenderHeadingFollowsTheAgentField)
{
    const QString company = QString::fromUtf8(kSenderCompany);
    struct Case {
        QString distri;
        bool agent;
    };
    const Case cases[] = {
        {QStringLiteral("TOBIEL"), true},        {QStringLiteral("TOBIEL NORD"), true},
        {QStringLiteral("tobiel"), false},       {QStringLiteral(" TOBIEL"), false},
        {QStringLiteral("TOBIE"), false},        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distri.toStdString());
        // Each case starts from one store and one line.
        clearOrders();
        addHandedOverStore(12, 2024, {{QStringLiteral("distri"), c.distri}});
        addLines(1);
        creaFile();
        const QStringList lines = pdfLines();
        const QString all = lines.join(QLatin1Char('\n'));
        EXPECT_EQ(all.contains(QString::fromUtf8(kSenderAgent)), c.agent);
        EXPECT_EQ(all.contains(company), !c.agent);
        EXPECT_EQ(all.contains(QString::fromUtf8(kSenderStreet)), !c.agent);
        EXPECT_EQ(all.contains(QString::fromUtf8(kSenderTown)), !c.agent);
        EXPECT_TRUE(all.contains((QStringLiteral("Cliente: 000123 Ag. ") + c.distri).simplified()));
        platform::windows().reset();
    }
}

// The order has three lines. 1234 is printed as "1.234". Unit codes resolve through unita: "CA"
// gives Cassa, and "K " finds the row coded " K". The unknown "ZZ" prints no unit. A zero quantity
// prints no number. The town comes from sede 4 (COMO), while the street and postcode come from the
// store.
TEST_F(Unico2Test, ThePdfShowsTheCustomerTheOrderAndItsRows)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("indirizzo"), QStringLiteral("VIA ROMA 1")},
                                  {QStringLiteral("cap"), QStringLiteral("00100")},
                                  {QStringLiteral("citta"), QStringLiteral("ROMA")},
                                  {QStringLiteral("provincia"), QStringLiteral("RM")}});
    brex::test::addRow(kDb, QStringLiteral("sedi"),
                       {{QStringLiteral("codcliente"), 1}, {QStringLiteral("codsede"), 4},
                        {QStringLiteral("dscsede"), QStringLiteral("SEDE LAGO")},
                        {QStringLiteral("codfat"), QStringLiteral("123")},
                        {QStringLiteral("citta"), QStringLiteral("COMO")}});
    mod().parneg.sedatt = 4;
    mod().parneg.codpdv = 999;
    mod().parneg.dscsed = QStringLiteral("SEDE LAGO");
    brex::test::addRow(kDb, QStringLiteral("unita"), {{QStringLiteral("codice"), QStringLiteral("CA")},
                                                      {QStringLiteral("descrizione"), QStringLiteral("Cassa")}});
    brex::test::addRow(kDb, QStringLiteral("unita"), {{QStringLiteral("codice"), QStringLiteral(" K")},
                                                      {QStringLiteral("descrizione"), QStringLiteral("Chili")}});
    addLine({.bns = 1, .article = 1, .packages = 1234, .unit = QStringLiteral("CA"), .description = QStringLiteral("ACQUA"),
             .note = QStringLiteral("di mattina")});
    addLine({.bns = 2, .article = 2, .packages = 0, .unit = QStringLiteral("K "), .description = QStringLiteral("MELE")});
    addLine({.bns = 3, .article = 3, .packages = 5, .unit = QStringLiteral("ZZ"), .description = QStringLiteral("PERE")});
    Trxord *w = openTrxord();
    // The typed delivery date replaces the clock date shown in datcow and is printed as "Data di
    // consegna".
    child<QLineEdit>(w, QStringLiteral("datcow"))->setText(QStringLiteral("20/03/2024"));
    button(w, QStringLiteral("Command1"))->click();

    const QStringList lines = pdfLines();
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char *expected :
         {"Cliente: 000123 Ag.", "SEDE LAGO", "VIA ROMA 1", "00100 COMO RM", "Ordine", "Numero Ordine 12",
          "Data Ordine 14/03/2024", "Data di consegna: 20/03/2024", "Descrizione", "Quantità", "Tipo",
          "ACQUA", "1.234 Cassa", "di mattina", "MELE Chili", "PERE 5", "Cliente : SEDE LAGO", "Pagina 1 di 1"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(all.contains(QStringLiteral("MELE 0")));
    // codpdv becomes the sede's codfat 123, overwriting the preset 999.
    EXPECT_EQ(mod().parneg.codpdv, 123);
    // The sender opens and this window goes.
    settle();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxord")));
    QWidget *sender = platform::windows().find(QStringLiteral("trxord2"));
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(text(sender, QStringLiteral("numerw")), QStringLiteral("12"));
    EXPECT_EQ(text(sender, QStringLiteral("nomefile")), kPdf);
}

// The cases show the first page holds 26 lines and each later page holds 30. For example, 57 lines
// make 26 + 30 + 1, which is 3 pages.
TEST_F(Unico2Test, TheFootersCountThePages)
{
    struct Case {
        int lines, pages;
    };
    for (const Case &c : {Case{26, 1}, Case{27, 2}, Case{56, 2}, Case{57, 3}}) {
        SCOPED_TRACE(c.lines);
        clearOrders();
        addHandedOverStore();
        addLines(c.lines);
        // The raw pointer is kept before ownership moves to the current printer; document 0 is the
        // only one expected.
        auto printer = std::make_unique<platform::RecordingPrinter>();
        platform::RecordingPrinter *rec = printer.get();
        platform::setCurrentPrinter(std::move(printer));
        creaFile();
        ASSERT_EQ(rec->documentCount(), 1);
        QStringList feet;
        for (int page = 1; page <= rec->pageCount(0); ++page)
            feet << rec->printedLines(0, page).filter(QStringLiteral("Pagina")).value(0).simplified();
        QStringList expected;
        for (int page = 1; page <= rec->pageCount(0); ++page)
            expected << QStringLiteral("Pagina %1 di %2").arg(page).arg(c.pages);
        EXPECT_EQ(feet.size(), rec->pageCount(0));
        for (int i = 0; i < feet.size(); ++i)
            EXPECT_TRUE(feet.at(i).endsWith(expected.at(i))) << feet.at(i).toStdString();
        platform::windows().reset();
    }
}

TEST_F(Unico2Test, WaitingFilesAreLookedForOnlyForSingleFileStores)
{
    addHandedOverStore();
    addLines(1);
    // The ord*.* status line appears only when flgcedi is 0; the PDF is removed before each round.
    for (int cedi : {1, 0}) {
        SCOPED_TRACE(cedi);
        mod().parneg.flgcedi = qint16(cedi);
        platform::removeFile(kPdf);
        // Read before the closed window is deleted.
        Trxord *w = creaFile();
        EXPECT_EQ(statusLines(w).filter(QStringLiteral("ord*.*")),
                  cedi == 0 ? QStringList{QStringLiteral("Controllo cartella Ordini  C:\\Brex\\ord*.*")} : QStringList());
        platform::windows().reset();
    }
}

TEST_F(Unico2Test, AWrongDateOrAnEmptyOrderPrintsNothingAndTheSenderOpens)
{
    addHandedOverStore();
    addLines(2);
    // flgcedi 0 makes the waiting-files search run, so the ord5 file can be seen to survive.
    mod().parneg.flgcedi = 0;
    putFile(QStringLiteral("C:\\Brex\\ord5"));
    putFile(kPdf, "%PDF di un altro ordine");
    auto printer = std::make_unique<platform::RecordingPrinter>();
    platform::RecordingPrinter *rec = printer.get();
    platform::setCurrentPrinter(std::move(printer));

    Trxord *w = openTrxord();
    // 31/02/2024 is not a real date, so Crea file shows an information message and prints nothing.
    child<QLineEdit>(w, QStringLiteral("datcow"))->setText(QStringLiteral("31/02/2024"));
    button(w, QStringLiteral("Command1"))->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, QStringLiteral("La data inserita non è corretta !!!"));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Information);
    EXPECT_TRUE(platform::exists(QStringLiteral("C:\\Brex\\ord5")));
    EXPECT_EQ(rec->texts().size(), 0);
    // The earlier order's PDF is removed even though nothing is printed, while ord5 is left in
    // place.
    EXPECT_FALSE(platform::exists(kPdf));
    settle();
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxord2")));
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxord")));
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
    platform::windows().reset();

    // An order without lines.
    brex::test::execRaw(kDb, QStringLiteral("DELETE FROM movimenti;"));
    w = creaFile();
    settle();
    EXPECT_EQ(rec->texts().size(), 0);
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxord2")));
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxord")));
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
    EXPECT_FALSE(button(w, QStringLiteral("Command1"))->isVisible());
}

TEST_F(Unico2Test, APdfThePrinterCannotTakeKeepsTheWindowOpenOnItsError)
{
    addHandedOverStore();
    addLines(2);
    mod().parneg.flgcedi = 0;
    auto printer = std::make_unique<platform::RecordingPrinter>();
    // The printer fails every document with code 7. The status then shows "Error[7]: ..." and
    // never the closing-PDF line, no PDF is left, and the window stays open.
    printer->failDocuments({7, QStringLiteral("Stampante non pronta.")});
    platform::setCurrentPrinter(std::move(printer));

    Trxord *w = creaFile();
    settle();
    EXPECT_FALSE(platform::exists(kPdf));
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxord")));
    EXPECT_TRUE(statusLines(w).contains(QStringLiteral("Error[7]: Stampante non pronta.")));
    EXPECT_FALSE(statusLines(w).contains(QStringLiteral("La stampa è stata terminata ... sto chiudendo il pdf  ")));
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
}

} // namespace
} // namespace brex::transmission::test
