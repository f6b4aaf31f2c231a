// "Crea file " in modes 0 and 1: the order file's bytes, the waiting files, the order PDF read back, the units,
// the quantity warning, and what a wrong date or a failure leaves behind.

#include "transmission/order_file.h"
#include "transmission/order_pdf.h"
#include "transmission/trxord.h"

#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "core/values/textfile.h"
#include "support/program_output.h"
#include "transmission_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace brex::transmission::test {
namespace {

using platform::MsgIcon;

// Path of the order PDF the runs expect to produce. Tests compare it with the "nomefile" field and
// put an old file there to check that it never survives a failed run.
const QString kPdf = QStringLiteral("C:\\brex\\ORDINE.PDF");

// Adds to TransmissionTest a way to capture what a run prints and a way to read back the text of
// the PDF it leaves on disk.
class UnicoTest : public TransmissionTest {
protected:
    // Installs a fresh RecordingPrinter as the current printer and hands back a pointer to it.
    // Call it before the run so that the run's drawing lands in this recorder; a later call
    // replaces it.
    platform::RecordingPrinter *recorder()
    {
        auto printer = std::make_unique<platform::RecordingPrinter>();
        // The raw pointer is taken before the move, because after std::move the unique_ptr is
        // empty and the printer belongs to whatever setCurrentPrinter keeps.
        platform::RecordingPrinter *rec = printer.get();
        platform::setCurrentPrinter(std::move(printer));
        return rec;
    }
    // Maps the Windows-style path to the host file and returns the laid-out text of that PDF, so
    // checks can search it for printed strings.
    static QString pdfText(const QString &windowsPath) { return brex::test::pdfLayoutText(platform::hostPath(windowsPath)); }
};

// --- the order file ---------------------------------------------------------------------------------------

TEST_F(UnicoTest, TheOrderFileHoldsOneFixedColumnRecordPerLine)
{
    // Eighteen blanks fill two fields of every expected record: one after the fixed "REP" block
    // and one at the end of the line.
    const QByteArray blanks18(18, ' ');
    struct Case {
        const char *name;
        QVariant riferi;
        QVariant siteCodfat; // invalid: no site row
        QByteArray head;     // "ORD" + reference + store code
    };
    // Each head is "ORD", then the reference with its blanks dropped, then a six-digit code. "
    // 0045 " gives "ORD0045000123", and a blank reference leaves "ORD000123". A site whose codfat
    // is 77 puts 000077 in place of the store's 123, and a codfat of 0 falls back to 123. "PÈ" is
    // written as one Latin-1 byte per character.
    const Case cases[] = {
        {"reference with blanks, no site", QStringLiteral("  0045 "), QVariant(), "ORD0045000123"},
        {"blank reference", QStringLiteral("   "), QVariant(), "ORD000123"},
        {"site with its code", QStringLiteral("R1"), QStringLiteral("77"), "ORDR1000077"},
        {"site without a code", QStringLiteral("R1"), QStringLiteral("0"), "ORDR1000123"},
        {"accented reference", QStringLiteral("PÈ"), QVariant(), "ORDP\xc8" "000123"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty order tables, so the three lines added below are the only
        // ones written.
        clearOrders();
        addHandedOverStore(12, 2024, {{QStringLiteral("riferi"), c.riferi}, {QStringLiteral("cedi"), 1}});
        // With sedatt at 0 no site row is used; it becomes 2, the codsede of the added row, only
        // when a case supplies a site.
        mod().parneg.sedatt = 0;
        if (c.siteCodfat.isValid()) {
            brex::test::addRow(kDb, QStringLiteral("sedi"),
                               {{QStringLiteral("codcliente"), 1}, {QStringLiteral("codsede"), 2},
                                {QStringLiteral("dscsede"), QStringLiteral("NORD")},
                                {QStringLiteral("codfat"), c.siteCodfat}});
            mod().parneg.sedatt = 2;
        }
        // Line numbers that are not 1, 2, 3; a line of an article not found; a quantity 0; a short EAN.
        addLine({.bns = 5, .article = 42, .packages = 3, .ean = QStringLiteral("8000000000001")});
        // Article 999999 has no catalogue row and is still written; its 8-digit EAN is padded with
        // blanks to 13 characters.
        addLine({.bns = 9, .article = 999999, .packages = 12, .ean = QStringLiteral("12345678")});
        // A quantity of 0 is written as "00000", and an empty EAN as 13 blanks.
        addLine({.bns = 20, .article = 7, .packages = 0, .ean = QString()});
        recorder();
        Trxord *w = creaFile();

        // The name is "O", then the run date 2024-03-15 as yymmdd, then the order number 12 padded
        // to three digits as the extension.
        const QString name = QStringLiteral("c:\\brex\\O240315.012");
        EXPECT_EQ(text(w, QStringLiteral("fileTRXw")), name);
        // The tail is the blank filler, the run's date and time to the second, and the order
        // number in nine digits.
        const QByteArray tail = blanks18 + "20240315094107" + "000000012";
        // A record holds the head, the fixed "REP001000000000001", the tail, the line number in
        // twelve digits, the article padded to seven digits and left-aligned in 13, the EAN in 13,
        // the quantity in five digits, nine zeros, the date, 18 blanks and CRLF.
        const QByteArray expected =
            c.head + "REP001000000000001" + tail + "000000000001" + "0000042      " + "8000000000001" + "00003"
            + "000000000" + "20240315" + blanks18 + "\r\n"
            + c.head + "REP001000000000001" + tail + "000000000002" + "0999999      " + "12345678     " + "00012"
            + "000000000" + "20240315" + blanks18 + "\r\n"
            + c.head + "REP001000000000001" + tail + "000000000003" + "0000007      " + "             " + "00000"
            + "000000000" + "20240315" + blanks18 + "\r\n";
        EXPECT_EQ(fileBytes(name), expected);
        // With a nine-character head the first CRLF falls at 146 (9+18+18+14+9+12+13+13+5+9+8+18).
        // The 13-character head "ORD0045000123" moves it to 150.
        EXPECT_EQ(expected.indexOf("\r\n"), 146 + c.head.size() - 9);
        // numrig ends at the count of records written, 3, including the line whose article is
        // unknown.
        EXPECT_EQ(mod().ordatt.numrig, 3);
        // The window state is reset so that the next case opens its own trxord window.
        platform::windows().reset();
    }
}

TEST_F(UnicoTest, TheRecordKeepsWideNumbersAndCutsALongEan)
{
    // Article 1234567 fills all seven digits, the 14-digit EAN is cut to its first 13 characters,
    // and quantity 123456 keeps all six digits instead of being cut to five.
    TraordLine line{1234567, QStringLiteral("80000000000019"), 123456};
    const QString r = traordRecord(QString(), 1234567, 1012, 123, line,
                                   QDateTime(QDate(2023, 6, 15), QTime(8, 5, 9)));
    EXPECT_EQ(r, QStringLiteral("ORD1234567REP001000000000001") + QString(18, QLatin1Char(' '))
                     + QStringLiteral("20230615080509000001012000000000123") + QStringLiteral("1234567      ")
                     + QStringLiteral("8000000000001") + QStringLiteral("123456000000000") + QStringLiteral("20230615")
                     + QString(18, QLatin1Char(' ')));
    // The extension is padded to three digits, but a four-digit number such as 1012 is kept whole
    // instead of being cut.
    EXPECT_EQ(orderFileName(QDate(2023, 6, 15), 12), QStringLiteral("c:\\brex\\O230615.012"));
    EXPECT_EQ(orderFileName(QDate(2023, 6, 15), 1012), QStringLiteral("c:\\brex\\O230615.1012"));
}

TEST_F(UnicoTest, ANumberOfFourDigitsNamesTheFileWithAllOfThem)
{
    addHandedOverStore(1012);
    // The second argument ties the line to order 1012, so the store and its line belong to the
    // same order.
    addLine({.bns = 1, .article = 1, .packages = 1}, 1012);
    recorder();
    Trxord *w = creaFile();
    EXPECT_EQ(text(w, QStringLiteral("fileTRXw")), QStringLiteral("c:\\brex\\O240315.1012"));
    EXPECT_TRUE(fileBytes(QStringLiteral("c:\\brex\\O240315.1012")).startsWith("ORD000123REP"));
    // The record carries the number in nine digits.
    EXPECT_EQ(fileBytes(QStringLiteral("c:\\brex\\O240315.1012")).mid(59, 9), QByteArray("000001012"));
}

TEST_F(UnicoTest, WaitingOrderFilesAreDeletedOnlyForSingleFileStores)
{
    // cedi 0 is a single-file store, which triggers the cleanup of waiting files; cedi 1 skips the
    // cleanup. flgcedi is set to match the store row.
    for (int cedi : {0, 1}) {
        SCOPED_TRACE(cedi);
        clearOrders();
        addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), cedi}});
        mod().parneg.flgcedi = qint16(cedi);
        addLine({.bns = 1, .article = 1, .packages = 1});
        // Only ORD1.TXT and ord5 are expected to go. ordine.xls and the earlier order file
        // O240101.003 must survive in both modes.
        const QStringList files{QStringLiteral("ORD1.TXT"), QStringLiteral("ord5"), QStringLiteral("ordine.xls"),
                                QStringLiteral("O240101.003")};
        for (const QString &f : files)
            putFile(QStringLiteral("C:\\Brex\\") + f);
        recorder();
        Trxord *w = creaFile();

        const QStringList lines = statusLines(w);
        const QString pattern = QStringLiteral("C:\\Brex\\ord*.*");
        if (cedi == 0) {
            // From the second status line on: the folder check, the delete announcement, then one
            // "Cancellato" line per deleted file, in this order.
            EXPECT_EQ(lines.mid(1, 4),
                      (QStringList{QStringLiteral("Controllo cartella Ordini  ") + pattern,
                                   QStringLiteral("Cancello Ordine vecchio  ") + pattern,
                                   QStringLiteral("Cancellato C:\\Brex\\ORD1.TXT"),
                                   QStringLiteral("Cancellato C:\\Brex\\ord5")}));
            EXPECT_FALSE(platform::exists(QStringLiteral("C:\\Brex\\ORD1.TXT")));
            EXPECT_FALSE(platform::exists(QStringLiteral("C:\\Brex\\ord5")));
        } else {
            // In the other mode even the folder check is not reported.
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Controllo cartella")));
            EXPECT_TRUE(platform::exists(QStringLiteral("C:\\Brex\\ORD1.TXT")));
            EXPECT_TRUE(platform::exists(QStringLiteral("C:\\Brex\\ord5")));
        }
        EXPECT_TRUE(platform::exists(QStringLiteral("C:\\Brex\\ordine.xls")));
        EXPECT_TRUE(platform::exists(QStringLiteral("C:\\Brex\\O240101.003")));
        platform::windows().reset();
    }
}

// --- the order PDF ----------------------------------------------------------------------------------------

TEST_F(UnicoTest, ThePdfShowsTheHeadingTheLinesTotalsNotesAndFooters)
{
    // Address, postcode, city, province and agent are printed in the PDF heading.
    addHandedOverStore(12, 2024, {{QStringLiteral("indirizzo"), QStringLiteral("VIA ROMA 1")},
                                  {QStringLiteral("cap"), QStringLiteral("00100")},
                                  {QStringLiteral("citta"), QStringLiteral("ROMA")},
                                  {QStringLiteral("provincia"), QStringLiteral("RM")},
                                  {QStringLiteral("distri"), QStringLiteral("AGENTE UNO")},
                                  {QStringLiteral("cedi"), 1}});
    // The order type and the two validity dates appear as "PROMO" and "Valido dal … Al …".
    addHeader(12, 2024, {{QStringLiteral("ordine_tipo"), QStringLiteral("PROMO")},
                         {QStringLiteral("data1"), QStringLiteral("01/03/2024")},
                         {QStringLiteral("data2"), QStringLiteral("31/03/2024")}});
    addArticle(42, QStringLiteral("ACQUA DAL LISTINO"));
    // 1234 packages print as "1.234" with Italian grouping, unit CA prints as "Cassa", and the
    // line's note is printed too.
    addLine({.bns = 1, .article = 42, .packages = 1234, .unit = QStringLiteral("CA"),
             .description = QStringLiteral("ACQUA DELLA RIGA"), .note = QStringLiteral("consegna al mattino")});
    // Article 55 has no catalogue row, so its line description "ARTICOLO NUOVO" is printed.
    addLine({.bns = 2, .article = 55, .packages = 0, .description = QStringLiteral("ARTICOLO NUOVO")});
    mod().ordatt.tipatt = QStringLiteral("2");
    mod().parneg.dscsed = QStringLiteral("SEDE NORD");
    Trxord *w = openTrxord();
    // The two note fields and the delivery date must be filled in the window before Command1
    // starts the run.
    child<QLineEdit>(w, QStringLiteral("rigaw"))->setText(QStringLiteral("prima nota"));
    child<QLineEdit>(w, QStringLiteral("riga2w"))->setText(QStringLiteral("seconda nota"));
    child<QLineEdit>(w, QStringLiteral("datcow"))->setText(QStringLiteral("20/03/2024"));
    button(w, QStringLiteral("Command1"))->click();

    EXPECT_EQ(text(w, QStringLiteral("nomefile")), kPdf);
    const QString pdf = pdfText(kPdf);
    // The checks search the simplified text, so line breaks and runs of blanks in the PDF layout
    // do not matter.
    for (const char *expected :
         {"BREX'", "DISCOUNT", "PROMO", "Valido dal 01/03/2024 Al 31/03/2024", "Cliente: 000123 Ag. AGENTE UNO",
          "MARKET ROSSI", "VIA ROMA 1", "00100 ROMA RM", "Ordine", "FRESCHI", "Numero Ordine 12",
          "Data Ordine 14/03/2024", "Data di consegna: 20/03/2024", "Codice", "Descrizione", "Quantità", "Tipo",
          "ACQUA DAL LISTINO", "1.234", "Cassa", "consegna al mattino", "ARTICOLO NUOVO",
          "TOTALE ORDINE € 1.234,50 (Imponibile + iva)", "prima nota", "seconda nota", "Cliente : SEDE NORD",
          "Pagina 1 di 1"})
        EXPECT_TRUE(pdf.simplified().contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(pdf.contains(QStringLiteral("ACQUA DELLA RIGA")));
    // The first status line is skipped; the rest trace the folder check and each stage of building
    // the PDF, in order.
    EXPECT_EQ(statusLines(w).mid(1),
              (QStringList{QStringLiteral("Controllo cartella Ordini  C:\\Brex\\ord*.*"),
                           QStringLiteral("Start creazione  pdf ..."), QStringLiteral("Imposto il file  "),
                           QStringLiteral("sono all'inizio  "), QStringLiteral("ho stampato gli articoli  "),
                           QStringLiteral("La stampa è stata terminata.Sto chiudendo il pdf, Attendere prego ..."),
                           QStringLiteral("File creato   e pronto per essere inviato ...")}));
    // After a successful run the create button is hidden, while Command3 and Command2 are enabled.
    EXPECT_FALSE(button(w, QStringLiteral("Command1"))->isVisible());
    EXPECT_TRUE(button(w, QStringLiteral("Command3"))->isEnabled());
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
    // The converter's own report comes through the event loop.
    settle();
    EXPECT_TRUE(statusLines(w).last().endsWith(QStringLiteral("was created! (0 seconds)")));
}

TEST_F(UnicoTest, TheFootersCountThePagesTheOrderNeeds)
{
    struct Case {
        int lines, pages;
    };
    // Page 1 holds 26 lines and each later page holds 30: 27 lines need 2 pages, 57 need 3, 86
    // still fit in 3, and 0 lines need no page at all.
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{26, 1}, Case{27, 2}, Case{56, 2}, Case{57, 3}, Case{86, 3}})
        EXPECT_EQ(orderPageCount(c.lines), c.pages) << c.lines;

    addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}});
    // 27 lines cross the first boundary of the table, so both footers must read "di 2" and the
    // 27th line must still be printed.
    addLines(27);
    creaFile();
    const QString pdf = pdfText(kPdf).simplified();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Pagina 1 di 2")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Pagina 2 di 2")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("RIGA 27")));
}

TEST_F(UnicoTest, APageEndsRightBelowTheLineReachingTheLimit)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}});
    // 40 lines fill page 1 and spill onto page 2, so the page-break point can be measured.
    addLines(40);
    platform::RecordingPrinter *rec = recorder();
    creaFile();
    ASSERT_EQ(rec->documentCount(), 1);
    ASSERT_EQ(rec->pageCount(0), 2);

    // The last line of page 1, its footer rule 3 units below the position after it, and page 2's first line.
    double lastY = 0;
    // Keeps the y of the last "RIGA" text recorded on page 1, which is the line that ended the
    // page.
    for (const platform::RecordedText &t : rec->texts())
        if (t.page == 1 && t.text.startsWith(QStringLiteral("RIGA ")))
            lastY = t.topLeftUnits.y();
    // Each line advances 10 units. The position after the last line must have reached 630, while
    // the position two steps earlier was still below it.
    const double after = lastY + 10;
    EXPECT_GE(after, 630);
    EXPECT_LT(after - 20, 630);
    bool footerRule = false;
    for (const platform::RecordedLine &l : rec->lines())
        if (l.page == 1 && l.fromUnits == QPointF(0, after + 3) && l.toUnits == QPointF(680, after + 3))
            footerRule = true;
    EXPECT_TRUE(footerRule);
    for (const platform::RecordedText &t : rec->texts())
        if (t.page == 2 && t.text.startsWith(QStringLiteral("RIGA "))) {
            // Page 2 starts its lines at y 40.
            EXPECT_EQ(t.topLeftUnits.y(), 40);
            break;
        }
    const QStringList page1 = rec->printedLines(0, 1);
    // In the raw printed lines the footer keeps its extra blanks, which the simplified PDF text in
    // the other tests removes.
    EXPECT_TRUE(page1.filter(QStringLiteral("Pagina ")).value(0).contains(QStringLiteral("Pagina   1  di  2 ")));
}

TEST_F(UnicoTest, UnitsAreLookedUpAndMissingOnesAdded)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}});
    // Only PZ is known to begin with. CA, KG and K have to be looked up or added by the run.
    brex::test::addRow(kDb, QStringLiteral("unita"),
                       {{QStringLiteral("codice"), QStringLiteral("PZ")}, {QStringLiteral("descrizione"), QStringLiteral("Pezzi")}});
    addLine({.bns = 1, .article = 1, .packages = 1, .unit = QStringLiteral("CA")});
    addLine({.bns = 2, .article = 2, .packages = 1, .unit = QStringLiteral("KG")});
    addLine({.bns = 3, .article = 3, .packages = 1, .unit = QStringLiteral("PZ")});
    addLine({.bns = 4, .article = 4, .packages = 1, .unit = QStringLiteral("K")});
    platform::RecordingPrinter *rec = recorder();
    creaFile();

    // The unit column of each row, matched by position (an empty unit text draws nothing).
    QMap<double, QString> articleAt, unitAt;
    for (const platform::RecordedText &t : rec->texts()) {
        if (t.font.name != QStringLiteral("tahoma"))
            continue;
        if (t.topLeftUnits.x() == 10)
            articleAt[t.topLeftUnits.y()] = t.text;
        else if (t.topLeftUnits.x() == 450)
            unitAt[t.topLeftUnits.y()] = t.text;
    }
    QStringList units;
    for (auto it = articleAt.cbegin(); it != articleAt.cend(); ++it)
        units << unitAt.value(it.key());
    // CA gets the description "Cassa", PZ keeps "Pezzi", and KG and K print nothing.
    EXPECT_EQ(units, (QStringList{QStringLiteral("Cassa"), QString(), QStringLiteral("Pezzi"), QString()}));
    EXPECT_EQ(queryValue(QStringLiteral("SELECT descrizione FROM unita WHERE codice = 'CA'"), QStringLiteral("descrizione")),
              QStringLiteral("Cassa"));
    EXPECT_EQ(queryValue(QStringLiteral("SELECT descrizione FROM unita WHERE codice = 'KG'"), QStringLiteral("descrizione")),
              QString());
    // The one-letter unit K is stored with a leading blank as " K". With the three added codes the
    // table holds 4 rows.
    EXPECT_EQ(queryValue(QStringLiteral("SELECT count(*) AS n FROM unita WHERE codice = ' K'"), QStringLiteral("n")), 1);
    EXPECT_EQ(queryValue(QStringLiteral("SELECT count(*) AS n FROM unita"), QStringLiteral("n")), 4);
}

TEST_F(UnicoTest, PackagesAboveTheLimitAreWarnedAndKept)
{
    const QString warning = QStringLiteral(
        "Attenzione.... le quantità inserite per articolo: TROPPE sono fuori limite,premere OK per continuare");
    struct Case {
        int limit;
        double packages;
        bool warns;
    };
    // The limit comes from the store's qua field. 6 against 5 warns and 5 against 5 does not, so
    // only quantities strictly above the limit warn; a limit of 0 warns for none.
    for (const Case &c : {Case{5, 6, true}, Case{5, 5, false}, Case{0, 1000, false}}) {
        // The trace packs both numbers into one value, for example limit 5 and 6 packages give
        // 506.
        SCOPED_TRACE(c.limit * 100 + c.packages);
        clearOrders();
        messages().clear();
        addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}, {QStringLiteral("qua"), c.limit}});
        addLine({.bns = 1, .article = 1, .packages = c.packages, .description = QStringLiteral("TROPPE")});
        platform::RecordingPrinter *rec = recorder();
        creaFile();
        if (c.warns) {
            ASSERT_EQ(messages().records().size(), 1);
            // The warning names the line by its description, TROPPE, and has no icon.
            EXPECT_EQ(messages().records().at(0).text, warning);
            EXPECT_EQ(messages().records().at(0).icon, MsgIcon::None);
        } else {
            EXPECT_TRUE(messages().records().isEmpty());
        }
        // Whether or not it warns, the line stays in both the PDF and the order file.
        EXPECT_EQ(rec->printedLines(0, 1).filter(QStringLiteral("TROPPE")).size(), 1);
        EXPECT_EQ(fileBytes(QStringLiteral("c:\\brex\\O240315.012")).count("\r\n"), 1);
        platform::windows().reset();
    }
}

// --- what goes wrong --------------------------------------------------------------------------------------

TEST_F(UnicoTest, AWrongDeliveryDateDeletesPrintsAndWritesNothing)
{
    addHandedOverStore();
    addLine({.bns = 1, .article = 1, .packages = 1});
    putFile(QStringLiteral("C:\\Brex\\ord5"));
    // An old PDF and a waiting order file are in place, so the test can show that an invalid date
    // removes neither.
    putFile(kPdf, "%PDF vecchio");
    platform::RecordingPrinter *rec = recorder();
    Trxord *w = openTrxord();
    // 31/02/2024 is not a real date, so the run stops before any deleting, printing or writing.
    child<QLineEdit>(w, QStringLiteral("datcow"))->setText(QStringLiteral("31/02/2024"));
    button(w, QStringLiteral("Command1"))->click();

    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, QStringLiteral("La data inserita non è corretta !!!"));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Information);
    EXPECT_TRUE(platform::exists(QStringLiteral("C:\\Brex\\ord5")));
    EXPECT_EQ(rec->texts().size(), 0);
    EXPECT_TRUE(platform::listFiles(QStringLiteral("C:\\brex\\"), QStringLiteral("O2*")).isEmpty());
    // Command1 and Command3 end up disabled; only Command2 stays usable.
    EXPECT_FALSE(button(w, QStringLiteral("Command1"))->isEnabled());
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
    EXPECT_FALSE(button(w, QStringLiteral("Command3"))->isEnabled());
}

TEST_F(UnicoTest, AnOldPdfIsNeverTakenForThisOrders)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}, {QStringLiteral("cash"), 0}});
    addLine({.bns = 1, .article = 1, .packages = 1});
    putFile(kPdf, "%PDF vecchio");
    platform::RecordingPrinter *rec = recorder();
    // The recorder fails the document with code 7 and that text, so no PDF is produced.
    rec->failDocuments({7, QStringLiteral("Stampante non pronta.")});
    Trxord *w = creaFile();

    EXPECT_EQ(statusLines(w).last(), QStringLiteral("IL PDF NON E' STATO CREATO ..."));
    // The old PDF is gone as well, so Command3 finds no file and refuses to send.
    EXPECT_FALSE(platform::exists(kPdf));
    button(w, QStringLiteral("Command3"))->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text,
              QStringLiteral("File PDF C:\\brex\\ORDINE.PDF non esiste e non si può inviare al CEDI !!!"));
}

TEST_F(UnicoTest, AnOrderWithoutLinesMakesNothing)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}});
    platform::RecordingPrinter *rec = recorder();
    Trxord *w = creaFile();
    // An order with no lines prints nothing, fills no file name, and leaves Command3 disabled.
    EXPECT_EQ(statusLines(w).last(), QStringLiteral("Ordine senza righe: nessun file creato."));
    EXPECT_EQ(rec->texts().size(), 0);
    EXPECT_TRUE(text(w, QStringLiteral("fileTRXw")).isEmpty());
    EXPECT_FALSE(button(w, QStringLiteral("Command3"))->isEnabled());
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
}

TEST_F(UnicoTest, AnOrderFileThatCannotBeWrittenLeavesNothingToSend)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}});
    addLines(2);
    // A folder stands where the order file goes.
    ASSERT_TRUE(QDir().mkpath(platform::hostPathForWrite(QStringLiteral("c:\\brex\\O240315.012\\x"))));
    Trxord *w = creaFile();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().at(0).text.startsWith(
        QStringLiteral("Impossibile creare il file ordine c:\\brex\\O240315.012.")));
    // The failure is reported once with a critical icon and stops the run before any PDF.
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    EXPECT_FALSE(platform::exists(kPdf));
    EXPECT_FALSE(button(w, QStringLiteral("Command3"))->isEnabled());
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
}

TEST_F(UnicoTest, InMailClientModeTheWindowsCloseOnceBothFilesAreThere)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("cedi"), 1}, {QStringLiteral("cash"), 1}});
    // modmail 1, together with a store whose cash is 1, selects the mail-client mode.
    mod().parneg.modmail = 1;
    addLines(1);
    creaFile();
    // Once events are processed, the trxord window must be closed, with the PDF and a one-record
    // order file both on disk.
    settle();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxord")));
    EXPECT_TRUE(platform::isFile(kPdf));
    EXPECT_EQ(fileBytes(QStringLiteral("c:\\brex\\O240315.012")).count("\r\n"), 1);
}

} // namespace
} // namespace brex::transmission::test
