// The routines of the windows that print to PDF: paths, the status box, the printer search, and a real print
// on the PDF printer read back with pdftotext, with the converter's ready and error lines.

#include "core/platform/pdf_routines.h"
#include "core/platform/printer_current.h"

#include "core/values/dates.h"
#include "support/fixture.h"
#include "support/program_output.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

using namespace brex::platform;

namespace {

// Every test starts with the printers reset and the clock fixed at 10:11:12, so each status line
// carries a known time stamp. TearDown frees the clock before it resets the printers, so no later
// test sees the fixed time or a printer selected here.
class PdfRoutinesTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        // The current printer is one object for the whole process, so a printer selected or
        // replaced by an earlier test would otherwise still be in place here.
        resetPrinters();
        brex::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    }
    void TearDown() override
    {
        brex::Clock::reset();
        resetPrinters();
        BrexTest::TearDown();
    }

    // Returns one entry per text block of the box's document, so each line break starts a new
    // entry. A QTextDocument always has at least one block, so an empty box gives one empty string
    // rather than an empty list.
    static QStringList lines(const QPlainTextEdit &box)
    {
        QStringList out;
        for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
            out.append(b.text());
        return out;
    }
};

// CompletePath trims the path in place and returns it with a backslash added at the end. SplitPath
// cuts a full path into drive, folder, file name, bare name and extension.
TEST_F(PdfRoutinesTest, CompletePathAndSplitPathFollowTheirRules)
{
    struct CompleteCase {
        QString in, returned, left;
    };
    // Empty and blank input both come back empty and leave the variable empty, since blanks are
    // trimmed first. For "  c:\brex  " the variable is left as the trimmed "c:\brex" while the
    // returned value is "c:\brex\". A path already ending in a backslash is unchanged in both.
    const CompleteCase completes[] = {
        {QString(), QString(), QString()},
        {QStringLiteral("  c:\\brex  "), QStringLiteral("c:\\brex\\"), QStringLiteral("c:\\brex")},
        {QStringLiteral("c:\\brex\\"), QStringLiteral("c:\\brex\\"), QStringLiteral("c:\\brex\\")},
        {QStringLiteral("   "), QString(), QString()},
    };
    for (const CompleteCase &c : completes) {
        QString path = c.in;
        EXPECT_EQ(CompletePath(path), c.returned) << c.in.toStdString();
        EXPECT_EQ(path, c.left) << c.in.toStdString();
    }

    struct SplitCase {
        QString full, driveIn;
        QString drive, path, fileName, file, extension;
    };
    // The drive goes in already filled. Paths with no drive of their own ("listino.pdf",
    // "c:a.b.txt") leave it as "d:", which shows SplitPath writes the drive only when it finds
    // one.
    const QString keep = QStringLiteral("d:");
    // A dot in a folder name ("my.dir") makes no extension. A UNC path takes "\\srv" as its drive.
    // In "c:a.b.txt" the colon has no backslash after it, so "c" becomes the folder and the drive
    // stays as it was. The extension is cut at the last dot: "a.b" plus "txt".
    const SplitCase splits[] = {
        {QStringLiteral("c:\\brex\\Ordine"), keep, QStringLiteral("c:"), QStringLiteral("c:\\brex"),
         QStringLiteral("Ordine"), QStringLiteral("Ordine"), QString()},
        {QStringLiteral("c:\\my.dir\\ordine"), keep, QStringLiteral("c:"), QStringLiteral("c:\\my.dir"),
         QStringLiteral("ordine"), QStringLiteral("ordine"), QString()},
        {QStringLiteral("\\\\srv\\share\\a.txt"), keep, QStringLiteral("\\\\srv"), QStringLiteral("\\\\srv\\share"),
         QStringLiteral("a.txt"), QStringLiteral("a"), QStringLiteral("txt")},
        {QStringLiteral("\\\\srv"), keep, QStringLiteral("\\\\srv"), QString(), QString(), QString(), QString()},
        {QStringLiteral("listino.pdf"), keep, keep, QString(), QStringLiteral("listino.pdf"),
         QStringLiteral("listino"), QStringLiteral("pdf")},
        {QStringLiteral("c:\\a.txt"), keep, QStringLiteral("c:"), QStringLiteral("c:\\"), QStringLiteral("a.txt"),
         QStringLiteral("a"), QStringLiteral("txt")},
        {QStringLiteral("c:a.b.txt"), keep, keep, QStringLiteral("c"), QStringLiteral("a.b.txt"),
         QStringLiteral("a.b"), QStringLiteral("txt")},
    };
    for (const SplitCase &c : splits) {
        // Out values start filled, to show each one is written.
        QString drive = c.driveIn, path = QStringLiteral("x"), fileName = QStringLiteral("x"),
                file = QStringLiteral("x"), extension = QStringLiteral("x");
        SplitPath(c.full, drive, path, fileName, file, extension);
        const std::string name = c.full.toStdString();
        EXPECT_EQ(drive, c.drive) << name;
        EXPECT_EQ(path, c.path) << name;
        EXPECT_EQ(fileName, c.fileName) << name;
        EXPECT_EQ(file, c.file) << name;
        EXPECT_EQ(extension, c.extension) << name;
    }
}

// Each status line is "hh:mm:ss: text", appended under the earlier ones, with the cursor left
// after the last character.
TEST_F(PdfRoutinesTest, StatusLinesAreTimeStampedAndTheLastOneShows)
{
    QPlainTextEdit box;
    // The box is small enough that 21 lines overflow it, so the last line is visible only if the
    // cursor is left at the end.
    box.resize(200, 60);
    // A null path box is accepted; this test uses only the status box.
    PdfRoutines routines(&box, nullptr, QStringLiteral("ORDINE.PDF"));
    routines.scrivo_stato(QStringLiteral("uno"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("10:11:12: uno"));

    // A new time for the later lines shows that each line is stamped when it is written. It also
    // shows the hour is padded to two digits ("09").
    brex::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    for (int i = 0; i < 20; ++i)
        routines.scrivo_stato(QStringLiteral("riga %1").arg(i));
    const QStringList all = lines(box);
    ASSERT_EQ(all.size(), 21); // CR LF is one line break in the box, never an empty line
    EXPECT_EQ(all.at(0), QStringLiteral("10:11:12: uno"));
    EXPECT_EQ(all.at(1), QStringLiteral("09:05:07: riga 0"));
    EXPECT_EQ(all.last(), QStringLiteral("09:05:07: riga 19"));
    // characterCount counts the document's closing paragraph separator, so one less than it is the
    // position just after the last visible character.
    EXPECT_EQ(box.textCursor().position(), box.document()->characterCount() - 1);
    EXPECT_TRUE(box.textCursor().atEnd());
}

// trovo_stampante finds a printer by name without regard to capitals. For an unknown name it
// returns index 0, the first printer.
TEST_F(PdfRoutinesTest, ThePdfPrinterIsFoundWhateverItsCapitals)
{
    const int pdf = findPrinter(pdfPrinterName());
    EXPECT_EQ(trovo_stampante(QStringLiteral("pdfcreator")), pdf);
    EXPECT_EQ(printerDeviceNames().at(pdf), pdfPrinterName());
    EXPECT_EQ(trovo_stampante(QStringLiteral("Stampante che non c'è")), 0);
}

// setto_pdf trims the folder, adds the backslash and the default file name, writes the result into
// the path box, logs the ready line and starts a converter.
TEST_F(PdfRoutinesTest, APrintWritesTheTargetAndReportsTheSecondsFromItsStart)
{
    QPlainTextEdit status;
    QLineEdit path;
    PdfRoutines routines(&status, &path, QStringLiteral("ORDINE.PDF"));
    // The blanks around the folder are trimmed before "\ORDINE.PDF" is added.
    ASSERT_TRUE(routines.setto_pdf(QStringLiteral(" C:\\brex ")));
    EXPECT_EQ(path.text(), QStringLiteral("C:\\brex\\ORDINE.PDF"));
    EXPECT_EQ(lines(status), QStringList{QStringLiteral("10:11:12: Programma pronto per eseguire le operazioni desiderate")});
    PdfConverter *first = routines.converter();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isStarted());

    // A second call replaces the converter.
    ASSERT_TRUE(routines.setto_pdf(QStringLiteral("C:\\brex\\")));
    EXPECT_NE(routines.converter(), nullptr);
    EXPECT_TRUE(routines.converter()->isStarted());

    // print runs the drawing callback on the PDF printer for the given base name. It returns true
    // once the document is handed to the converter; the converter reports later.
    const bool handed = routines.print(QStringLiteral("c:\\brex\\Ordine"), [](Printer &p) {
        p.scale(0, 0, 520, 680);
        p.setFontName(QStringLiteral("ARIAL"));
        p.setPosition(10, 0);
        p.printLine(QStringLiteral("Numero Ordine  12"));
    });
    ASSERT_TRUE(handed);
    // print leaves the PDF printer selected as the process's current printer.
    EXPECT_EQ(currentPrinter().deviceName(), pdfPrinterName());
    EXPECT_NE(QApplication::overrideCursor(), nullptr); // the hourglass until the converter reports

    // On disk the folder is spelled "Brex", as the report line below also spells it, although
    // "brex" was typed.
    const QString pdf = hostPath(QStringLiteral("c/Brex/Ordine.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // pdftotext writes to standard output with "-". Its default mode joins the two blanks of
    // "Numero Ordine  12" into one.
    EXPECT_TRUE(brex::test::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("Numero Ordine 12")));

    // The report comes through the event loop, three seconds after the print began.
    brex::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 15)));
    QCoreApplication::processEvents();
    // The clock moved from 10:11:12 at the start of the print to 10:11:15, so the report reads "(3
    // seconds)".
    EXPECT_EQ(lines(status).last(), QStringLiteral("10:11:15: \"C:\\Brex\\Ordine.pdf\" was created! (3 seconds)"));
    // Once the print is reported, the converter's printer-stop flag is set again.
    EXPECT_TRUE(routines.converter()->printerStop());
    // The hourglass set by print is removed when the converter reports.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PdfRoutinesTest, ATargetThatCannotBeWrittenGivesTheConvertersErrorLine)
{
    // A folder stands where the PDF should be written.
    ASSERT_TRUE(QDir().mkpath(hostPath(QStringLiteral("c/Brex/Ordine.pdf"))));
    QPlainTextEdit status;
    PdfRoutines routines(&status, nullptr, QStringLiteral("ORDINE.PDF"));
    ASSERT_TRUE(routines.setto_pdf(QStringLiteral("C:\\brex")));
    // With no line edit, the routines keep the path text themselves, and pathBoxText returns it.
    EXPECT_EQ(routines.pathBoxText(), QStringLiteral("C:\\brex\\ORDINE.PDF"));
    ASSERT_TRUE(routines.print(QStringLiteral("c:\\brex\\Ordine"), [](Printer &p) { p.printLine(QStringLiteral("x")); }));
    QCoreApplication::processEvents();

    // The converter's error line goes to the status box as "Error[number]: text", stamped with the
    // fixed time 10:11:12.
    const PrinterError error = routines.converter()->error();
    EXPECT_NE(error.number, 0);
    EXPECT_TRUE(error.text.endsWith(QStringLiteral("\": esiste una cartella con questo nome."))) << error.text.toStdString();
    EXPECT_EQ(lines(status).last(),
              QStringLiteral("10:11:12: Error[%1]: %2").arg(error.number).arg(error.text));
    // The folder that blocked the write is still there: the failed print replaced nothing.
    EXPECT_TRUE(QFileInfo(hostPath(QStringLiteral("c/Brex/Ordine.pdf"))).isDir());
    // The hourglass is removed on an error report as well as on a ready report.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// settoPdfReduced fills the path and logs the ready line, but it starts no converter, so
// converter() stays null.
TEST_F(PdfRoutinesTest, TheReducedFormOnlyNamesThePdfAndSaysItIsReady)
{
    QPlainTextEdit status;
    QLineEdit path;
    PdfRoutines routines(&status, &path, QStringLiteral("ORDINE.PDF"));
    routines.settoPdfReduced(QStringLiteral("C:\\brex\\"));
    EXPECT_EQ(path.text(), QStringLiteral("C:\\brex\\ORDINE.PDF"));
    EXPECT_EQ(routines.converter(), nullptr);
    EXPECT_EQ(lines(status), QStringList{QStringLiteral("10:11:12: Programma pronto per eseguire le operazioni desiderate")});
}

} // namespace
