/*
 * Runs Windows batch files on the host, one line at a time. A BatchRunner keeps a current drive
 * and a current folder for each drive, and resolves every Windows path against them. Each line
 * goes either to an internal command (cd, echo, copy, del, exit and the like) or to one of the few
 * external programs it stands in for: rar, unrar, winrar, wzunzip, mailsend and ftp. Each line
 * yields an Outcome. runLines lets Failed mark the run but goes on, stops with 1 on Unsupported,
 * and stops with the exit code on Exit. Messages go to the optional m_out and m_err callbacks, and
 * archives are extracted through extractArchive.
 */
#include "core/platform/batch.h"

#include "core/platform/archive.h"
#include "core/platform/ftp.h"
#include "core/platform/paths.h"
#include "core/platform/smtp.h"
#include "core/platform/whole_file.h"
#include "core/values/textfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace brex::platform {

namespace {

// Only "*" and "?" count as wildcards, the same two that expand and listFiles are given.
bool hasWildcard(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Drops every double quote wherever it stands, not only at the ends: "C:\a b\"x" becomes C:\a bx.
QString unquoted(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('"'));
    return s;
}

// Last component of a Windows path.
QString leafName(const QString &windowsPath)
{
    // Forward slashes are turned into backslashes first so either separator splits. section(-1)
    // gives the text after the last backslash, or the whole string when there is none:
    // "C:/a/b.txt" gives "b.txt".
    QString s = windowsPath;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s.section(QLatin1Char('\\'), -1);
}

// Meant for full paths from resolvePath, which always use backslashes.
QString folderPart(const QString &windowsPath)
{
    const int slash = windowsPath.lastIndexOf(QLatin1Char('\\'));
    QString folder = windowsPath.left(slash);
    // A folder that is just a drive gets its backslash back, so "C:\*.txt" yields the root "C:\"
    // rather than "C:", which would mean the drive's current folder.
    if (folder.size() == 2 && folder.at(1) == QLatin1Char(':'))
        folder += QLatin1Char('\\');
    return folder;
}

// A trailing separator is how a command argument says it names a folder, even before that folder
// exists.
bool endsWithSeparator(const QString &text)
{
    return text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'));
}

// Program name of a command word: "C:\programmi\winrar\rar" and "RAR.EXE" are both "rar".
QString programName(const QString &word)
{
    // Quotes are removed before taking the last part, so a quoted path with blanks still gives its
    // program name.
    QString name = leafName(unquoted(word)).toLower();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    return name;
}

// When both files exist, canonical paths resolve links, so two names of one file compare equal.
// When either is missing (a target not yet written), the absolute paths are compared instead.
bool sameHostFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// ": spazio esaurito sul disco" after a copy's message when writing its file failed, else nothing.
QString because(const WholeFile &file)
{
    return file.why().isEmpty() ? QString() : QStringLiteral(": ") + file.why();
}

// Only these words are tried as internal commands, and only when a delimiter follows them. Every
// other word is looked up among the external programs.
const QSet<QString> &internalCommands()
{
    static const QSet<QString> names{QStringLiteral("cd"),   QStringLiteral("chdir"), QStringLiteral("echo"),
                                     QStringLiteral("rem"),  QStringLiteral("pause"), QStringLiteral("copy"),
                                     QStringLiteral("del"),  QStringLiteral("erase"), QStringLiteral("exit")};
    return names;
}

} // namespace

// Starts at the root of the program's drive: setCurrentFolder takes the drive from "X:" and stores
// the folder as "\".
BatchRunner::BatchRunner()
{
    setCurrentFolder(programDrive() + QLatin1Char('\\'));
}

// Output is dropped when no callback is set, so a runner can work without any sink.
void BatchRunner::out(const QString &line) const
{
    if (m_out)
        m_out(line);
}

void BatchRunner::err(const QString &line) const
{
    if (m_err)
        m_err(line);
}

// Blanks and tabs split words outside quotes. Quotes only toggle that state and are dropped, but
// they mark a word as present, so "" gives one empty argument. Examples: copy "a b" c gives [copy,
// a b, c], and ab"c d"e gives one word, abc de.
QStringList BatchRunner::splitArguments(const QString &text)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool hasToken = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            hasToken = true;
        } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (hasToken)
                args << current;
            current.clear();
            hasToken = false;
        } else {
            current += c;
            hasToken = true;
        }
    }
    if (hasToken)
        args << current;
    return args;
}

// A leading drive letter makes that drive the current one. Without one, the folder is set for the
// current drive. The folder is taken from the root and not resolved against the current one, and
// "." and ".." parts are kept as written.
void BatchRunner::setCurrentFolder(const QString &windowsFolder)
{
    QString folder = windowsFolder;
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (folder.size() >= 2 && folder.at(1) == QLatin1Char(':') && folder.at(0).isLetter()) {
        m_drive = folder.at(0).toUpper();
        folder = folder.mid(2);
    }
    // Stored without the trailing backslash, the root as "\".
    QStringList parts;
    // Empty parts are skipped, so "\\brex\\\\dati\\" is stored as "\brex\dati".
    for (const QString &part : folder.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << part;
    m_folders[m_drive] = QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
}

QString BatchRunner::currentFolder() const
{
    // A drive never visited reads as its root, for example "D:\".
    return QString(m_drive) + QLatin1Char(':') + m_folders.value(m_drive, QStringLiteral("\\"));
}

QString BatchRunner::fullPath(const QString &path) const
{
    return resolvePath(m_drive, m_folders, path);
}

// Static, so ftp can resolve against a modified copy of the folder map. A rooted path ignores the
// drive's folder. With current drive C in folder \brex, "..\dati\x.txt" gives "C:\dati\x.txt", and
// "D:x" is resolved against D's remembered folder. A ".." above the root is dropped: "\..\a" gives
// "C:\a".
QString BatchRunner::resolvePath(QChar currentDrive, const QMap<QChar, QString> &folders, const QString &path)
{
    QString s = unquoted(path).trimmed();
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QChar drive = currentDrive;
    if (s.size() >= 2 && s.at(1) == QLatin1Char(':') && s.at(0).isLetter()) {
        drive = s.at(0).toUpper();
        s = s.mid(2);
    }
    const QString base = s.startsWith(QLatin1Char('\\')) ? QString() : folders.value(drive, QStringLiteral("\\"));
    QStringList parts;
    for (const QString &part : (base + QLatin1Char('\\') + s).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    // The result always starts with "X:\", and the root comes out as exactly "X:\".
    return QString(drive) + QStringLiteral(":\\") + parts.join(QLatin1Char('\\'));
}

// Wildcards are looked for only in the last part. Without one, the path is returned only when it
// names an existing file, so a folder gives nothing. With one, the names listFiles finds are
// joined to the folder in the order it returns them.
QStringList BatchRunner::expand(const QString &windowsPattern) const
{
    const QString full = fullPath(windowsPattern);
    if (!hasWildcard(leafName(full)))
        return isFile(full) ? QStringList{full} : QStringList{};
    const QString folder = folderPart(full);
    QStringList result;
    for (const QString &name : listFiles(folder, leafName(full)))
        result << (folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\')) + name;
    return result;
}

QString BatchRunner::masked(const QString &line) const
{
    // Hides the value after -pass, quoted or not, in every line that is shown: -pass "a b" becomes
    // -pass ****.
    static const QRegularExpression pass(QStringLiteral("(-pass\\s+)(\"[^\"]*\"|\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString s = line;
    return s.replace(pass, QStringLiteral("\\1****"));
}

int BatchRunner::runFile(const QString &batchHostPath)
{
    QStringList lines;
    QString error;
    // An unreadable batch returns 1 without running any line.
    if (!readTextLines(batchHostPath, &lines, &error)) {
        err(QStringLiteral("Impossibile leggere il file batch %1: %2").arg(batchHostPath, error));
        return 1;
    }
    return runLines(lines);
}

int BatchRunner::runLines(const QStringList &lines)
{
    bool failed = false;
    for (const QString &line : lines) {
        switch (runLine(line)) {
        case Outcome::Ok:
            break;
        case Outcome::Failed:
            failed = true;
            break;
        case Outcome::Unsupported:
            err(QStringLiteral("comando non supportato: %1").arg(masked(line.trimmed())));
            return 1;
        case Outcome::Exit:
            // "exit 0" after a failed line still ends with 1, while a non-zero exit code wins over
            // everything.
            return m_exitCode != 0 ? m_exitCode : (failed ? 1 : 0);
        }
    }
    return failed ? 1 : 0;
}

// Leading blanks and any number of "@" prefixes are removed. An "@" only keeps this one line from
// being echoed.
BatchRunner::Outcome BatchRunner::runLine(const QString &rawLine)
{
    QString line = rawLine;
    while (!line.isEmpty() && line.at(0).isSpace())
        line.remove(0, 1);
    bool quiet = false;
    while (line.startsWith(QLatin1Char('@'))) {
        quiet = true;
        line.remove(0, 1);
        while (!line.isEmpty() && line.at(0).isSpace())
            line.remove(0, 1);
    }
    // Trailing blanks mean nothing to any of the commands ("copy a b " as the invoice batch writes it).
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    if (line.isEmpty())
        return Outcome::Ok;
    if (line.startsWith(QLatin1Char(':')))
        return Outcome::Ok; // a label or a "::" comment
    // The echo imitates the prompt, for example "C:\brex>copy a b", with any -pass value masked.
    if (m_echo && !quiet)
        out(currentFolder() + QLatin1Char('>') + masked(line));

    static const QRegularExpression driveOnly(QStringLiteral("^([A-Za-z]):$"));
    // A bare "D:" switches drive only if that drive's root is a folder, and it keeps the folder
    // last set on that drive.
    if (const auto m = driveOnly.match(line); m.hasMatch()) {
        const QChar drive = m.captured(1).at(0).toUpper();
        if (!isFolder(QString(drive) + QStringLiteral(":\\"))) {
            err(QStringLiteral("Unità specificata non valida."));
            return Outcome::Failed;
        }
        m_drive = drive;
        if (!m_folders.contains(drive))
            m_folders[drive] = QStringLiteral("\\");
        return Outcome::Ok;
    }

    // The internal commands end at a delimiter as in the command interpreter: "cd..", "cd\brex", "echo.".
    int i = 0;
    // The command word is a run of letters, digits and underscores. "cd.." gives the word "cd"
    // with the rest "..", while "cdrom" stays one word and is not internal.
    while (i < line.size() && (line.at(i).isLetterOrNumber() || line.at(i) == QLatin1Char('_')))
        ++i;
    const QString word = line.left(i).toLower();
    // The end of the line counts as a blank, so "echo" or "pause" alone still match.
    const QChar next = i < line.size() ? line.at(i) : QLatin1Char(' ');
    static const QString delimiters = QStringLiteral(" \t.\\/:;,=+(\"");
    if (internalCommands().contains(word) && delimiters.contains(next)) {
        // The rest keeps its leading delimiter, which echo relies on to tell "echo off" from
        // "echo.off".
        const QString rest = line.mid(i);
        if (word == QLatin1String("rem"))
            return Outcome::Ok;
        if (word == QLatin1String("echo"))
            return echo(rest);
        if (word == QLatin1String("pause")) {
            out(QStringLiteral("Premere un tasto per continuare . . ."));
            if (m_pause)
                m_pause();
            return Outcome::Ok;
        }
        if (word == QLatin1String("cd") || word == QLatin1String("chdir"))
            return cd(rest);
        if (word == QLatin1String("copy"))
            return copy(rest);
        if (word == QLatin1String("del") || word == QLatin1String("erase"))
            return del(rest);
        // "/b" is accepted and dropped. toInt turns a missing or non-numeric code into 0.
        if (word == QLatin1String("exit")) {
            QStringList args = splitArguments(rest);
            if (!args.isEmpty() && args.first().compare(QLatin1String("/b"), Qt::CaseInsensitive) == 0)
                args.removeFirst();
            m_exitCode = args.isEmpty() ? 0 : args.first().toInt();
            return Outcome::Exit;
        }
    }

    // The line is not empty and starts with a non-blank, so there is always a first word to take.
    QStringList args = splitArguments(line);
    const QString program = programName(args.takeFirst());
    if (program == QLatin1String("rar") || program == QLatin1String("winrar") || program == QLatin1String("unrar"))
        return rar(args);
    if (program == QLatin1String("wzunzip"))
        return wzunzip(args);
    if (program == QLatin1String("mailsend"))
        return mailsend(args);
    if (program == QLatin1String("ftp"))
        return ftp(args);
    return Outcome::Unsupported;
}

// An empty or blank-only rest reports the echo state. "off" and "on" act only after a blank, so
// "echo.off" prints "off". In every other case the first character is dropped: "echo." prints an
// empty line.
BatchRunner::Outcome BatchRunner::echo(const QString &rest)
{
    const QString trimmed = rest.trimmed();
    if (trimmed.isEmpty() && (rest.isEmpty() || rest.at(0).isSpace())) {
        out(m_echo ? QStringLiteral("ECHO attivato.") : QStringLiteral("ECHO disattivato."));
        return Outcome::Ok;
    }
    // rest cannot be empty here: either trimmed has text or rest began with a non-blank.
    if (rest.at(0).isSpace() && trimmed.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        m_echo = false;
        return Outcome::Ok;
    }
    if (rest.at(0).isSpace() && trimmed.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0) {
        m_echo = true;
        return Outcome::Ok;
    }
    // The first character after ECHO (blank, ".", ":" ...) only separates.
    out(rest.mid(1));
    return Outcome::Ok;
}

// Without "/d", a path on another drive changes that drive's remembered folder but leaves the
// current drive alone. A bare "X:" only prints X's folder, and no argument prints the current
// folder.
BatchRunner::Outcome BatchRunner::cd(const QString &rest)
{
    QString arg = unquoted(rest).trimmed();
    bool changeDrive = false;
    if (arg.startsWith(QLatin1String("/d"), Qt::CaseInsensitive) && (arg.size() == 2 || arg.at(2).isSpace())) {
        changeDrive = true;
        arg = arg.mid(2).trimmed();
    }
    if (arg.isEmpty()) {
        out(currentFolder());
        return Outcome::Ok;
    }
    static const QRegularExpression driveOnly(QStringLiteral("^([A-Za-z]):$"));
    if (const auto m = driveOnly.match(arg); m.hasMatch() && !changeDrive) {
        const QChar drive = m.captured(1).at(0).toUpper();
        out(QString(drive) + QLatin1Char(':') + m_folders.value(drive, QStringLiteral("\\")));
        return Outcome::Ok;
    }
    const QString full = fullPath(arg);
    if (!isFolder(full)) {
        err(QStringLiteral("Impossibile trovare il percorso specificato: %1").arg(full));
        return Outcome::Failed;
    }
    // full always starts with "X:", so mid(2) is the folder from its backslash on, in the form
    // m_folders stores.
    const QChar drive = full.at(0);
    m_folders[drive] = full.mid(2);
    if (changeDrive)
        m_drive = drive;
    return Outcome::Ok;
}

// Switches are checked and then ignored. Words are split at "+" into groups: "a+b c" gives
// [[a,b],[c]]. A "+" that stands alone or ends a word joins the next name to the last group, so "a
// + b" and "a+ b" both give [[a,b]].
BatchRunner::Outcome BatchRunner::copy(const QString &rest)
{
    QList<QStringList> groups;
    bool joinNext = false;
    for (const QString &token : splitArguments(rest)) {
        if (token.startsWith(QLatin1Char('/'))) {
            static const QStringList known{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/v"),
                                           QStringLiteral("/y"), QStringLiteral("/-y"), QStringLiteral("/z")};
            if (!known.contains(token.toLower())) {
                err(QStringLiteral("Opzione non valida - %1").arg(token));
                return Outcome::Failed;
            }
            continue; // copies are always byte for byte and replace the destination
        }
        const QStringList parts = token.split(QLatin1Char('+'));
        for (int k = 0; k < parts.size(); ++k) {
            if (k > 0)
                joinNext = true;
            if (parts.at(k).isEmpty())
                continue;
            if (joinNext && !groups.isEmpty())
                groups.last() << parts.at(k);
            else
                groups << QStringList{parts.at(k)};
            joinNext = false;
        }
    }
    // At most a source group and a destination, and the destination must be a single name.
    if (groups.isEmpty() || groups.size() > 2 || (groups.size() == 2 && groups.at(1).size() > 1)) {
        err(QStringLiteral("Sintassi del comando errata."));
        return Outcome::Failed;
    }
    const QStringList sources = groups.at(0);
    const bool destGiven = groups.size() == 2;
    const QString destArg = destGiven ? groups.at(1).first() : QString();
    if (hasWildcard(destArg)) {
        err(QStringLiteral("Destinazione con caratteri jolly non supportata: %1").arg(destArg));
        return Outcome::Failed;
    }
    static const QRegularExpression driveOnly(QStringLiteral("^[A-Za-z]:$"));
    // The destination is a folder when it ends with a separator, is a bare drive, or already
    // exists as a folder.
    const bool destIsFolder = destGiven && (endsWithSeparator(destArg) || driveOnly.match(destArg).hasMatch()
                                            || isFolder(fullPath(destArg)));

    bool failed = false;
    // several is set by more than one source, or by a source that is a wildcard or a folder.
    // Together with a file destination, it turns the copy into a join.
    bool several = sources.size() > 1;
    QStringList files;
    for (const QString &source : sources) {
        const QString full = fullPath(source);
        QStringList found;
        if (hasWildcard(leafName(full))) {
            found = expand(source);
            several = true;
        } else if (isFolder(full)) {
            for (const QString &name : listFiles(full, QStringLiteral("*")))
                found << (full.endsWith(QLatin1Char('\\')) ? full : full + QLatin1Char('\\')) + name;
            several = true;
        } else if (isFile(full)) {
            found << full;
        }
        // A missing source is reported and the run marked failed, but the sources that were found
        // are still copied.
        if (found.isEmpty()) {
            err(QStringLiteral("Impossibile trovare il file %1").arg(full));
            failed = true;
        }
        files << found;
    }
    if (files.isEmpty()) {
        out(QStringLiteral("        0 file copiati."));
        return Outcome::Failed;
    }

    // An explicit "+" always joins. A wildcard or folder copied onto one file also joins. The
    // target is the named file, the first file's name in the destination folder, or, with no
    // destination, the first source itself, so "copy a+b" appends b to a.
    const bool join = sources.size() > 1 || (several && destGiven && !destIsFolder);
    const QString destFolder = destGiven ? (destIsFolder ? fullPath(destArg) : QString()) : currentFolder();
    auto inFolder = [](const QString &folder, const QString &name) {
        return (folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\')) + name;
    };

    if (join) {
        // Several files into one. Written aside and renamed at the end, so whoever waits for the joined file
        // never reads it half written, and a destination that is also a source is read before it is replaced.
        const QString target = destGiven ? (destIsFolder ? inFolder(destFolder, leafName(files.first())) : fullPath(destArg))
                                         : files.first();
        const QString targetHost = hostPathForWrite(target);
        WholeFile outFile(targetHost);
        auto writeFailed = [&] {
            err(QStringLiteral("Impossibile scrivere %1").arg(target) + because(outFile));
            out(QStringLiteral("        0 file copiati."));
            return Outcome::Failed;
        };
        if (targetHost.isEmpty() || !outFile.open())
            return writeFailed();
        // Index 0 is always read, even when it is the target, so the original content comes first.
        // A later source that is the target is skipped.
        for (int k = 0; k < files.size(); ++k) {
            const QString host = hostPath(files.at(k));
            // The destination met again among the sources is skipped, as the command interpreter does.
            if (k > 0 && sameHostFile(host, targetHost))
                continue;
            QFile in(host);
            if (!in.open(QIODevice::ReadOnly)) {
                err(QStringLiteral("Impossibile copiare %1").arg(files.at(k)));
                outFile.cancel();
                out(QStringLiteral("        0 file copiati."));
                return Outcome::Failed;
            }
            if (!outFile.write(in.readAll()))
                return writeFailed();
        }
        if (!outFile.commit())
            return writeFailed();
        out(QStringLiteral("        1 file copiati."));
        // A join counts as one file. A missing source still makes the line Failed after the rest
        // were joined.
        return failed ? Outcome::Failed : Outcome::Ok;
    }

    int copied = 0;
    for (const QString &file : files) {
        // Without join there is at most one file when a file destination is given. Otherwise each
        // file keeps its name in the destination folder, which is the current folder when none was
        // given.
        const QString target = destGiven && !destIsFolder ? fullPath(destArg) : inFolder(destFolder, leafName(file));
        const QString sourceHost = hostPath(file);
        const QString targetHost = hostPathForWrite(target);
        // Copying a file onto itself is refused: "copy a.txt" run from a.txt's own folder lands
        // here.
        if (sameHostFile(sourceHost, targetHost)) {
            err(QStringLiteral("Impossibile copiare un file su se stesso: %1").arg(file));
            failed = true;
            continue;
        }
        QFile in(sourceHost);
        WholeFile outFile(targetHost);
        if (targetHost.isEmpty() || !in.open(QIODevice::ReadOnly) || !outFile.open() || !outFile.write(in.readAll())
            || !outFile.commit()) {
            err(QStringLiteral("Impossibile copiare %1 in %2").arg(file, target) + because(outFile));
            failed = true;
            continue;
        }
        // The copy takes the source's modification time. If the copy cannot be reopened for that,
        // the time stays as written and the file still counts as copied.
        QFile written(targetHost);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(QFileInfo(sourceHost).lastModified(), QFileDevice::FileModificationTime);
        ++copied;
    }
    out(QStringLiteral("        %1 file copiati.").arg(copied));
    // Any failed or missing file, or nothing copied at all, makes the line Failed.
    return failed || copied == 0 ? Outcome::Failed : Outcome::Ok;
}

BatchRunner::Outcome BatchRunner::del(const QString &rest)
{
    // /F is accepted without effect, /Q allows emptying a folder, and any other switch fails the
    // line.
    bool quietMode = false;
    QStringList patterns;
    for (const QString &token : splitArguments(rest)) {
        const QString lower = token.toLower();
        if (lower == QLatin1String("/q"))
            quietMode = true;
        else if (lower == QLatin1String("/f"))
            continue;
        else if (token.startsWith(QLatin1Char('/'))) {
            err(QStringLiteral("Opzione non valida - %1").arg(token));
            return Outcome::Failed;
        } else
            patterns << token;
    }
    if (patterns.isEmpty()) {
        err(QStringLiteral("Sintassi del comando errata."));
        return Outcome::Failed;
    }
    bool failed = false;
    for (const QString &pattern : patterns) {
        const QString full = fullPath(pattern);
        QStringList files;
        bool everything = false;
        // A folder argument means all its files and counts as emptying it.
        if (isFolder(full)) {
            for (const QString &name : listFiles(full, QStringLiteral("*")))
                files << (full.endsWith(QLatin1Char('\\')) ? full : full + QLatin1Char('\\')) + name;
            everything = true;
        } else if (hasWildcard(leafName(full))) {
            files = expand(pattern);
            const QString leaf = leafName(full);
            // Only "*" and "*.*" count as everything. "*.txt" deletes its matches without /Q.
            everything = leaf == QLatin1String("*") || leaf == QLatin1String("*.*");
        } else if (isFile(full)) {
            files << full;
        }
        if (files.isEmpty()) {
            err(QStringLiteral("Impossibile trovare %1").arg(full));
            failed = true;
            continue;
        }
        // The command interpreter asks before emptying a folder; with no one to ask, only /Q does it.
        if (everything && !quietMode) {
            err(QStringLiteral("Eliminazione di tutti i file di %1 non eseguita (manca /Q)").arg(full));
            failed = true;
            continue;
        }
        for (const QString &file : files) {
            // A file that cannot be removed is reported, and the remaining ones are still tried.
            if (!removeFile(file)) {
                err(QStringLiteral("Impossibile eliminare %1").arg(file));
                failed = true;
            }
        }
    }
    return failed ? Outcome::Failed : Outcome::Ok;
}

bool BatchRunner::extract(const QString &archivePattern, const QString &defaultExtension, const QString &destination,
                          const QStringList &members, bool flatten, bool overwrite)
{
    // A name without an extension gets the default one, so "listino" is looked up as
    // "listino.rar". Wildcards may select several archives.
    QString pattern = archivePattern;
    if (!leafName(pattern).contains(QLatin1Char('.')))
        pattern += defaultExtension;
    const QStringList archives = expand(pattern);
    if (archives.isEmpty()) {
        err(QStringLiteral("Impossibile trovare l'archivio %1").arg(fullPath(pattern)));
        return false;
    }
    const QString targetFolder = destination.isEmpty() ? currentFolder() : fullPath(destination);
    // makeFolder returns the host path of the target folder, or an empty string when it cannot be
    // made.
    const QString targetHost = makeFolder(targetFolder);
    if (targetHost.isEmpty()) {
        err(QStringLiteral("Impossibile creare la cartella %1").arg(targetFolder));
        return false;
    }
    bool ok = true;
    // Each archive is extracted on its own. One that fails is reported and the others are still
    // tried.
    for (const QString &archive : archives) {
        out(QStringLiteral("Estrazione da %1").arg(archive));
        ExtractOptions options;
        options.flatten = flatten;
        options.overwrite = overwrite;
        options.members = members;
        const ExtractResult result = extractArchive(hostPath(archive), targetHost, options);
        for (const QString &path : result.extracted)
            out(QStringLiteral("  %1  OK").arg(shownPath(path)));
        for (const QString &path : result.skipped)
            out(QStringLiteral("  %1  già presente, non sostituito").arg(shownPath(path)));
        for (const QString &name : result.refused)
            err(QStringLiteral("  %1  rifiutato: percorso non sicuro").arg(name));
        if (!result.ok) {
            err(result.error);
            ok = false;
        }
    }
    return ok;
}

// Only the "e" and "x" commands are known. Any other command, or any unknown switch, returns
// Unsupported, which stops the whole batch.
BatchRunner::Outcome BatchRunner::rar(const QStringList &args)
{
    if (args.isEmpty())
        return Outcome::Unsupported;
    const QString command = args.first().toLower();
    if (command != QLatin1String("e") && command != QLatin1String("x"))
        return Outcome::Unsupported;
    bool overwrite = true;
    bool switchesEnded = false;
    QStringList names;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // "--" ends the switches, so later names starting with "-" are taken as names.
        if (!switchesEnded && arg.startsWith(QLatin1Char('-'))) {
            const QString sw = arg.toLower();
            if (sw == QLatin1String("--"))
                switchesEnded = true;
            else if (sw == QLatin1String("-o+") || sw == QLatin1String("-y"))
                overwrite = true;
            else if (sw == QLatin1String("-o-"))
                overwrite = false;
            else if (!(sw.startsWith(QLatin1String("-id")) || sw == QLatin1String("-inul") || sw == QLatin1String("-ibck")))
                return Outcome::Unsupported;
            continue;
        }
        names << arg;
    }
    if (names.isEmpty()) {
        err(QStringLiteral("rar: archivio non indicato"));
        return Outcome::Failed;
    }
    // The first name is the archive. The last one is the destination only when it ends with a
    // separator, and the names in between are member patterns.
    const QString archive = names.takeFirst();
    QString destination;
    if (!names.isEmpty() && endsWithSeparator(names.last()))
        destination = names.takeLast();
    // "e" flattens every member into the target folder, while "x" recreates the stored folders.
    return extract(archive, QStringLiteral(".rar"), destination, names, command == QLatin1String("e"), overwrite)
               ? Outcome::Ok
               : Outcome::Failed;
}

// wzunzip flattens unless -d is given and always overwrites, so -o and -yo are accepted without
// effect.
BatchRunner::Outcome BatchRunner::wzunzip(const QStringList &args)
{
    bool keepFolders = false;
    QStringList names;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1Char('-'))) {
            const QString option = arg.toLower();
            if (option == QLatin1String("-d"))
                keepFolders = true;
            else if (option != QLatin1String("-o") && option != QLatin1String("-yo"))
                return Outcome::Unsupported;
            continue;
        }
        names << arg;
    }
    if (names.isEmpty()) {
        err(QStringLiteral("wzunzip: archivio non indicato"));
        return Outcome::Failed;
    }
    const QString archive = names.takeFirst();
    QString destination;
    // Only the name right after the archive can be the destination, and it is taken when it ends
    // with a separator or is an existing folder.
    if (!names.isEmpty() && (endsWithSeparator(names.first()) || isFolder(fullPath(names.first()))))
        destination = names.takeFirst();
    return extract(archive, QStringLiteral(".zip"), destination, names, !keepFolders, true) ? Outcome::Ok
                                                                                             : Outcome::Failed;
}

BatchRunner::Outcome BatchRunner::mailsend(const QStringList &args)
{
    // Options are matched regardless of case. An unknown option makes the line Unsupported. A
    // repeated option keeps its last value, except -attach, whose values are all collected.
    static const QSet<QString> withValue{QStringLiteral("-to"),   QStringLiteral("-from"), QStringLiteral("-attach"),
                                         QStringLiteral("-port"), QStringLiteral("-smtp"), QStringLiteral("-sub"),
                                         QStringLiteral("-user"), QStringLiteral("-pass"), QStringLiteral("-log"),
                                         QStringLiteral("-m")};
    static const QSet<QString> flags{QStringLiteral("-ssl"),  QStringLiteral("-starttls"), QStringLiteral("-auth-login"),
                                     QStringLiteral("-auth"), QStringLiteral("-auth-plain"), QStringLiteral("-q"),
                                     QStringLiteral("-v")};
    QMap<QString, QString> values;
    QStringList attachments;
    QSet<QString> seen;
    for (int i = 0; i < args.size(); ++i) {
        const QString option = args.at(i).toLower();
        if (flags.contains(option)) {
            seen << option;
            continue;
        }
        if (!withValue.contains(option))
            return Outcome::Unsupported;
        // An empty value ("-to  -from ...") leaves the next option in place.
        QString value;
        if (i + 1 < args.size()) {
            const QString candidate = args.at(i + 1).toLower();
            // A value that looks like a known option is left for the next round, and the current
            // option gets an empty value.
            if (!withValue.contains(candidate) && !flags.contains(candidate))
                value = args.at(++i);
        }
        if (option == QLatin1String("-attach"))
            attachments << value;
        else
            values[option] = value;
    }
    // Only one attachment can be sent, so a second -attach fails the line before anything is sent.
    if (attachments.size() > 1) {
        err(QStringLiteral("mailsend: è possibile un solo allegato"));
        return Outcome::Failed;
    }

    // Here -ssl only picks the default port, 465 instead of 25.
    const bool ssl = seen.contains(QStringLiteral("-ssl"));
    bool portOk = true;
    const int port = values.contains(QStringLiteral("-port")) ? values.value(QStringLiteral("-port")).toInt(&portOk)
                                                              : (ssl ? 465 : 25);
    const QString to = values.value(QStringLiteral("-to"));
    SmtpSender sender;
    sender.setServer(values.value(QStringLiteral("-smtp")));
    sender.setPort(portOk ? port : 0);
    // The login user is -user, or -from when -user is missing. Without either, no authentication
    // is attempted.
    const QString user = values.value(QStringLiteral("-user"), values.value(QStringLiteral("-from")));
    sender.setUsername(user);
    // The password never travels on the line: the program hands it over in the environment.
    sender.setPassword(qEnvironmentVariable(kMailPasswordEnvironment));
    sender.setAuthenticate(!user.isEmpty());
    // mailsend's STARTTLS switch: without TLS the server is left before the login, never logged in in clear.
    if (seen.contains(QStringLiteral("-starttls")))
        sender.requireTls();

    QString attachmentHost;
    QString attachmentName;
    // An -attach with an empty value leaves attachmentHost empty, so the message is not sent and
    // "Allegato non trovato" is reported.
    if (!attachments.isEmpty() && !attachments.first().isEmpty()) {
        QString file = attachments.first();
        // mailsend's "file,mime-type,disposition" form.
        static const QRegularExpression withType(QStringLiteral("^(.*),[^,/]+/[^,]+(,[ai])?$"));
        if (const auto m = withType.match(file); m.hasMatch())
            file = m.captured(1);
        const QString full = fullPath(file);
        attachmentHost = hostPath(full);
        attachmentName = leafName(full);
        if (!isFile(full)) {
            err(QStringLiteral("mailsend: allegato non trovato: %1").arg(full));
            attachmentHost.clear();
        }
    }

    QString error;
    // rc starts as a failure code, so the branch that sends nothing is reported as not sent.
    int rc = kSmtpAttachmentUnreadable;
    if (!attachments.isEmpty() && attachmentHost.isEmpty())
        error = QStringLiteral("Allegato non trovato");
    else
        rc = sender.sendWithHostAttachment(values.value(QStringLiteral("-from")), to, values.value(QStringLiteral("-sub")),
                                           values.value(QStringLiteral("-m")), attachmentHost, attachmentName, &error);
    const QString report = rc == 0 ? QStringLiteral("Messaggio inviato a %1").arg(to)
                                   : QStringLiteral("Messaggio a %1 non inviato: %2").arg(to, error);
    if (rc == 0)
        out(report);
    else
        err(report);

    // The dated report is appended to the -log file whether or not the message went out. A log
    // that cannot be opened is passed over in silence.
    if (values.contains(QStringLiteral("-log")) && !values.value(QStringLiteral("-log")).isEmpty()) {
        const QString logPath = hostPathForWrite(fullPath(values.value(QStringLiteral("-log"))));
        TextFileWriter log;
        if (!logPath.isEmpty() && log.open(logPath, TextFileWriter::Mode::Append)) {
            log.writeLine(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(' ') + report);
            log.close();
        }
    }
    return rc == 0 ? Outcome::Ok : Outcome::Failed;
}

// Runs an ftp -s:script the way the Windows client does. Without -n, the two lines after each open
// are taken as user and password. Only one host may be given on the command line, and a second one
// or an unknown switch makes the line Unsupported.
BatchRunner::Outcome BatchRunner::ftp(const QStringList &args)
{
    QString script;
    QString firstHost;
    bool autoLogin = true;
    for (const QString &arg : args) {
        const QString lower = arg.toLower();
        if (lower.startsWith(QLatin1String("-s:")))
            script = arg.mid(3);
        else if (lower == QLatin1String("-n"))
            autoLogin = false;
        else if (lower == QLatin1String("-v") || lower == QLatin1String("-i") || lower == QLatin1String("-d")
                 || lower == QLatin1String("-g") || lower.startsWith(QLatin1String("-w:")))
            continue;
        else if (arg.startsWith(QLatin1Char('-')))
            return Outcome::Unsupported;
        else if (firstHost.isEmpty())
            firstHost = arg;
        else
            return Outcome::Unsupported;
    }
    if (script.isEmpty()) // an interactive session needs a console that is not there
        return Outcome::Unsupported;
    QStringList lines;
    QString readError;
    // The script is resolved against the batch's current folder.
    const QString scriptPath = fullPath(script);
    if (!readTextLines(hostPath(scriptPath), &lines, &readError)) {
        err(QStringLiteral("ftp: impossibile leggere lo script %1").arg(scriptPath));
        return Outcome::Failed;
    }

    Ftp client;
    bool failed = false;
    QString localFolder = currentFolder();
    QString host;
    int port = 0;
    enum class Expect { Command, User, Password } expect = Expect::Command;
    QString user;

    // The first configured profile whose host matches regardless of case and whose user is empty
    // or equals the given name supplies the settings. The host, the port from open and the user
    // then override the profile's. connect() returning 1 means logged in.
    auto login = [&](const QString &name) {
        FtpServerSettings server;
        for (const QString &profile : ftpProfiles()) {
            const FtpServerSettings candidate = loadFtpServer(profile);
            if (candidate.isConfigured() && candidate.host.compare(host, Qt::CaseInsensitive) == 0
                && (candidate.user.isEmpty() || candidate.user == name)) {
                server = candidate;
                break;
            }
        }
        if (!server.isConfigured()) {
            err(QStringLiteral("ftp: il server %1 non è configurato nel file delle impostazioni").arg(host));
            failed = true;
            return;
        }
        client.apply(server);
        client.setHostname(host);
        if (port > 0)
            client.setPort(port);
        client.setUsername(name);
        if (client.connect() == 1) {
            out(QStringLiteral("Connesso a %1.").arg(host));
        } else {
            err(QStringLiteral("Accesso non riuscito: %1").arg(client.lastErrorText()));
            failed = true;
        }
    };
    auto open = [&](const QStringList &words) {
        host = words.value(0);
        // A missing or non-numeric port gives 0, and login then keeps the profile's port.
        port = words.value(1).toInt();
        if (autoLogin)
            expect = Expect::User;
    };
    if (!firstHost.isEmpty())
        open({firstHost});

    // Works on a copy of the folder map with the lcd folder put in for its drive. Relative names
    // therefore start from lcd, other drives keep the batch's folders, and the batch's own current
    // folder never moves.
    auto localPath = [&](const QString &name) {
        // Relative names are taken from the local folder set by lcd.
        QMap<QChar, QString> folders = m_folders;
        folders[localFolder.at(0)] = localFolder.mid(2);
        return resolvePath(localFolder.at(0), folders, name);
    };
    auto requireConnection = [&]() {
        if (client.isConnected())
            return true;
        err(QStringLiteral("Non connesso."));
        failed = true;
        return false;
    };

    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        // The user and password lines are taken before blank lines are skipped, so even an empty
        // line is consumed as one of them.
        if (expect == Expect::User) {
            user = line;
            expect = Expect::Password;
            continue;
        }
        if (expect == Expect::Password) {
            // The script's password line is never used nor shown: the settings file holds the password.
            expect = Expect::Command;
            login(user);
            continue;
        }
        if (line.isEmpty())
            continue;
        QStringList words = splitArguments(line);
        const QString command = words.takeFirst().toLower();
        // For "user", only the name is echoed, never a password written after it.
        out(QStringLiteral("ftp> ") + (command == QLatin1String("user") ? QStringLiteral("user ") + words.value(0) : line));
        if (command == QLatin1String("open")) {
            if (client.isConnected())
                client.disconnect();
            open(words);
        } else if (command == QLatin1String("user")) {
            if (host.isEmpty()) {
                err(QStringLiteral("Non connesso."));
                failed = true;
                continue;
            }
            login(words.value(0));
        } else if (command == QLatin1String("lcd")) {
            if (words.isEmpty()) {
                out(QStringLiteral("Cartella locale: %1").arg(localFolder));
                continue;
            }
            const QString folder = localPath(words.first());
            if (!isFolder(folder)) {
                err(QStringLiteral("%1: cartella locale inesistente").arg(folder));
                failed = true;
                continue;
            }
            localFolder = folder;
            out(QStringLiteral("Cartella locale ora %1.").arg(localFolder));
        } else if (command == QLatin1String("cd")) {
            if (requireConnection() && client.changeRemoteDir(words.value(0)) != 1) {
                err(client.lastErrorText());
                failed = true;
            }
        } else if (command == QLatin1String("get") || command == QLatin1String("recv")) {
            if (!requireConnection())
                continue;
            const QString remote = words.value(0);
            // Without a local name, the file is stored under the last part of the remote path
            // after "/".
            const QString local = localPath(words.size() > 1 ? words.at(1) : remote.section(QLatin1Char('/'), -1));
            if (client.getFile(remote, local) != 1) {
                err(client.lastErrorText());
                failed = true;
            }
        } else if (command == QLatin1String("put") || command == QLatin1String("send")) {
            if (!requireConnection())
                continue;
            const QString local = localPath(words.value(0));
            if (client.putFile(local, words.size() > 1 ? words.at(1) : leafName(local)) != 1) {
                err(client.lastErrorText());
                failed = true;
            }
        } else if (command == QLatin1String("mget")) {
            if (!requireConnection())
                continue;
            for (const QString &pattern : words) {
                // A count of 0 with no error text means nothing matched, which is not a failure.
                const int count = client.mGetFiles(pattern, localFolder);
                if (count == 0 && !client.lastErrorText().isEmpty()) {
                    err(client.lastErrorText());
                    failed = true;
                }
            }
        } else if (command == QLatin1String("delete")) {
            if (requireConnection() && client.deleteRemoteFile(words.value(0)) != 1) {
                err(client.lastErrorText());
                failed = true;
            }
        } else if (command == QLatin1String("binary") || command == QLatin1String("bin")
                   || command == QLatin1String("ascii") || command == QLatin1String("type")
                   || command == QLatin1String("prompt") || command == QLatin1String("verbose")
                   || command == QLatin1String("hash") || command == QLatin1String("bell")
                   || command == QLatin1String("glob")) {
            // Files are always moved byte for byte; there is nothing to ask and nothing to show.
        } else if (command == QLatin1String("close") || command == QLatin1String("disconnect")) {
            client.disconnect();
        } else if (command == QLatin1String("bye") || command == QLatin1String("quit")) {
            client.disconnect();
            break;
        } else {
            // An unknown command returns Unsupported, which ends the whole batch and not only the
            // script.
            err(QStringLiteral("ftp: comando non supportato: %1").arg(command));
            return Outcome::Unsupported;
        }
    }
    // A script that ends right after the user line still logs in with that user.
    if (expect == Expect::Password)
        login(user);
    // Called at the end in every case, also after bye has already disconnected.
    client.disconnect();
    return failed ? Outcome::Failed : Outcome::Ok;
}

} // namespace brex::platform
