// The batch runner on the batch files the program writes, with real archives, a real SMTP server and a real
// FTP server; and the brexbat program itself on the program update batch.

#include "core/platform/batch.h"
#include "core/platform/settings.h"
#include "core/platform/smtp.h"
#include "support/fixture.h"
#include "support/ftp_server.h"
#include "support/smtp_server.h"
#include "support/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>

namespace brex::platform {
namespace {

using test::writeZip;

// Reads a fixture archive from the fixtures folder's archive subfolder, returning an empty array
// when the file cannot be opened, so a missing fixture makes the extraction fail inside the test
// rather than stopping it here.
QByteArray fixtureBytes(const QString &name)
{
    QFile f(QStringLiteral(BREX_FIXTURES_DIR "/archive/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test a run() helper and the captured output; the host paths under c/ and d/ stand for
// the drives C: and D: the runner sees, as the pairing of c/Brex with C:\Brex throughout shows.
class BatchTest : public test::BrexTest {
protected:
    // Runs the lines from the install folder, as the launcher starts a batch.
    int run(const QStringList &lines, const QString &folder = QStringLiteral("C:\\Brex"))
    {
        // Cleared on each run so a test calling run() several times checks only the latest batch;
        // m_pauses is not cleared and counts across all runs in a test, and the tests that check
        // it call run() once.
        m_out.clear();
        m_err.clear();
        BatchRunner runner;
        runner.setOutput([this](const QString &line) { m_out << line; });
        runner.setErrorOutput([this](const QString &line) { m_err << line; });
        // Counting instead of waiting for a key keeps PAUSE from blocking the test.
        runner.setPauseHandler([this] { ++m_pauses; });
        runner.setCurrentFolder(folder);
        const int code = runner.runLines(lines);
        // Read after runLines so tests can check where cd and drive changes left the batch.
        m_folder = runner.currentFolder();
        return code;
    }

    QStringList m_out;
    QStringList m_err;
    int m_pauses = 0;
    QString m_folder;
};

TEST_F(BatchTest, TheProgramUpdateBatchUnpacksTheArchiveIntoTheInstallFolder)
{
    // A real RAR archive, so the extraction goes through the same path as in the installed
    // program.
    writeHostFile(QStringLiteral("c/Brex/brex.rar"), fixtureBytes(QStringLiteral("brex.rar")));
    // An older copy of a file the archive holds, to prove that -o+ overwrites it.
    writeHostFile(QStringLiteral("c/Brex/leggimi.txt"), "versione vecchia");
    const int code = run({QStringLiteral("@ECHO ATTENDERE LA CHIUSURA DI VAKU E PREMERE UN TASTO PER CONTINUARE"),
                          QStringLiteral("PAUSE"), QStringLiteral("C:\\programmi\\winrar\\rar e -o+ C:\\Brex\\brex.rar"),
                          QStringLiteral("@ECHO programma aggiornato. Premere un tasto per terminare"), QStringLiteral("PAUSE")});
    EXPECT_EQ(code, 0) << m_err.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/leggimi.txt")), QByteArray("Aggiornamento di prova\r\n"));
    // "e" drops the stored folders.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/brex.ini")), QByteArray("[brex]\r\nversione=5.0.1\r\n"));
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/programmi"))));
    // One count per PAUSE line in the batch.
    EXPECT_EQ(m_pauses, 2);
    // The leading @ hides the command itself, so the first output line is just the echoed text.
    EXPECT_EQ(m_out.first(), QStringLiteral("ATTENDERE LA CHIUSURA DI VAKU E PREMERE UN TASTO PER CONTINUARE"));
    EXPECT_TRUE(m_out.contains(QStringLiteral("programma aggiornato. Premere un tasto per terminare")));
}

TEST_F(BatchTest, BrexbatRunsTheUpdateBatchFileWithoutAConsole)
{
    writeHostFile(QStringLiteral("c/Brex/brex.rar"), fixtureBytes(QStringLiteral("brex.rar")));
    // The batch as written: Windows-1252 lines ending in CR LF.
    writeHostFile(QStringLiteral("c/Brex/aggiorna.bat"),
                  "@ECHO ATTENDERE LA CHIUSURA DI VAKU E PREMERE UN TASTO PER CONTINUARE\r\nPAUSE\r\n"
                  "C:\\programmi\\winrar\\rar e -o+ C:\\Brex\\brex.rar\r\n"
                  "@ECHO programma aggiornato. Premere un tasto per terminare\r\nPAUSE\r\n");
    // Runs the built brexbat binary as a separate process, in the install folder, as the launcher
    // would.
    QProcess brexbat;
    brexbat.setWorkingDirectory(hostPath(QStringLiteral("c/Brex")));
    // Standard input is the null device, so the PAUSE lines must not wait for a key for the
    // process to finish.
    brexbat.setStandardInputFile(QProcess::nullDevice());
    brexbat.start(QStringLiteral(BREX_BINARY_DIR "/src/app/brexbat"), {hostPath(QStringLiteral("c/Brex/aggiorna.bat"))});
    // ASSERT rather than EXPECT: if the process hangs past 30 seconds, the checks on its output
    // and exit code are skipped.
    ASSERT_TRUE(brexbat.waitForFinished(30000));
    EXPECT_EQ(brexbat.exitCode(), 0) << brexbat.readAllStandardError().toStdString();
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/leggimi.txt")), QByteArray("Aggiornamento di prova\r\n"));
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/brex.ini")), QByteArray("[brex]\r\nversione=5.0.1\r\n"));
    const QString output = QString::fromUtf8(brexbat.readAllStandardOutput());
    // The PAUSE prompt is still printed to standard output even with no console to answer it.
    EXPECT_TRUE(output.contains(QStringLiteral("Premere un tasto per continuare . . .")));

    // An unknown command stops the batch with a non-zero exit.
    writeHostFile(QStringLiteral("c/Brex/altro.bat"), "dir /w\r\necho mai\r\n");
    // The same QProcess is started again once the first run has finished.
    brexbat.start(QStringLiteral(BREX_BINARY_DIR "/src/app/brexbat"), {hostPath(QStringLiteral("c/Brex/altro.bat"))});
    ASSERT_TRUE(brexbat.waitForFinished(30000));
    EXPECT_NE(brexbat.exitCode(), 0);
    // The message quotes the whole line, switches included.
    EXPECT_TRUE(QString::fromUtf8(brexbat.readAllStandardError()).contains(QStringLiteral("comando non supportato: dir /w")));
    // Nothing after the failing line runs, so "echo mai" is never printed.
    EXPECT_FALSE(QString::fromUtf8(brexbat.readAllStandardOutput()).contains(QStringLiteral("mai")));
}

TEST_F(BatchTest, EchoRemPauseCopyDelCdAndRarTogether)
{
    writeHostFile(QStringLiteral("c/Brex/brex.rar"), fixtureBytes(QStringLiteral("brex.rar")));
    writeHostFile(QStringLiteral("c/Brex/dati/a.txt"), "prima\r\n");
    writeHostFile(QStringLiteral("c/Brex/dati/b.txt"), "seconda\r\n");
    const int code = run({QStringLiteral("@ECHO OFF"), QStringLiteral("REM prepara i file"), QStringLiteral("echo inizio"),
                          QStringLiteral("echo."), QStringLiteral("cd dati"), QStringLiteral("copy a.txt+b.txt c.txt"),
                          QStringLiteral("del a.txt"), QStringLiteral("cd.."),
                          QStringLiteral("C:\\team\\rar e -o+ C:\\Brex\\brex.rar estratti\\"), QStringLiteral("pause"),
                          QStringLiteral(":: fine")});
    EXPECT_EQ(code, 0) << m_err.join(QLatin1Char('\n')).toStdString();
    // The sources are joined in the order they are named with +.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/dati/c.txt")), QByteArray("prima\r\nseconda\r\n"));
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/dati/a.txt"))));
    // Only the file named by del is removed; the second source of the copy stays.
    EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/dati/b.txt"))));
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/estratti/leggimi.txt")), QByteArray("Aggiornamento di prova\r\n"));
    EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/estratti/brex.ini"))));
    EXPECT_EQ(m_pauses, 1);
    EXPECT_EQ(m_folder, QStringLiteral("C:\\Brex"));
    // With ECHO OFF the commands themselves are not shown.
    EXPECT_EQ(m_out.mid(0, 3), (QStringList{QStringLiteral("inizio"), QString(), QStringLiteral("        1 file copiati.")}));
}

TEST_F(BatchTest, AnUnknownCommandIsReportedAndStopsTheBatch)
{
    // The list includes rar with "a" and wzunzip with -n: the program name alone is not enough,
    // and these uses are refused like dir, set, notepad and if.
    for (const QString &line : {QStringLiteral("dir"), QStringLiteral("set X=1"), QStringLiteral("C:\\programmi\\winrar\\rar a nuovo.rar *.*"),
                                QStringLiteral("C:\\programmi\\winzip\\wzunzip -n a.zip"), QStringLiteral("notepad.exe leggimi.txt"),
                                QStringLiteral("if exist a.txt del a.txt")}) {
        SCOPED_TRACE(line.toStdString());
        // Rewritten each time, so the existence check below shows that the del after the refused
        // line never ran.
        writeHostFile(QStringLiteral("c/Brex/resta.txt"), "x");
        // Exit code 1 each time; the runner stops at the unknown line.
        EXPECT_EQ(run({QStringLiteral("@echo off"), line, QStringLiteral("del resta.txt")}), 1);
        EXPECT_EQ(m_err.last(), QStringLiteral("comando non supportato: ") + line);
        EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/resta.txt"))));
    }
}

TEST_F(BatchTest, TheInvoiceBatchUnpacksEveryArchiveAndJoinsTheInvoiceFiles)
{
    // Three archives: two match 123456*.zip, one of them keeps its member under a folder, and the
    // third belongs to another shop.
    writeZip(hostPath(QStringLiteral("c/Brex/123456_1.zip")), {{QStringLiteral("ibbe.123456"), "C fattura uno\r\n"}});
    writeZip(hostPath(QStringLiteral("c/Brex/123456_2.zip")), {{QStringLiteral("cartella/ibbf.123456"), "C fattura due\r\n"}});
    writeZip(hostPath(QStringLiteral("c/Brex/654321_1.zip")), {{QStringLiteral("ibbz.654321"), "altro negozio\r\n"}});
    const int code = run({QStringLiteral("REM echo off"), QStringLiteral("cd C:\\Brex"),
                          QStringLiteral("C:\\programmi\\winzip\\wzunzip C:\\Brex\\123456*.zip"),
                          QStringLiteral("copy C:\\Brex\\ibbe*.* C:\\Brex\\totfatture.txt ")},
                         QStringLiteral("C:\\"));
    EXPECT_EQ(code, 0) << m_err.join(QLatin1Char('\n')).toStdString();
    // The member stored under cartella/ is unpacked straight into C:\Brex, without its folder.
    EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/ibbf.123456"))));
    // 654321_1.zip does not match 123456*.zip, so its file is never unpacked.
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/ibbz.654321"))));
    // Only ibbe.123456 matches ibbe*.*, so the joined file holds that one invoice.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/totfatture.txt")), QByteArray("C fattura uno\r\n"));

    // Joined in name order; the joined file is not taken again when it matches the pattern itself.
    writeHostFile(QStringLiteral("c/Brex/ibbe.000001"), "C vecchia\r\n");
    // Traced: with ibbe.000001 and ibbe.123456 present, the first copy writes them in name order
    // into ibbe.tutte; the second copy also matches ibbe.tutte, skips it and writes the same two
    // again, so the content is not doubled.
    EXPECT_EQ(run({QStringLiteral("copy ibbe*.* ibbe.tutte"), QStringLiteral("copy ibbe*.* ibbe.tutte")}), 0);
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/ibbe.tutte")), QByteArray("C vecchia\r\nC fattura uno\r\n"));
}

TEST_F(BatchTest, TheDistributionBatchCopiesIntoAFolderItCreates)
{
    writeZip(hostPath(QStringLiteral("c/Brex/acq_20231118.zip")), {{QStringLiteral("acq_var.txt"), "MDA 0001\r\n"}});
    // The paths are in lower case (c:\brex), yet they reach the host folder c/Brex.
    const int code = run({QStringLiteral("REM echo off"), QStringLiteral("cd c:\\brex"),
                          QStringLiteral("c:\\programmi\\winzip\\wzunzip c:\\brex\\acq_*.zip"),
                          QStringLiteral("copy C:\\brex\\acq_var.txt c:\\brex\\fatture\\acq_var.txt")},
                         QStringLiteral("C:\\"));
    EXPECT_EQ(code, 0) << m_err.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/acq_var.txt")), QByteArray("MDA 0001\r\n"));
    // The fatture folder did not exist; the copy makes it before writing.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/fatture/acq_var.txt")), QByteArray("MDA 0001\r\n"));
}

TEST_F(BatchTest, ADamagedArchiveFailsItsLineAndLeavesTheFilesThere)
{
    writeHostFile(QStringLiteral("c/Brex/acq_var.txt"), "MDA vecchio\r\n");
    // Its headers say 5 of the member's 10 bytes.
    test::writeZipDeclaring(hostPath(QStringLiteral("c/Brex/acq_20231118.zip")), QStringLiteral("acq_var.txt"), "MDA 0001\r\n", 5);
    // Runs from the default folder C:\Brex.
    const int code = run({QStringLiteral("c:\\programmi\\winzip\\wzunzip c:\\brex\\acq_*.zip")});
    EXPECT_NE(code, 0);
    // The line before names the archive; the refusal names its damaged member.
    const QStringList named = m_out.filter(QStringLiteral("Estrazione da"));
    // Exactly one "Estrazione da" line, for the single archive matched by acq_*.zip.
    ASSERT_EQ(named.size(), 1);
    // Compared without case because the pattern was written in lower case.
    EXPECT_TRUE(named.first().endsWith(QStringLiteral("acq_20231118.zip"), Qt::CaseInsensitive)) << named.first().toStdString();
    EXPECT_TRUE(m_err.contains(QStringLiteral("il file acq_var.txt è danneggiato (la dimensione non corrisponde a quella "
                                              "registrata nell'archivio). Nessun file è stato estratto.")))
        << m_err.join(u'\n').toStdString();
    // The extraction is all or nothing: the older acq_var.txt is left unchanged.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/acq_var.txt")), QByteArray("MDA vecchio\r\n"));
}

TEST_F(BatchTest, EachDriveKeepsItsOwnCurrentFolder)
{
    // Folders on both drives, so the cd lines in the cases can succeed.
    QDir().mkpath(hostPath(QStringLiteral("c/Brex/sotto")));
    QDir().mkpath(hostPath(QStringLiteral("d/programmi/vaku")));
    struct Case {
        QStringList lines;
        QString folder;
        int code;
    };
    // Each case starts from C:\Brex. Traced: "cd.." goes to C:\; "cd\brex" goes from the root and
    // keeps the case as typed, C:\brex; "cd ..\sotto" from sotto comes back to it; a failing cd or
    // an unknown drive gives code 1 and leaves C:\Brex.
    const Case cases[] = {
        {{QStringLiteral("cd..")}, QStringLiteral("C:\\"), 0},
        {{QStringLiteral("cd.."), QStringLiteral("cd\\brex")}, QStringLiteral("C:\\brex"), 0},
        {{QStringLiteral("cd sotto"), QStringLiteral("cd ..\\sotto")}, QStringLiteral("C:\\Brex\\sotto"), 0},
        // Naming another drive's folder does not move to that drive...
        {{QStringLiteral("cd D:\\programmi\\vaku")}, QStringLiteral("C:\\Brex"), 0},
        // ...changing the drive does, and finds the folder set there.
        {{QStringLiteral("cd D:\\programmi\\vaku"), QStringLiteral("d:")}, QStringLiteral("D:\\programmi\\vaku"), 0},
        {{QStringLiteral("cd /d D:\\programmi")}, QStringLiteral("D:\\programmi"), 0},
        {{QStringLiteral("cd manca")}, QStringLiteral("C:\\Brex"), 1},
        {{QStringLiteral("q:")}, QStringLiteral("C:\\Brex"), 1},
    };
    // Each run() builds a new runner, so no drive's folder carries over from one case to the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(QStringLiteral(" / ")).toStdString());
        EXPECT_EQ(run(c.lines), c.code);
        EXPECT_EQ(m_folder, c.folder);
    }
}

TEST_F(BatchTest, CopyAndDelFailuresAreReported)
{
    writeHostFile(QStringLiteral("c/Brex/a.txt"), "a");
    writeHostFile(QStringLiteral("c/Brex/vari/x.dat"), "x");
    struct Case {
        QString line;
        QString error;
    };
    // The self-copy is caught even when the names differ only in case, and a wildcard del without
    // /Q is refused rather than carried out.
    const Case cases[] = {
        {QStringLiteral("copy manca.txt b.txt"), QStringLiteral("Impossibile trovare il file C:\\Brex\\manca.txt")},
        {QStringLiteral("copy a.txt A.TXT"), QStringLiteral("Impossibile copiare un file su se stesso: C:\\Brex\\a.txt")},
        {QStringLiteral("del manca.txt"), QStringLiteral("Impossibile trovare C:\\Brex\\manca.txt")},
        {QStringLiteral("del vari\\*.*"), QStringLiteral("Eliminazione di tutti i file di C:\\Brex\\vari\\*.* non eseguita (manca /Q)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // @echo off, so the error lines are not mixed with echoed commands.
        EXPECT_EQ(run({QStringLiteral("@echo off"), c.line}), 1);
        EXPECT_TRUE(m_err.contains(c.error)) << m_err.join(QLatin1Char('\n')).toStdString();
    }
    // The refused self-copy left a.txt as it was.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/a.txt")), QByteArray("a"));
    EXPECT_EQ(run({QStringLiteral("del /q vari\\*.*"), QStringLiteral("copy a.txt vari")}), 0);
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/vari/x.dat"))));
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/vari/a.txt")), QByteArray("a"));
}

TEST_F(BatchTest, TheMailBatchSendsThroughTheSmtpServerWithThePasswordFromTheEnvironment)
{
    const QString password = QStringLiteral("Posta-segreta_3");
    // The test server accepts only this user and password and keeps the messages it receives under
    // the temporary folder.
    test::SmtpServer server(tempPath(QStringLiteral("posta")), QStringLiteral("negozio@example.com"), password);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    writeHostFile(QStringLiteral("c/Brex/O231118.001"), "A000123 ordine\r\n");
    // The password comes from the environment; the "non-usata" value after -pass is never sent,
    // since the login below succeeds only with this one.
    qputenv(kMailPasswordEnvironment, password.toUtf8());
    const QString line = QStringLiteral(
        "mailsend.exe -to cedi@example.com -from negozio@example.com -attach \"c:\\brex\\O231118.001\" -ssl -port %1"
        " -auth-login -smtp 127.0.0.1 -sub \"Ordine + 231118.001 - 18/11/2023 - 09:41 Negozio: 123\""
        " -user negozio@example.com -pass \"non-usata\" -log \"c:\\brex\\log.txt\"").arg(server.port());
    // cd.. and then cd\brex leave the batch in C:\brex before the mail line runs.
    const int code = run({QStringLiteral("cd.."), QStringLiteral("cd\\brex"), line});
    // Unset straight after the run, so the second run below has no password.
    qunsetenv(kMailPasswordEnvironment);
    EXPECT_EQ(code, 0) << m_err.join(QLatin1Char('\n')).toStdString();

    const QList<QJsonObject> messages = server.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().value(QStringLiteral("login")).toString(), QStringLiteral("negozio@example.com"));
    EXPECT_EQ(messages.first().value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{QStringLiteral("cedi@example.com")});
    EXPECT_EQ(messages.first().value(QStringLiteral("subject")).toString(),
              QStringLiteral("Ordine + 231118.001 - 18/11/2023 - 09:41 Negozio: 123"));
    const QJsonObject attachment = messages.first().value(QStringLiteral("attachments")).toArray().first().toObject();
    // The attachment's name is the file name alone, without the c:\brex folder.
    EXPECT_EQ(attachment.value(QStringLiteral("name")).toString(), QStringLiteral("O231118.001"));

    // The echoed line hides whatever stands after -pass; the log tells the outcome and holds no password.
    const QString echoed = m_out.join(QLatin1Char('\n'));
    EXPECT_TRUE(echoed.contains(QStringLiteral("-pass ****"))) << echoed.toStdString();
    EXPECT_FALSE(echoed.contains(QStringLiteral("non-usata")));
    const QString log = QString::fromLatin1(readHostFile(QStringLiteral("c/Brex/log.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("Messaggio inviato a cedi@example.com"))) << log.toStdString();
    // The log must not hold the password that was actually sent.
    EXPECT_FALSE(log.contains(password));

    // Without the password in the environment the login fails, and the failure is logged.
    EXPECT_EQ(run({QStringLiteral("@echo off"), line}), 1);
    // Still only the first message: the failed run delivered nothing.
    EXPECT_EQ(server.messages().size(), 1);
    EXPECT_TRUE(QString::fromLatin1(readHostFile(QStringLiteral("c/Brex/log.txt"))).contains(QStringLiteral("non inviato")));
}

TEST_F(BatchTest, StarttlsOrTheSettingsFileRequireTlsBeforeTheLogin)
{
    const QString password = QStringLiteral("Posta-segreta_3");
    const QString user = QStringLiteral("negozio@example.com");
    QString cert, key;
    ASSERT_TRUE(test::makeTestCertificate(tempPath(QStringLiteral("certificato")), &cert, &key));
    // Kept for the whole test, across all four cases.
    const test::TrustedCertificate trusted(cert);
    test::SmtpServer plain(tempPath(QStringLiteral("posta")), user, password);
    // A second server with the same user and password, differing only in offering TLS.
    test::SmtpServer protectedServer(tempPath(QStringLiteral("posta-tls")), user, password);
    protectedServer.useTls(cert, key);
    QString error;
    ASSERT_TRUE(plain.start(&error)) << error.toStdString();
    ASSERT_TRUE(protectedServer.start(&error)) << error.toStdString();
    writeHostFile(QStringLiteral("c/Brex/O231118.001"), "A000123 ordine\r\n");
    qputenv(kMailPasswordEnvironment, password.toUtf8());

    struct Case {
        const char *what;
        bool serverTls;
        const char *flags;   // mailsend's switches before -port
        const char *setting; // smtp/tls; null = not set
        const char *login;   // what the server received: "clear", "tls", or null (nothing sent)
    };
    // Traced: -starttls to the plain server, or the setting "required" to it, gives code 1 with
    // nothing sent; plain -ssl without the setting logs in in clear; -starttls to the TLS server
    // logs in over TLS.
    const Case cases[] = {
        {"-starttls, server without TLS", false, "-starttls", nullptr, nullptr},
        {"-ssl with another port and the setting required, server without TLS", false, "-ssl", "required", nullptr},
        {"neither, server without TLS", false, "-ssl", nullptr, "clear"},
        {"-starttls, server with TLS", true, "-starttls", nullptr, "tls"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is removed when a case has none, so "required" from the second case does not
        // reach the third.
        if (c.setting)
            setSetting(QStringLiteral("smtp/tls"), QString::fromLatin1(c.setting));
        else
            removeSetting(QStringLiteral("smtp/tls"));
        test::SmtpServer &server = c.serverTls ? protectedServer : plain;
        // The servers are shared by the cases, so counts are taken before each run and compared
        // after it.
        const qsizetype messagesBefore = server.messages().size();
        const qsizetype loginsBefore = server.logins().size();
        const QString line = QStringLiteral("mailsend.exe -to cedi@example.com -from negozio@example.com -attach "
                                            "\"c:\\brex\\O231118.001\" %1 -port %2 -auth-login -smtp 127.0.0.1 -sub \"Ordine\""
                                            " -user negozio@example.com -pass \"\" -log \"c:\\brex\\log.txt\"")
                                 .arg(QLatin1String(c.flags))
                                 .arg(server.port());
        const int code = run({QStringLiteral("@echo off"), line});
        // Only the logins made during this case.
        const QStringList logins = server.logins().mid(loginsBefore);
        // A null login means nothing may reach the server: no login, no new message, and the
        // refusal names TLS.
        if (!c.login) {
            EXPECT_EQ(code, 1);
            EXPECT_TRUE(logins.isEmpty()) << logins.join(u' ').toStdString();
            EXPECT_EQ(server.messages().size(), messagesBefore);
            EXPECT_TRUE(m_err.contains(QStringLiteral(
                "Messaggio a cedi@example.com non inviato: Invio della posta non riuscito, il server di posta non offre "
                "la connessione protetta (TLS) richiesta dalle impostazioni: utente e password non sono stati inviati")))
                << m_err.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(code, 0) << m_err.join(u'\n').toStdString();
        EXPECT_EQ(logins, QStringList{QLatin1String(c.login)});
        ASSERT_EQ(server.messages().size(), messagesBefore + 1);
        // The message is marked as received over TLS exactly when the server offers it.
        EXPECT_EQ(server.messages().last().value(QStringLiteral("tls")).toBool(), c.serverTls);
    }
    qunsetenv(kMailPasswordEnvironment);
}

TEST_F(BatchTest, AnFtpScriptRunsThroughTheFtpClientWithTheServerFromTheSettings)
{
    const QString password = QStringLiteral("Ftp-segreta_9");
    test::FtpServer server(tempPath(QStringLiteral("ftphome")), QStringLiteral("produttore@example.com"), password);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    // The file the script fetches, placed in the server's home folder.
    QFile remote(server.home() + QStringLiteral("/lis02.dat"));
    ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
    remote.write("listino\r\n");
    remote.close();
    // The host, port, user and password for the FTP client come from these settings, not from the
    // script.
    setSetting(QStringLiteral("ftp_maker/host"), QStringLiteral("127.0.0.1"));
    setSetting(QStringLiteral("ftp_maker/port"), server.port());
    setSetting(QStringLiteral("ftp_maker/user"), QStringLiteral("produttore@example.com"));
    setSetting(QStringLiteral("ftp_maker/password"), password);

    // The script keeps its layout (host, user, password line, commands) but no password is written in it.
    writeHostFile(QStringLiteral("c/Brex/invio.txt"), "open 127.0.0.1\r\nproduttore@example.com\r\n\r\n"
                                                      "lcd c:\\Brex\r\nbinary\r\nget lis02.dat \r\nbye\r\n");
    // The exit line ends the batch, and the code stays 0.
    const int code = run({QStringLiteral("Rem echo off"), QStringLiteral("cd c:\\Brex"),
                          QStringLiteral("FTP -s:invio.txt -v -i"), QStringLiteral("exit")},
                         QStringLiteral("C:\\"));
    EXPECT_EQ(code, 0) << m_err.join(QLatin1Char('\n')).toStdString();
    // The lcd in the script sends the fetched file to C:\Brex.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/lis02.dat")), QByteArray("listino\r\n"));

    // A host the settings file does not know is refused: its password is nowhere.
    writeHostFile(QStringLiteral("c/Brex/invio.txt"), "open ftp.sconosciuto.example\r\nutente\r\n\r\nget lis02.dat\r\nbye\r\n");
    // A host with no entry in the settings gives code 1 and an error naming the host.
    EXPECT_EQ(run({QStringLiteral("@echo off"), QStringLiteral("ftp -s:invio.txt")}), 1);
    EXPECT_TRUE(m_err.contains(QStringLiteral("ftp: il server ftp.sconosciuto.example non è configurato nel file delle impostazioni")))
        << m_err.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace brex::platform
