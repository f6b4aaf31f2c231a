// Every file the program writes whole beside its place and renames over it, on a disk that refuses the write:
// the failure is reported (by a program, in its exit status too), the old file stays byte for byte and no
// temporary file is left beside it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "core/platform/ftp.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/settings.h"
#include "core/platform/workbook.h"
#include "core/values/textfile.h"
#include "pricelist/invoices.h"
#include "support/file_size_limit.h"
#include "support/fixture.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"
#include "support/pdf_target.h"
#include "support/test_database.h"
#include "terminals/link/article_files.h"

namespace brex::test {
namespace {

// Both programs are run from the build tree. The installer case and the two brexbat cases start
// them as separate processes under the file-size limit, so their exit status is checked along with
// their output.
const QString kInstaller = QStringLiteral(BREX_BINARY_DIR "/src/app/brex-install");
const QString kBatchRunner = QStringLiteral(BREX_BINARY_DIR "/src/app/brexbat");

// The room the disk has for a file. Each writer's new file is larger, and smaller than the 16 KB QSaveFile
// keeps in memory: its bytes reach the disk only when the file is committed.
constexpr qint64 kRoom = 4096;

// Gives an empty array for a file that cannot be opened, so a missing old file shows up as empty
// and stops the case at the non-empty check.
QByteArray bytesOf(const QString &hostFile)
{
    QFile f(hostFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every name in the file's folder, hidden and system entries included, so a temporary file left by
// a failed save shows when the lists from before and after the write are compared.
QStringList entriesBeside(const QString &hostFile)
{
    return QFileInfo(hostFile).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Lines of text ending in CR LF, `count` of them, each different.
QByteArray textLines(const char *pattern, int count)
{
    QByteArray bytes;
    // Numbered from 1: textLines("riga %1", 2) gives "riga 1" and "riga 2", each ended by CR LF,
    // and the number makes each line differ.
    for (int i = 1; i <= count; ++i)
        bytes += QByteArray(pattern).replace("%1", QByteArray::number(i)) + "\r\n";
    return bytes;
}

// A writer run in the child: 0 when it says it wrote the file, 1 with its message when it says it failed.
LimitedRun limited(const std::function<QString()> &write)
{
    // The lambda takes the writer by reference, which holds because it is called inside
    // runWithFileSizeLimit, before limited returns. An empty error string counts as success (exit
    // 0), so a writer that fails without a message fails the test's exit-code check.
    return runWithFileSizeLimit(kRoom, [&write](QByteArray &report) {
        const QString error = write();
        report = error.toUtf8();
        return error.isEmpty() ? 0 : 1;
    });
}

// A shop's settings file of 6 KB: servers, accounts and the mail's TLS among the person's notes.
QByteArray personsSettings()
{
    // About 140 bytes of sections are followed by 80 note lines of roughly 75 bytes each. The file
    // is already past kRoom, so any rewrite of it runs out of room.
    return "; Impostazioni del negozio\r\n[ftp_maker]\r\nhost = ftp.esempio.it\r\nuser = negozio\r\n"
           "password = Segreta-2024\r\n\r\n[smtp]\r\nhost = posta.esempio.it\r\ntls = required\r\n\r\n"
        + textLines("; nota %1: da riguardare con il tecnico alla prossima visita in negozio", 80);
}

// An invoice line of the group's files, of invoice 04567, for article 100000 + `article`.
QByteArray invoiceLine(int article)
{
    // Only the article number varies. Each line is 139 bytes (25 + 6 + 6 + 30 + 27 + 39 + 6), so
    // 50 of them with CR LF make about 7 KB of input.
    return "C0012320231105 04567     " + QByteArray::number(100000 + article) + "      "
        + QByteArray("ACQUA MINERALE NATURALE 1,5L").leftJustified(30) + "PZ22      001240  000006000"
        + QByteArray(39, ' ') + "000001";
}

// Holds the FTP server of the download case, so that the server outlives the prepare step that
// starts it and lasts through the write that connects to it.
class FullDiskTest : public BrexTest {
protected:
    void TearDown() override
    {
        // The server, if a case started one, is destroyed before the base fixture's teardown.
        // Resetting an empty pointer does nothing.
        m_server.reset();
        BrexTest::TearDown();
    }

    std::unique_ptr<FtpServer> m_server;
};

TEST_F(FullDiskTest, AWriteTheDiskRefusesIsReportedAndLeavesTheOldFileWhole)
{
    // Declared outside the cases because the workbook case's prepare creates and saves it, and its
    // write adds rows to the same object and saves it again. Both lambdas capture it by reference.
    platform::Workbook book;
    struct Case {
        const char *writer;
        QString file;                      // host path of the file replaced
        std::function<void()> prepare;     // the old file and what the writer reads, with the room unlimited
        std::function<LimitedRun()> write; // the write, on the disk without room
        QString says;                      // part of the failure's report: the file and why
    };
    // The reason the failure reports must give for a write past the size limit; each expected
    // report ends with it.
    const QString tooLarge = QStringLiteral("file troppo grande");
    // brexbat running a batch file of the install folder, from there.
    auto brexbat = [this](const char *batch) {
        // Returns the write step. brexbat gets the batch file's host path and runs with the
        // install folder as its working directory, so the batch's relative names resolve there.
        return [this, batch] {
            return runProgramWithFileSizeLimit(kRoom, kBatchRunner, {hostPath(QStringLiteral("c/Brex/") + QLatin1String(batch))},
                                               hostPath(QStringLiteral("c/Brex")));
        };
    };
    const QList<Case> cases{
        {"settings file", configPath(),
         [&] { QFile f(configPath()); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write(personsSettings()); },
         [] {
             return limited([] {
                 QString error;
                 // The person's settings file has no folder key in its [ftp_maker] group, so
                 // setting one means writing the whole 6 KB file again.
                 return platform::setSetting(QStringLiteral("ftp_maker/folder"), QStringLiteral("listini"), &error)
                            ? QString()
                            : error;
             });
         },
         QStringLiteral("Impossibile scrivere %1: %2").arg(configPath(), tooLarge)},
        {"brex-install adding the batch runner to a person's settings file", configPath(),
         [&] {
             // A first install without a limit puts everything else in place, so the limited run
             // has only the batch runner's entry to add. The person's file then replaces the
             // settings. It has no [programs] group, which the installer appends to a hand-written
             // file, as the install test of such a file shows.
             QProcess first;
             first.start(kInstaller, {});
             ASSERT_TRUE(first.waitForFinished(60000));
             ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
             QFile f(configPath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(personsSettings());
         },
         [] { return runProgramWithFileSizeLimit(kRoom, kInstaller, {}); },
         QStringLiteral("brex-install: Impossibile scrivere %1: %2").arg(configPath(), tooLarge)},
        {"PDF printer", hostPath(QStringLiteral("c/Brex/prove/stampa.pdf")),
         [&] {
             writeHostFile(QStringLiteral("c/Brex/prove/stampa.pdf"), "%PDF-1.4 stampa di ieri");
             // The PDF printer is set to write into C:\Brex\prove under the name stampa, which is
             // the very file written just above.
             ASSERT_TRUE(selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex\\prove"), QStringLiteral("stampa")));
         },
         [] {
             return limited([] {
                 platform::PrinterError error;
                 // 200 numbered comment lines of over 30 bytes each make the document several KB,
                 // past kRoom.
                 const QByteArray pdf = "%PDF-1.4\n" + textLines("%% riga %1 del documento stampato", 200);
                 return platform::PdfConverter::submitDocument(pdf, error) ? QString() : error.text;
             });
         },
         QStringLiteral("Impossibile scrivere il file PDF \"C:\\Brex\\prove\\stampa.pdf\": %1.").arg(tooLarge)},
        {"workbook", hostPath(QStringLiteral("c/Brex/ordine.xlsx")),
         [&] {
             book = platform::Workbook::create();
             // A fresh workbook saved without a limit gives the old file that the case compares
             // against.
             ASSERT_TRUE(book.saveAs(hostPath(QStringLiteral("c/Brex/ordine.xlsx")))) << book.errorText().toStdString();
         },
         [&] {
             return limited([&] {
                 // 300 rows of distinct text make the saved workbook larger than kRoom.
                 for (int row = 1; row <= 300; ++row)
                     book.worksheet(1)->setValue(row, 1, QStringLiteral("Articolo %1 di %2").arg(row * 7919).arg(row * 104729));
                 return book.save() ? QString() : book.errorText();
             });
         },
         QStringLiteral("Impossibile salvare il file \"ordine.xlsx\" (%1).").arg(tooLarge)},
        {"terminal article file", hostPath(QStringLiteral("c/meteor/articoli.dat")),
         [&] {
             writeHostFile(QStringLiteral("c/meteor/articoli.dat"), "8001234567897BISCOTTI di ieri\r\n");
             // The text the write converts has 150 lines, while the old articoli.dat holds one.
             writeHostFile(QStringLiteral("c/meteor/codici.txt"), textLines("X80012345%1   PASTA DI SEMOLA", 150));
         },
         [] {
             return limited([] {
                 // The result's error text is empty when the file was written, which limited turns
                 // into exit 0.
                 return link::writeMeteorFileFromText(QStringLiteral("C:\\meteor\\codici.txt"),
                                                      QLatin1String(link::kMeteorFile))
                     .error;
             });
         },
         QStringLiteral("Il file c:\\meteor\\articoli.dat non si può scrivere: %1").arg(tooLarge)},
        {"invoice file for the store program", hostPath(QStringLiteral("c/merca/F04567.txt")),
         [&] {
             // convertInvoices is given the main database C:\Brex\dati.mdb, so that database is
             // installed first.
             installMainDatabase();
             writeHostFile(QStringLiteral("c/merca/F04567.txt"), "fattura di ieri\r\n");
             QByteArray joined;
             for (int article = 1; article <= 50; ++article)
                 joined += invoiceLine(article) + "\r\n";
             writeHostFile(QStringLiteral("c/Brex/totfatture.txt"), joined);
         },
         [&] {
             return limited([&] {
                 // The file replaced, C:\merca\F04567.txt, carries the number 04567 that every
                 // input line has.
                 const auto out = pricelist::convertInvoices(hostPath(QStringLiteral("c/Brex/totfatture.txt")),
                                                             QStringLiteral("C:"), QStringLiteral("C:\\Brex\\dati.mdb"));
                 return out.ok ? QString() : out.error;
             });
         },
         QStringLiteral("Il file C:\\merca\\F04567.txt non si può scrivere: %1").arg(tooLarge)},
        {"joined invoice file", hostPath(QStringLiteral("c/Brex/totfatture.txt")),
         [&] {
             writeHostFile(QStringLiteral("c/Brex/totfatture.txt"), "fatture di ieri\r\n");
             // Two inputs of 80 lines each: joined, they outgrow kRoom, while the old
             // totfatture.txt is one line.
             writeHostFile(QStringLiteral("c/Brex/ibbe.1"), textLines("C fattura uno, riga %1 del documento", 80));
             writeHostFile(QStringLiteral("c/Brex/ibbe.2"), textLines("C fattura due, riga %1 del documento", 80));
         },
         [&] {
             return limited([&] {
                 QString error;
                 return pricelist::joinInvoiceFiles({hostPath(QStringLiteral("c/Brex/ibbe.1")), hostPath(QStringLiteral("c/Brex/ibbe.2"))},
                                                    QStringLiteral("C:\\Brex\\totfatture.txt"), &error)
                            ? QString()
                            : error;
             });
         },
         QStringLiteral("Il file C:\\Brex\\totfatture.txt non si può scrivere: %1").arg(tooLarge)},
        {"FTP download", hostPath(QStringLiteral("c/Brex/lisbrex.txt")),
         [&] {
             // The server serves a folder under the test's temporary path and has its own user and
             // password. The file it offers has 300 lines, while the local copy has one.
             m_server = std::make_unique<FtpServer>(tempPath(QStringLiteral("ftphome")), QStringLiteral("brex"),
                                                    QStringLiteral("Pw-di-prova_7"));
             QString error;
             ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
             writeServerFile(*m_server, QStringLiteral("lisbrex.txt"), textLines("L%1 listino di oggi", 300));
             writeHostFile(QStringLiteral("c/Brex/lisbrex.txt"), "listino di ieri\r\n");
         },
         [&] {
             return limited([&] {
                 platform::Ftp ftp;
                 ftp.setHostname(QStringLiteral("127.0.0.1"));
                 ftp.setPort(m_server->port());
                 ftp.setUsername(m_server->user());
                 ftp.setPassword(m_server->password());
                 // A connection failure gets its own prefix, so the report says which step failed
                 // instead of passing for the write failure.
                 if (ftp.connect() != 1)
                     return QStringLiteral("collegamento: ") + ftp.lastErrorText();
                 // getFile is given the local file as a Windows path, the one the expected report
                 // names.
                 return ftp.getFile(QStringLiteral("lisbrex.txt"), QStringLiteral("C:\\Brex\\lisbrex.txt")) == 1
                            ? QString()
                            : ftp.lastErrorText();
             });
         },
         QStringLiteral("Impossibile scrivere il file C:\\Brex\\lisbrex.txt: %1").arg(tooLarge)},
        {"brexbat copy of one file over an older copy", hostPath(QStringLiteral("c/Brex/vecchio.txt")),
         [&] {
             writeHostFile(QStringLiteral("c/Brex/vecchio.txt"), "copia di ieri\r\n");
             writeHostFile(QStringLiteral("c/Brex/nuovo.txt"), textLines("riga %1 della copia di oggi", 250));
             // The batch copies with relative names, which resolve in C:\Brex, where brexbat runs.
             writeHostFile(QStringLiteral("c/Brex/copia.bat"), "copy nuovo.txt vecchio.txt\r\n");
         },
         brexbat("copia.bat"),
         QStringLiteral("Impossibile copiare C:\\Brex\\nuovo.txt in C:\\Brex\\vecchio.txt: %1").arg(tooLarge)},
        {"brexbat copy joining two files", hostPath(QStringLiteral("c/Brex/tutti.txt")),
         [&] {
             writeHostFile(QStringLiteral("c/Brex/tutti.txt"), "unione di ieri\r\n");
             writeHostFile(QStringLiteral("c/Brex/a.txt"), textLines("riga %1 del primo file", 150));
             writeHostFile(QStringLiteral("c/Brex/b.txt"), textLines("riga %1 del secondo file", 150));
             // The + joins a.txt and b.txt into tutti.txt. The expected report speaks of writing
             // tutti.txt, not of copying.
             writeHostFile(QStringLiteral("c/Brex/unisci.bat"), "copy a.txt+b.txt tutti.txt\r\n");
         },
         brexbat("unisci.bat"),
         QStringLiteral("Impossibile scrivere C:\\Brex\\tutti.txt: %1").arg(tooLarge)},
    };
    // The cases run in order in one fixture. Some share a path (configPath() twice, totfatture.txt
    // twice), and each such case writes that file again in its own prepare.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.writer);
        c.prepare();
        // An ASSERT inside a prepare lambda only leaves the lambda. A fatal failure there is
        // caught here and ends the test before any write is tried on a half-prepared case.
        if (HasFatalFailure())
            return;
        const QByteArray old = bytesOf(c.file);
        // The old bytes must exist; otherwise an empty file after the write would match them.
        ASSERT_FALSE(old.isEmpty());
        // Taken before the write, so that a temporary file left by a failed save makes the later
        // list differ.
        const QStringList beside = entriesBeside(c.file);
        const LimitedRun run = c.write();
        const QString report = QString::fromUtf8(run.output);
        // Exit code 1, from limited's child or from the program itself, means the write reported
        // its failure; 0 would mean it claimed success.
        EXPECT_EQ(run.exitCode, 1) << report.toStdString();
        EXPECT_TRUE(report.contains(c.says)) << report.toStdString();
        // No writer may print the installer's closing text. For brex-install, that text would mean
        // it announced itself ready after a failed write.
        EXPECT_FALSE(report.contains(QStringLiteral("Installazione pronta."))) << report.toStdString();
        const QByteArray now = bytesOf(c.file);
        // The whole old content must be there byte for byte: neither truncated nor partly
        // overwritten.
        EXPECT_TRUE(now == old) << "the file holds " << now.size() << " bytes instead of its " << old.size();
        EXPECT_EQ(entriesBeside(c.file), beside);
    }
}

} // namespace
} // namespace brex::test
