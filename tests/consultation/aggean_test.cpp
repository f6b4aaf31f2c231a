// The linked-EAN list: the article's codes on the grid and their bar codes printed, read back from the
// recording printer and from a real PDF scanned with zbarimg.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/platform/printer_current.h"
#include "core/platform/printer_device.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "support/barcode_text.h"
#include "support/fixture.h"
#include "support/printers.h"
#include "support/program_output.h"
#include "support/test_database.h"

namespace brex::consultation {
namespace {

using brex::test::ean13Text;
using brex::test::withCheckDigit;
using platform::RecordingPrinter;
using platform::windows;

// Database the fixture fills and points mod().perfil.perdat at, so the list reads these rows.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
const QString kGood = withCheckDigit(QStringLiteral("800123456789"));           // 8001234567895
// Stored with a wrong last digit; only its first 12 digits go to ean13Text, so print and scan
// should carry the computed check digit.
const QString kWrongCheck = QStringLiteral("590123412345") + QStringLiteral("0"); // right one is 7
const QString kShort = withCheckDigit(QStringLiteral("0963850"));                // 8 digits, sorts first

// Article 31 gets three codes inserted out of text order, and article 32 gets one, so the list is
// checked to show only the chosen article's rows, sorted.
class LinkedEanTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installMainDatabase();
        mod().perfil.perdat = kDb;
        for (const QString &ean : {kWrongCheck, kGood, kShort})
            addEan(31, ean);
        // Article 32's single code serves the printer-failure test and must not show up in article
        // 31's list.
        addEan(32, QStringLiteral("8000000000001"));
    }
    void TearDown() override
    {
        // Closes every window and drops any recorder so neither carries over into the next test.
        windows().reset();
        platform::resetPrinters();
        BrexTest::TearDown();
    }
    static void addEan(qint32 code, const QString &ean)
    {
        brex::test::addRow(kDb, QStringLiteral("codean"),
                           {{QStringLiteral("codare"), code}, {QStringLiteral("eanare"), ean}});
    }
    // The list takes its article from mod().artsel.artean, so it must be set before the window
    // opens; the code box then shows that number.
    static QWidget *openList(qint32 article)
    {
        mod().artsel.artean = article;
        return windows().open(QStringLiteral("aggean"));
    }
    // ASSERT_NE inside a void helper only leaves the helper, so a missing button fails the test
    // but the caller goes on.
    static void press(QWidget *w, const char *name)
    {
        auto *button = w->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // Ownership of the recorder passes to the current-printer slot; the test keeps only the raw
    // pointer to read what was printed.
    RecordingPrinter *useRecorder()
    {
        auto recorder = std::make_unique<RecordingPrinter>();
        RecordingPrinter *rec = recorder.get();
        platform::setCurrentPrinter(std::move(recorder));
        return rec;
    }
};

TEST_F(LinkedEanTest, ListsTheArticleCodesInTextOrderReadOnly)
{
    QWidget *list = openList(31);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Aggancio Codici Ean "));
    auto *code = list->findChild<QLineEdit *>(QStringLiteral("codarw"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), QStringLiteral("31"));
    EXPECT_TRUE(code->isReadOnly());
    auto *grid = list->findChild<core::RecordGrid *>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    const core::RecordGridModel *m = grid->records();
    ASSERT_EQ(m->dataRows(), 3);
    // Insertion order was wrong, good, short; the grid shows the string sort of the codes: "0…"
    // before "5…" before "8…".
    EXPECT_EQ(QStringList({m->text(0, 0), m->text(1, 0), m->text(2, 0)}), QStringList({kShort, kWrongCheck, kGood}));
    EXPECT_EQ(m->text(0, 1), QStringLiteral("31"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CodiceEan"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("CodiceArticolo"));
    // rowCount equals dataRows, so the read-only grid adds no empty line for a new record.
    EXPECT_EQ(m->rowCount(), 3); // no new-row line
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    // The article-code column is right-aligned, like a number.
    EXPECT_EQ(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(LinkedEanTest, PrintsBlankAndBarCodeLinesInGridOrderThenCloses)
{
    struct Case {
        qint32 article;
        QStringList expected; // printed texts; "" is an empty bar-code line
    };
    // Article 31 prints a blank line before each code's bar-code line, the short code's bar-code
    // line being empty; article 77 has no codes, so nothing is printed.
    const QList<Case> cases = {
        // The 8-digit code's bar-code line is empty, so it holds no text (its room is checked below).
        {31,
         {QStringLiteral(" "), QStringLiteral(" "), ean13Text(QStringLiteral("590123412345")), QStringLiteral(" "),
          ean13Text(QStringLiteral("800123456789"))}},
        {77, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.article);
        // Each case gets a fresh recorder, since pressing Command2 prints and then closes that
        // case's list.
        RecordingPrinter *rec = useRecorder();
        QWidget *list = openList(c.article);
        ASSERT_NE(list, nullptr);
        press(list, "Command2");
        EXPECT_FALSE(windows().isOpen(QStringLiteral("aggean")));
        // With no document, printedLines is not called and the result is compared as an empty
        // list.
        EXPECT_EQ(rec->documentCount() > 0 ? rec->printedLines(0, 1) : QStringList(), c.expected);
        // Each non-blank text is a bar code, set in the EAN-13 bar-code font at size 25.
        for (const auto &t : rec->texts()) {
            if (t.text != QLatin1String(" ")) {
                EXPECT_EQ(t.font.name, QStringLiteral("code ean13"));
                EXPECT_EQ(t.font.size, 25);
            }
        }
        // Only article 31 prints five texts: two blanks and bar codes plus the third blank.
        if (rec->texts().size() == 5) {
            // The empty bar-code line still takes a 25-point line: the second blank stands that far below the
            // first, as the bar code stands below the second.
            const auto &t = rec->texts();
            EXPECT_DOUBLE_EQ(t[1].topLeftTwips.y() - t[0].topLeftTwips.y() - t[0].heightTwips,
                             t[2].topLeftTwips.y() - t[1].topLeftTwips.y());
        }
        // A successful print shows no message.
        EXPECT_TRUE(messages().records().isEmpty());
        windows().reset();
    }
}

TEST_F(LinkedEanTest, PrinterFailureShowsItsTextAndTheListStaysToPrintAgain)
{
    RecordingPrinter *rec = useRecorder();
    // Every document from here on fails with error 482 and this text, which the list shows as its
    // message.
    rec->failDocuments({482, QStringLiteral("Nessuna stampante installata")});
    QWidget *list = openList(32);
    ASSERT_NE(list, nullptr);
    press(list, "Command2");
    EXPECT_EQ(messages().texts(), QStringList({QStringLiteral("Nessuna stampante installata")}));
    // After the failure the list stays open so Command2 can be pressed again.
    ASSERT_TRUE(windows().isOpen(QStringLiteral("aggean")));

    // Clearing the failure lets the second press print; the messages still hold only the first
    // text, and the list closes.
    rec->failDocuments({});
    press(list, "Command2");
    EXPECT_EQ(messages().texts(), QStringList({QStringLiteral("Nessuna stampante installata")}));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("aggean")));
}

// The PDF converter saves automatically to C:\Brex\ean.pdf; the list prints there, pdftoppm turns
// the page into a 300 dpi PNG, and zbarimg reads the bar codes.
TEST_F(LinkedEanTest, PrintedBarCodesScanWithCorrectCheckDigits)
{
    platform::PdfConverter settings;
    platform::PdfConverterOptions o = settings.options();
    o.autoSaveDirectory = QStringLiteral("C:\\Brex");
    o.autoSaveFilename = QStringLiteral("ean");
    settings.setOptions(o);
    platform::setCurrentPrinter(std::make_unique<platform::DevicePrinter>(QStringLiteral("PDFCreator")));

    QWidget *list = openList(31);
    ASSERT_NE(list, nullptr);
    press(list, "Command2");
    const QString pdf = hostPath(QStringLiteral("c/Brex/ean.pdf"));
    // If no file appeared, any message texts shown are reported with the failure.
    ASSERT_TRUE(QFileInfo::exists(pdf)) << messages().texts().join(QLatin1Char('|')).toStdString();
    const QString prefix = tempPath(QStringLiteral("scan"));
    brex::test::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                        QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                                        prefix});
    const QString scanned =
        brex::test::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), prefix + QStringLiteral(".png")});
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-13:") + kGood)) << scanned.toStdString();
    // The stored code ends in a wrong digit, yet the scan reads the computed check digit, because
    // only the first 12 digits were printed.
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-13:") + withCheckDigit(QStringLiteral("590123412345"))))
        << scanned.toStdString();
    // The 8-digit code has an empty bar-code line, so no EAN-8 symbol can be found.
    EXPECT_FALSE(scanned.contains(QStringLiteral("EAN-8"))) << scanned.toStdString();
}

} // namespace
} // namespace brex::consultation
