#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The program keeps its Windows paths ("C:\brex\invio.bat", disco + cartel + "dati.mdb"); every file access
// goes through this mapping onto a folder per drive letter:
//   - drive X is <drives root>/x; the drives root is BREX_DRIVES (default ~/.local/share/brex/drives), the
//     program drive BREX_DRIVE (one letter, any case, colon optional; C when unset or not a letter);
//   - backslashes and slashes separate components; each component is the entry of exactly that name, else the
//     first entry (by name) equal to it ignoring case, else the component as written; "." is ignored and
//     ".." never leaves the drive's folder;
//   - a path without drive letter lies on the program drive ("\windows\Brex.txt"); a relative path is relative
//     to the install folder ("dati.mdb");
//   - looking a path up never creates anything; hostPathForWrite creates the missing folders (mode 0700).
namespace brex::platform {

// Absolute host folder holding the drives (not created by looking it up).
QString drivesRoot();
// Program drive as "C:".
QString programDrive();

// Host path of a Windows path; creates nothing.
QString hostPath(const QString &windowsPath);
// Host path of a file about to be written: the drives root (0700), the drive's folder and every missing
// folder on the way are created (0700). The file itself is not created.
QString hostPathForWrite(const QString &windowsPath);
// Host path of a folder, created with its parents when missing (0700); empty when it cannot be created.
QString makeFolder(const QString &windowsFolder);

// The name under which `name` stands in the host folder `hostFolder`, by the mapping's rule for one
// component: the entry of exactly that name, else the first (by name) equal to it ignoring case, else `name`.
QString entryName(const QString &hostFolder, const QString &name);

// The entries of one host folder read once, for matching many names by entryName's rule without listing the
// folder for each. Names added afterwards (files and folders about to be made there) take part in the
// matches that follow, as they would once on the disk.
class FolderEntries {
public:
    // An empty folder (one just made): nothing is read.
    FolderEntries() = default;
    // Reads the names of hostFolder (none when it cannot be read).
    explicit FolderEntries(const QString &hostFolder);

    // What entryName(hostFolder, name) gives.
    QString entryName(const QString &name) const;
    void add(const QString &name);

private:
    QSet<QString> m_names;
    QHash<QString, QString> m_byFolded; // case-folded name -> the first entry (by name) of that spelling
};

// Tests: called with the host folder each time a folder's names are read to match letter case (entryName,
// FolderEntries); an empty function stops it.
void setFolderReadsForTests(std::function<void(const QString &hostFolder)> observer);

// True when the path names an existing file or folder.
bool exists(const QString &windowsPath);
bool isFile(const QString &windowsPath);
bool isFolder(const QString &windowsPath);
// Deletes a file (not a folder); true when it no longer exists afterwards.
bool removeFile(const QString &windowsPath);

// File names (not paths) of the regular files of a folder matching a Windows pattern ("ord*.*"): case
// ignored, "*.*" and a trailing ".*" also match names without a dot, sorted by name ignoring case, hidden
// (dot) files and folders left out. Empty when the folder does not exist.
QStringList listFiles(const QString &windowsFolder, const QString &pattern);
// Folder names of a folder, the same rules.
QStringList listFolders(const QString &windowsFolder, const QString &pattern = QStringLiteral("*"));
// Windows wildcard match of one name ("*", "?"; case ignored; ".*" at the end optional).
bool matchesPattern(const QString &name, const QString &pattern);

// The install folder as a Windows path ("C:\Brex\"): relative paths start there, programs and batches run
// there. Setting it also makes the mapped folder the process's current directory, when it exists (false
// otherwise; the folder is remembered either way). Until set it is the program drive's root.
bool setInstallFolder(const QString &windowsFolder);
QString installFolder();
QString installFolderHost();
// Back to the start state (the program drive's root); the current directory is not changed.
void resetInstallFolder();

// Windows path of a host path inside the drives root ("<root>/c/Brex/x.txt" -> "C:\Brex\x.txt"); empty
// for a host path outside it.
QString windowsPathOf(const QString &hostPath);
// A file as the user knows it: its Windows path when it lies in the drives, else the host path.
QString shownPath(const QString &hostPath);

} // namespace brex::platform
