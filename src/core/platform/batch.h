#pragma once

// The engine of brexbat, the runner of the batch files the program writes (program update, price-list
// archives, invoices, distribution package, mail, FTP script). It knows exactly the commands those files
// contain and reports anything else as not supported ("comando non supportato"), stopping there:
//
//   @ (no echo of the line), ECHO [OFF|ON|text|.], REM and "::" comments, ":label" lines (ignored),
//   PAUSE (waits for a key only through the pause handler; without a console it returns at once),
//   CD / CHDIR [/D] [drive:][path] (also "cd.." and "cd\brex"), a drive change ("c:"),
//   COPY [/A|/B|/V|/Y|/-Y] source[+source...] [destination] with wildcards (several sources, joined by "+" or
//     by a wildcard onto one file, are joined into that file), DEL / ERASE [/Q] [/F] pattern...,
//   EXIT [/B] [code],
//   the archivers, whatever folder they are named in: rar / winrar / unrar "e" (without the stored folders) or
//     "x" (with them), switches -o+ (overwrite, the default), -o-, -y; then the archive (wildcards allowed,
//     ".rar" assumed), member names, and a destination folder ending in "\";
//     wzunzip [-o] [-d] archive.zip (wildcards allowed) [folder\] [members...]: without -d the stored folders
//     are dropped; existing files are replaced (there is no console to ask);
//   mailsend -to -from -attach -ssl -starttls -port -auth-login -auth -smtp -sub -user -pass -log -M: sent
//     through SmtpSender; the password is taken from the environment variable BREX_MAIL_PASSWORD, never
//     from the line (a -pass value is ignored and never shown); -starttls requires TLS (a server without
//     it is left before the login), as does the settings file's smtp/tls;
//   ftp [-v] [-i] [-n] [-d] [-g] -s:script [host]: the script's commands open, user, lcd, cd, binary, ascii,
//     get, put, mget, delete, prompt, verbose, hash, bye/quit/close/disconnect run through the Ftp class. The
//     server's password comes from the settings file (the ftp_<profile> whose host, and user when set, match);
//     the script's password line is read and ignored.
//
// Windows paths of the lines go through the path mapping; each drive keeps its own current folder as in the
// Windows command interpreter. Batch lines are Windows-1252. Variables (%NAME%) are not expanded: the
// program's batch files use none.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace brex::platform {

class BatchRunner {
public:
    using Writer = std::function<void(const QString &)>;

    BatchRunner();

    // Console lines (what the commands print) and problem lines; both default to nothing.
    void setOutput(Writer out) { m_out = std::move(out); }
    void setErrorOutput(Writer err) { m_err = std::move(err); }
    // Called by PAUSE after its text; the default returns at once (no console).
    void setPauseHandler(std::function<void()> pause) { m_pause = std::move(pause); }

    // Current folder as a Windows path ("C:\Brex"); its drive becomes the current drive.
    void setCurrentFolder(const QString &windowsFolder);
    QString currentFolder() const;

    // Runs a batch file (host path). Returns 0 when every command succeeded, the EXIT code when one was
    // given, otherwise 1 (a command failed or is not supported).
    int runFile(const QString &batchHostPath);
    int runLines(const QStringList &lines);

    // Splits a command line's arguments: blanks separate them, double quotes group (and are removed).
    static QStringList splitArguments(const QString &text);

private:
    enum class Outcome { Ok, Failed, Unsupported, Exit };

    Outcome runLine(const QString &line);
    Outcome cd(const QString &rest);
    Outcome echo(const QString &rest);
    Outcome copy(const QString &rest);
    Outcome del(const QString &rest);
    Outcome rar(const QStringList &args);
    Outcome wzunzip(const QStringList &args);
    Outcome mailsend(const QStringList &args);
    Outcome ftp(const QStringList &args);

    QString fullPath(const QString &path) const;            // Windows path made absolute
    static QString resolvePath(QChar currentDrive, const QMap<QChar, QString> &folders, const QString &path);
    QStringList expand(const QString &windowsPattern) const; // matching files, as Windows paths
    bool extract(const QString &archivePattern, const QString &defaultExtension, const QString &destination,
                 const QStringList &members, bool flatten, bool overwrite);
    QString masked(const QString &line) const;
    void out(const QString &line) const;
    void err(const QString &line) const;

    Writer m_out;
    Writer m_err;
    std::function<void()> m_pause;
    bool m_echo = true;
    QChar m_drive = QLatin1Char('C');
    QMap<QChar, QString> m_folders; // per drive: "\Brex" ("\" for the root)
    int m_exitCode = 0;
};

} // namespace brex::platform
