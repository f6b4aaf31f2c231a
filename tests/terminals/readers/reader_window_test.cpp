// The reader window on the offscreen platform: what it proposes when it opens, the missing-file messages, the
// date and number checks that keep it open, and a run that hands the order to the editor; one run printed to
// the PDF printer and read back.

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "core/platform/printer_pdf.h"
#include "readers_fixture.h"
#include "support/program_output.h"
#include "support/pdf_target.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

using platform::MsgIcon;

// The PDT3100 readings file. Most tests write it so the windows can open, and check that it is
// still there after a window closes without running.
const QString kFile = QStringLiteral("\\PDT3100\\dati.txt");

// A record of 17 filler dots, then the code fitted to 13 columns and the quantity to 6, with
// nothing after the quantity.
QString pdtLine(const QString &code, const QString &quantity)
{
    return QString(17, u'.') + fitLeft(code, 13) + fitLeft(quantity, 6);
}

class ReaderWindowTest : public ReadersTest {
protected:
    // Looks a widget up by object name and records a failure naming it when it is absent, so a
    // renamed control shows up by name.
    template <class T>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Returns null when the window refuses to open, as it does when the readings file is missing.
    QWidget *openReader(const QString &name) { return platform::windows().open(name); }
};

// Two orders of 2024 and one of 2023 exist. The window proposes year 2024 and number 4 and shows 3
// as the last, so only the current year's numbers count; the same proposal is put in mod().ordatt.
// The krordini file is written so the Honeywell window, whose missing-file message names it, can
// open too.
TEST_F(ReaderWindowTest, OpensWithTheProposedOrder)
{
    addHeader(2024, 3);
    addHeader(2023, 9);
    writeReadings(kFile, {pdtLine(QStringLiteral("8001234567897"), QStringLiteral("1"))});
    writeReadings(QStringLiteral("\\krordini\\ordini.txt"), {QStringLiteral("12345")});
    struct Case {
        const char *window;
        const char *caption;
        const char *title;
        bool frame;
    };
    // Only the PDT3100 window shows Frame1, with its article-type buttons fixed and disabled.
    const Case cases[] = {
        {"trxpdt3100", "Trasferimento Dati da PDT3100", "Programma di acquisizione Dati da terminalino SYMBOL  PDT3100",
         true},
        {"trxhoney2", "Trasferimento Dati Honeywell", "Programma di acquisizione Dati da terminalino HONEYWELL", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget *w = openReader(QLatin1String(c.window));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QLatin1String(c.window));
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QLatin1String(c.title));
        EXPECT_EQ(child<QLineEdit>(w, "annow")->text(), QStringLiteral("2024"));
        EXPECT_EQ(child<QLineEdit>(w, "datorw")->text(), QStringLiteral("15/03/2024"));
        EXPECT_EQ(child<QLineEdit>(w, "numerow")->text(), QStringLiteral("4"));
        EXPECT_EQ(child<QLineEdit>(w, "numulw")->text(), QStringLiteral("3"));
        EXPECT_EQ(child<QLineEdit>(w, "desclw")->text(), fitLeft(QStringLiteral("KORAMEND ROMA"), 35));
        // At load Check2 is ticked and numerow is read-only, Check1 is disabled and unticked, and
        // only the run button and no progress bar is visible.
        EXPECT_TRUE(child<QCheckBox>(w, "Check2")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(w, "Check1")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(w, "Check1")->isChecked());
        EXPECT_TRUE(child<QLineEdit>(w, "numerow")->isReadOnly());
        EXPECT_TRUE(child<QPushButton>(w, "Command1")->isVisible());
        EXPECT_FALSE(child<QPushButton>(w, "Command2")->isVisible());
        EXPECT_FALSE(child<QPushButton>(w, "Command5")->isVisible());
        EXPECT_FALSE(child<QProgressBar>(w, "ProgressBar1")->isVisible());
        EXPECT_EQ(child<QGroupBox>(w, "Frame1")->isVisible(), c.frame);
        if (c.frame) {
            EXPECT_EQ(child<QGroupBox>(w, "Frame1")->title(), QStringLiteral("Tipo Articolo letti"));
            EXPECT_TRUE(child<QRadioButton>(w, "brexoO")->isChecked());
            EXPECT_FALSE(child<QRadioButton>(w, "brexoO")->isEnabled());
            EXPECT_FALSE(child<QRadioButton>(w, "EanO")->isEnabled());
        }
        EXPECT_EQ(mod().ordatt.annatt, 2024);
        EXPECT_EQ(mod().ordatt.numatt, 4);
        // Unticking "Primo Libero" keeps the run button.
        child<QCheckBox>(w, "Check2")->click();
        EXPECT_FALSE(child<QCheckBox>(w, "Check2")->isChecked());
        EXPECT_TRUE(child<QPushButton>(w, "Command1")->isVisible());
        // Esc presses "Uscita": the file stays.
        orders::test::pressKey(w, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(platform::windows().isOpen(QLatin1String(c.window)));
    }
    EXPECT_TRUE(readingsExist(kFile));
}

// Both windows close on Esc. Command5, though hidden, opens the editor on order 3, the last one
// written rather than the proposed 4, with the date typed in datorw. The readers' files stay and
// no message appears.
TEST_F(ReaderWindowTest, TheSharedWindowAndTelxonsCloseOnEscAndModificaOrdineOpensTheEditorOnTheOrderBefore)
{
    addHeader(2024, 3);
    writeReadings(kFile, {pdtLine(QStringLiteral("8001234567897"), QStringLiteral("1"))});
    // The Telxon readings file is placed in this cartel folder so Trxtelex finds one and opens.
    mod().perfil.cartel = QStringLiteral("\\Brex\\");
    const QString telxonFile = QStringLiteral("\\Brex\\00123.DAT"); // store code 1234 in three characters
    writeReadings(telxonFile, {QStringLiteral("80012345678970001")});
    for (const char *window : {"trxpdt3100", "Trxtelex"}) {
        SCOPED_TRACE(window);
        QWidget *w = openReader(QLatin1String(window));
        ASSERT_NE(w, nullptr);
        orders::test::pressKey(w, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(platform::windows().isOpen(QLatin1String(window)));

        // "Modifica Ordine" is hidden at load; what it would do is the readers' own.
        w = openReader(QLatin1String(window));
        ASSERT_NE(w, nullptr);
        child<QLineEdit>(w, "datorw")->setText(QStringLiteral("14/03/2024"));
        child<QPushButton>(w, "Command5")->click();
        settle();
        EXPECT_FALSE(platform::windows().isOpen(QLatin1String(window)));
        EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
        const Ordatt &o = mod().ordatt;
        EXPECT_EQ(o.numsel, 3);
        EXPECT_EQ(o.annsel, 2024);
        EXPECT_EQ(o.numatt, 3);
        EXPECT_EQ(o.datsel.str(), "14/03/2024");
        // The editor is closed so the next window starts with ord02 shut.
        platform::windows().close(QStringLiteral("ord02"));
        settle();
    }
    EXPECT_TRUE(readingsExist(kFile));
    EXPECT_TRUE(readingsExist(telxonFile));
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
}

TEST_F(ReaderWindowTest, AMissingFileShowsTheWindowsMessageAndOpensNothing)
{
    struct Case {
        const char *window;
        QString text;
    };
    // Each window has its own text, two of them naming the file; the icon is Critical and open
    // returns null.
    const Case cases[] = {
        {"trxpdt3100", QStringLiteral("File Dati Terminalino non esiste ...")},
        {"trxhoney", QStringLiteral("File  C:\\documents and settings\\administrator\\documenti\\id12197D00D3 my "
                                    "documents\\downloadscanning\\ordi.dat Dati Terminalino non esiste ...")},
        {"trxhoney2", QStringLiteral("File  C:\\krordini\\ordini.txt Dati Terminalino non esiste ...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // Cleared for each case so the size check counts only this window's message.
        messages().clear();
        EXPECT_EQ(openReader(QLatin1String(c.window)), nullptr);
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().first().text, c.text);
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        settle();
        EXPECT_FALSE(platform::windows().isOpen(QLatin1String(c.window)));
    }
}

TEST_F(ReaderWindowTest, ADateOrNumberMissingKeepsTheWindowOpenWithNothingWritten)
{
    writeReadings(kFile, {pdtLine(QStringLiteral("8001234567897"), QStringLiteral("1"))});
    QWidget *w = openReader(QStringLiteral("trxpdt3100"));
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *date;
        const char *number;
        const char *text;
    };
    // An empty or impossible date such as 32/01/2024, or number 0, each gives one message with no
    // icon. The window, its run button, the empty testa table and the file all stay.
    const Case cases[] = {
        {"", "1", " Attenzione !!     Devi Inserire la data dell' Ordine "},
        {"32/01/2024", "1", " Attenzione !!     Devi Inserire la data dell' Ordine "},
        {"15/03/2024", "0", " Attenzione !!     Devi Inserire il numero dell' Ordine "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        messages().clear();
        child<QLineEdit>(w, "datorw")->setText(QLatin1String(c.date));
        child<QLineEdit>(w, "numerow")->setText(QLatin1String(c.number));
        child<QPushButton>(w, "Command1")->click();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().first().text, QLatin1String(c.text));
        EXPECT_EQ(messages().records().first().icon, MsgIcon::None);
        EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxpdt3100")));
        EXPECT_TRUE(child<QPushButton>(w, "Command1")->isVisible());
        EXPECT_EQ(queryCount("SELECT * FROM testa"), 0);
        EXPECT_TRUE(readingsExist(kFile));
    }
}

// One EAN of the map and one unknown. The run writes order 1 dated 14/03/2024 with quantity 4 and
// prints one document for the unknown reading. It then closes the window and opens the editor with
// ordatt on that order, with no messages.
TEST_F(ReaderWindowTest, ARunOpensTheEditorOnTheOrderWritten)
{
    addArticleRow({{"codart", 123456}, {"desart", "ACQUA"}, {"umart", "CT"}, {"imbart", 6}, {"przart", 2}, {"ivart", 22}});
    addEan(QStringLiteral("8001234567897"), 123456);
    writeReadings(kFile, {pdtLine(QStringLiteral("8001234567897"), QStringLiteral("000004")),
                          pdtLine(QStringLiteral("8009999999991"), QStringLiteral("000003"))});
    QWidget *w = openReader(QStringLiteral("trxpdt3100"));
    ASSERT_NE(w, nullptr);
    child<QLineEdit>(w, "datorw")->setText(QStringLiteral("14/03/2024"));
    child<QPushButton>(w, "Command1")->click();
    settle();
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxpdt3100")));
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_EQ(mod().ordatt.annatt, 2024);
    EXPECT_EQ(mod().ordatt.numatt, 1);
    EXPECT_EQ(mod().ordatt.datatt, QDate(2024, 3, 14));
    EXPECT_EQ(headerField(2024, 1, "dataor").toDate(), QDate(2024, 3, 14));
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 4);
    EXPECT_FALSE(readingsExist(kFile));
    EXPECT_EQ(printer->documentCount(), 1);
}

// The document fails with the printer's text: the message carries it, yet the order header stays
// and the editor still opens.
TEST_F(ReaderWindowTest, APrinterFailureIsShownAndTheOrderStays)
{
    writeReadings(kFile, {pdtLine(QStringLiteral("8009999999991"), QStringLiteral("000003"))});
    printer->failDocuments({7, QStringLiteral("Stampante non raggiungibile")});
    QWidget *w = openReader(QStringLiteral("trxpdt3100"));
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "Command1")->click();
    settle();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().first().text.contains(QStringLiteral("Stampante non raggiungibile")));
    EXPECT_TRUE(headerExists(2024, 1));
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
}

TEST_F(ReaderWindowTest, TheNotFoundListPrintedToPdfReadsBack)
{
    writeReadings(kFile, {pdtLine(QStringLiteral("8009999999991"), QStringLiteral("000003")),
                          pdtLine(QStringLiteral("5"), QStringLiteral("000002"))});
    platform::resetPrinters();
    // Writes to C:\Brex\nontrovati, which the host sees as c/Brex/nontrovati.pdf.
    ASSERT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex"), QStringLiteral("nontrovati")));
    const RunResult r = run(pdt3100Profile(), request(kFile));
    ASSERT_EQ(r.status, RunResult::Status::Done);
    EXPECT_TRUE(r.printError.isEmpty()) << r.printError.toStdString();
    const QString pdf = hostPath(QStringLiteral("c/Brex/nontrovati.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The text read back is simplified, so each run of blanks becomes one, and the expected parts
    // use single blanks.
    const QString text = brex::test::pdfLayoutText(pdf).simplified();
    // Layout A: the text and quantity, the bars with their digits (check digit computed afresh), the quantity;
    // layout B: the text, the text again in the bar-code font, the bars of the zeros, the quantity.
    for (const char *part : {"Articolo non Trovato !!!!!!! ->> 000003 8 009999 999991 000003",
                             "Articolo non Trovato !!!!!!! ->> 000002 Articolo non Trovato",
                             "0 000000 000000 000002"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
}

} // namespace
} // namespace brex::readers::test
