/*
 * Maps the program's Windows paths onto host folders. Each drive letter is a lower-case folder
 * under the drives root, and each path component is matched against existing entries, ignoring
 * case. parse() turns a path into a drive and components, using the install folder, kept under a
 * mutex, as the current folder for relative paths; resolve() then builds the host path. The write
 * helpers create missing folders first, matchesPattern() gives listings DOS-style wildcards, and
 * windowsPathOf() maps a host path back.
 */
#include "core/platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

#include <sys/stat.h>
#include <sys/types.h>

namespace brex::platform {

namespace {

// Guards only installFolderState(); readers copy the text under the lock and parse it afterwards.
QMutex &stateMutex()
{
    static QMutex m;
    return m;
}

// The install folder as given to setInstallFolder(), with its drive; empty until set.
QString &installFolderState()
{
    static QString folder;
    return folder;
}

struct ParsedPath {
    QChar drive;             // upper-case letter
    QStringList components;  // "." removed, ".." applied
};

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Splits a Windows path into components; relative paths are appended to `base`.
void appendComponents(const QString &path, QStringList *components)
{
    // Empty parts are skipped, so runs of backslashes act as one separator; ".." at the drive root
    // is dropped, so no path climbs above its drive folder.
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!components->isEmpty())
                components->removeLast();
            continue;
        }
        // Windows ignores blanks and dots at the end of a name ("dati.mdb " is "dati.mdb"); names built
        // from fixed-width texts rely on it.
        while (!part.isEmpty() && (part.endsWith(QLatin1Char(' ')) || part.endsWith(QLatin1Char('.'))))
            part.chop(1);
        // Example: "..." is neither "." nor "..", loses all three dots and is skipped like an
        // empty part.
        if (part.isEmpty())
            continue;
        components->append(part);
    }
}

// Forward slashes are accepted as separators and become backslashes before splitting.
QString normalised(const QString &windowsPath)
{
    QString p = windowsPath;
    // The Windows functions end a path at its first NUL (a fixed-width text never assigned).
    const qsizetype nul = p.indexOf(QChar(u'\0'));
    if (nul >= 0)
        p.truncate(nul);
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

ParsedPath parseInstallFolder(const QString &folder, QChar programLetter);

// Examples with install folder "C:\Brex": "D:x" gives D: [x], "C:x" gives C: [Brex, x], a path
// starting with a backslash such as "\x" gives the program drive [x], and "x" gives C: [Brex, x].
ParsedPath parse(const QString &windowsPath)
{
    const QString p = normalised(windowsPath);
    const QChar programLetter = programDrive().at(0);
    QString installGiven;
    {
        QMutexLocker lock(&stateMutex());
        installGiven = installFolderState();
    }
    // Parsed at every call, so a later setInstallFolder() takes effect with the next path.
    const ParsedPath install = parseInstallFolder(installGiven, programLetter);

    ParsedPath out;
    QString rest = p;
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && isAsciiLetter(p.at(0))) {
        out.drive = p.at(0).toUpper();
        rest = p.mid(2);
        if (rest.startsWith(QLatin1Char('\\'))) {
            appendComponents(rest, &out.components);
        } else {
            // "C:name": relative to the current folder of that drive, which is the install folder on its
            // own drive and the root elsewhere.
            if (out.drive == install.drive)
                out.components = install.components;
            appendComponents(rest, &out.components);
        }
        return out;
    }
    if (rest.startsWith(QLatin1Char('\\'))) {
        out.drive = programLetter;
        appendComponents(rest, &out.components);
        return out;
    }
    out = install;
    appendComponents(rest, &out.components);
    return out;
}

// An empty folder is the program drive's root. A folder without a drive letter lies on the program
// drive and always counts from its root, so "Brex" and "\Brex" both give [Brex].
ParsedPath parseInstallFolder(const QString &folder, QChar programLetter)
{
    ParsedPath out;
    out.drive = programLetter;
    if (folder.isEmpty())
        return out;
    const QString p = normalised(folder);
    QString rest = p;
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && isAsciiLetter(p.at(0))) {
        out.drive = p.at(0).toUpper();
        rest = p.mid(2);
    }
    appendComponents(rest, &out.components);
    return out;
}

QString driveFolder(QChar letter) { return drivesRoot() + QLatin1Char('/') + letter.toLower(); }

// Called with every folder readEntries() lists, so tests can count directory reads.
std::function<void(const QString &)> &folderReadObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}

// Every entry name of a folder, hidden ones too, sorted by name; empty when it does not exist.
QStringList readEntries(const QString &dir)
{
    const QDir d(dir);
    if (!d.exists())
        return {};
    if (folderReadObserver())
        folderReadObserver()(dir);
    QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::NoSort);
    // Sorted by code unit, which fixes the first case-insensitive match: "DATI" comes before
    // "dati".
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Entry of `dir` for `name`: exact, else the first (by name) equal ignoring case, else as written.
QString matchEntry(const QString &dir, const QString &name, bool *found)
{
    const QString exact = dir + QLatin1Char('/') + name;
    QFileInfo fi(exact);
    // Checking the exact name first avoids listing the folder; isSymLink() also accepts a link
    // whose target is missing.
    if (fi.exists() || fi.isSymLink()) {
        *found = true;
        return name;
    }
    const QStringList entries = readEntries(dir);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return e;
        }
    }
    *found = false;
    return name;
}

// Once a component is not found nothing below it can exist, so the rest is appended as written
// without reading more folders. For example, with "Brex" found as "brex" and "New" missing,
// Brex\New\a.txt gives <root>/c/brex/New/a.txt.
QString resolve(const ParsedPath &p)
{
    QString path = driveFolder(p.drive);
    bool found = QFileInfo(path).isDir();
    for (const QString &c : p.components) {
        if (found) {
            const QString entry = matchEntry(path, c, &found);
            path += QLatin1Char('/') + entry;
        } else {
            path += QLatin1Char('/') + c;
        }
    }
    return path;
}

// Creates `path` and its missing parents with mode 0700.
bool makeDirs(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    // Parents are made first; the recursion stops where path() returns the path itself, as for
    // "/".
    if (parent != path && !makeDirs(parent))
        return false;
    const QByteArray native = QFile::encodeName(path);
    // A failed mkdir still counts when the folder exists afterwards, for example because another
    // process made it meanwhile.
    if (::mkdir(native.constData(), 0700) != 0 && !QFileInfo(path).isDir())
        return false;
    return true;
}

// Compares code units from positions ni and pi, so callers fold case first. Runs of '*' collapse
// and a trailing '*' takes the rest; otherwise every start position for the text after the star is
// tried. Example: "ord*.txt" on "ord12.txt" tries ".txt" at positions 3 and 4 and matches at 5.
bool wildcardMatch(const QString &name, qsizetype ni, const QString &pattern, qsizetype pi)
{
    while (pi < pattern.size()) {
        const QChar pc = pattern.at(pi);
        if (pc == QLatin1Char('*')) {
            while (pi < pattern.size() && pattern.at(pi) == QLatin1Char('*'))
                ++pi;
            if (pi == pattern.size())
                return true;
            for (qsizetype k = ni; k <= name.size(); ++k)
                if (wildcardMatch(name, k, pattern, pi))
                    return true;
            return false;
        }
        if (ni >= name.size())
            return false;
        if (pc != QLatin1Char('?') && pc != name.at(ni))
            return false;
        ++ni;
        ++pi;
    }
    return ni == name.size();
}

// Names starting with a dot are left out as hidden. The result is sorted ignoring case, with ties
// broken by code unit, so the order does not depend on the file system.
QStringList listEntries(const QString &windowsFolder, const QString &pattern, QDir::Filters kind)
{
    const QString host = hostPath(windowsFolder);
    QDir d(host);
    if (!d.exists())
        return {};
    QStringList names = d.entryList(kind | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList out;
    for (const QString &n : std::as_const(names)) {
        if (n.startsWith(QLatin1Char('.')))
            continue;
        if (matchesPattern(n, pattern))
            out.append(n);
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

} // namespace

// BREX_DRIVES, when set, replaces the default; a relative value is taken against the current
// folder at the time of the call.
QString drivesRoot()
{
    const QString env = qEnvironmentVariable("BREX_DRIVES");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share/brex/drives"));
}

// BREX_DRIVE accepts "d", "d:" or " D: " and gives "D:"; anything else, unset included, gives
// "C:".
QString programDrive()
{
    QString v = qEnvironmentVariable("BREX_DRIVE").trimmed();
    if (v.endsWith(QLatin1Char(':')))
        v.chop(1);
    if (v.size() == 1 && isAsciiLetter(v.at(0)))
        return v.toUpper() + QLatin1Char(':');
    return QStringLiteral("C:");
}

QString hostPath(const QString &windowsPath) { return resolve(parse(windowsPath)); }

QString entryName(const QString &hostFolder, const QString &name)
{
    bool found = false;
    return matchEntry(hostFolder, name, &found);
}

// Reads the folder once, so later entryName() lookups need no further reads.
FolderEntries::FolderEntries(const QString &hostFolder)
{
    const QStringList entries = readEntries(hostFolder);
    m_names.reserve(entries.size());
    m_byFolded.reserve(entries.size());
    for (const QString &e : entries)
        add(e);
}

// Same choice as the free entryName(): the exact name, else the smallest name equal after case
// folding, else the name as given.
QString FolderEntries::entryName(const QString &name) const
{
    if (m_names.contains(name))
        return name;
    return m_byFolded.value(name.toCaseFolded(), name);
}

// Keeps the smallest of the names that fold alike, which agrees with readEntries()'s sorted order
// and so with matchEntry()'s first match.
void FolderEntries::add(const QString &name)
{
    m_names.insert(name);
    QString &first = m_byFolded[name.toCaseFolded()];
    if (first.isEmpty() || name < first)
        first = name;
}

void setFolderReadsForTests(std::function<void(const QString &)> observer)
{
    folderReadObserver() = std::move(observer);
}

// Creates the drives root, the drive folder and the target's parent, never the target itself.
// Failures are not reported, so it is the caller's write that fails. A path with no components
// maps to the drive folder itself.
QString hostPathForWrite(const QString &windowsPath)
{
    const ParsedPath p = parse(windowsPath);
    makeDirs(drivesRoot());
    makeDirs(driveFolder(p.drive));
    const QString host = resolve(p);
    if (!p.components.isEmpty())
        makeDirs(QFileInfo(host).path());
    return host;
}

QString makeFolder(const QString &windowsFolder)
{
    makeDirs(drivesRoot());
    const ParsedPath p = parse(windowsFolder);
    const QString host = resolve(p);
    // Empty when the folder could not be created.
    return makeDirs(host) ? host : QString();
}

bool exists(const QString &windowsPath) { return QFileInfo::exists(hostPath(windowsPath)); }

bool isFile(const QString &windowsPath) { return QFileInfo(hostPath(windowsPath)).isFile(); }

bool isFolder(const QString &windowsPath) { return QFileInfo(hostPath(windowsPath)).isDir(); }

// A missing file counts as removed and a folder is refused; a dangling link is removed like a
// file.
bool removeFile(const QString &windowsPath)
{
    const QString host = hostPath(windowsPath);
    const QFileInfo fi(host);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isDir())
        return false;
    return QFile::remove(host);
}

// Examples: "*.*" matches "readme" through the second rule, which tries "*". "ord*." matches
// "ord12" through the third rule, which tries "ord*", but does not match "ord12.txt", which has a
// dot.
bool matchesPattern(const QString &name, const QString &pattern)
{
    const QString n = name.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    if (wildcardMatch(n, 0, p, 0))
        return true;
    // "*.*", "ord*.*": the ".*" at the end also matches a name without a dot; "*." matches names without one.
    if (p.endsWith(QLatin1String(".*")) && !n.contains(QLatin1Char('.')) && wildcardMatch(n, 0, p.chopped(2), 0))
        return true;
    if (p.endsWith(QLatin1Char('.')) && !p.endsWith(QLatin1String(".*")) && !n.contains(QLatin1Char('.')) &&
        wildcardMatch(n, 0, p.chopped(1), 0))
        return true;
    return false;
}

QStringList listFiles(const QString &windowsFolder, const QString &pattern)
{
    return listEntries(windowsFolder, pattern, QDir::Files);
}

QStringList listFolders(const QString &windowsFolder, const QString &pattern)
{
    return listEntries(windowsFolder, pattern, QDir::Dirs);
}

// Stores the folder in the form D:\A\B with a closing backslash even when it does not exist, so
// paths still resolve against it. Only an existing host folder becomes the process's current
// folder. Example: "brex" is stored as C:\brex on the default drive.
bool setInstallFolder(const QString &windowsFolder)
{
    const ParsedPath p = parseInstallFolder(windowsFolder, programDrive().at(0));
    QString stored = QString(p.drive) + QLatin1Char(':') + QLatin1Char('\\');
    for (const QString &c : p.components)
        stored += c + QLatin1Char('\\');
    {
        QMutexLocker lock(&stateMutex());
        installFolderState() = stored;
    }
    const QString host = installFolderHost();
    if (!QFileInfo(host).isDir())
        return false;
    return QDir::setCurrent(host);
}

QString installFolder()
{
    QString given;
    {
        QMutexLocker lock(&stateMutex());
        given = installFolderState();
    }
    // Unset means the program drive's root, such as C: followed by a backslash.
    if (given.isEmpty())
        return programDrive() + QLatin1Char('\\');
    return given;
}

QString installFolderHost() { return hostPath(installFolder()); }

void resetInstallFolder()
{
    QMutexLocker lock(&stateMutex());
    installFolderState().clear();
}

// Only paths strictly inside the drives root and under a one-letter folder map back: <root>/d
// gives the root of D:, <root>/d/x/y gives D:\x\y, and <root>/dd/x gives an empty text.
QString windowsPathOf(const QString &hostPathText)
{
    const QString root = drivesRoot();
    const QString abs = QDir::cleanPath(QDir(hostPathText).absolutePath());
    if (!abs.startsWith(root + QLatin1Char('/')))
        return QString();
    const QString rest = abs.mid(root.size() + 1);
    if (rest.isEmpty() || !isAsciiLetter(rest.at(0)) || (rest.size() > 1 && rest.at(1) != QLatin1Char('/')))
        return QString();
    QString out = QString(rest.at(0).toUpper()) + QLatin1Char(':') + QLatin1Char('\\') + rest.mid(2);
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return out;
}

QString shownPath(const QString &hostPathText)
{
    const QString windows = windowsPathOf(hostPathText);
    // Falls back to the host path for anything outside the drives root.
    return windows.isEmpty() ? hostPathText : windows;
}

} // namespace brex::platform
