/*
 * Tests how Windows paths map onto host paths under drivesRoot(), one lower-case folder per drive
 * letter. Existing entries are matched regardless of case and returned in their on-disk spelling,
 * while new names are kept as written. It also covers the program drive taken from BREX_DRIVE,
 * creation of owner-only folders on write, Windows pattern listings, and the install folder that
 * is both the base for relative paths and the current directory. bp::hostPath takes a Windows
 * path; the fixture's hostPath takes a path relative to the drives root.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/platform/paths.h"
#include "support/fixture.h"

namespace {

using namespace brex::platform;
namespace bp = brex::platform; // the fixture has helpers of the same names

class Paths : public brex::test::BrexTest {};

// ".." never climbs above the drive's folder. C:\Brex\..\..\..\etc\passwd stops at /c and ends as
// /c/etc/passwd, and the relative ..\..\..\x starts from C:\Brex and ends at /c/x.
TEST_F(Paths, WindowsPathsMapOntoTheDriveFolders)
{
    writeHostFile(QStringLiteral("c/Brex/x.txt"), "uno");
    writeHostFile(QStringLiteral("c/windows/Brex.txt"), "Brex\r\n");
    const QString root = drivesRoot();
    struct Case {
        QString windows;
        QString host;
    } cases[] = {
        // Case is ignored where an entry exists; both spellings reach the one file.
        {QStringLiteral("C:\\brex\\x.txt"), root + QStringLiteral("/c/Brex/x.txt")},
        {QStringLiteral("C:\\Brex\\X.TXT"), root + QStringLiteral("/c/Brex/x.txt")},
        {QStringLiteral("c:/BREX/x.txt"), root + QStringLiteral("/c/Brex/x.txt")},
        // Names that do not exist yet are taken as written.
        {QStringLiteral("C:\\Brex\\Nuovo\\File.TXT"), root + QStringLiteral("/c/Brex/Nuovo/File.TXT")},
        // Another drive is another folder.
        {QStringLiteral("D:\\brex\\x.txt"), root + QStringLiteral("/d/brex/x.txt")},
        // Without a drive: the program drive; relative: the install folder.
        {QStringLiteral("\\WINDOWS\\brex.txt"), root + QStringLiteral("/c/windows/Brex.txt")},
        {QStringLiteral("x.txt"), root + QStringLiteral("/c/Brex/x.txt")},
        {QStringLiteral("sub\\y.txt"), root + QStringLiteral("/c/Brex/sub/y.txt")},
        // "." is ignored, ".." stops at the drive's folder.
        {QStringLiteral("C:\\Brex\\.\\x.txt"), root + QStringLiteral("/c/Brex/x.txt")},
        {QStringLiteral("C:\\Brex\\..\\..\\..\\etc\\passwd"), root + QStringLiteral("/c/etc/passwd")},
        {QStringLiteral("..\\..\\..\\x"), root + QStringLiteral("/c/x")},
        {QStringLiteral("C:\\"), root + QStringLiteral("/c")},
        // Blanks and dots closing a name are dropped as Windows does; a NUL ends the path.
        {QStringLiteral("C:\\Brex\\x.txt   "), root + QStringLiteral("/c/Brex/x.txt")},
        {QStringLiteral("C:\\Brex\\x.txt") + QChar(u'\0') + QStringLiteral("junk"), root + QStringLiteral("/c/Brex/x.txt")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bp::hostPath(c.windows), c.host) << c.windows.toStdString();
    EXPECT_TRUE(exists(QStringLiteral("C:\\BREX\\X.txt")));
    EXPECT_TRUE(isFile(QStringLiteral("C:\\BREX\\X.txt")));
    EXPECT_TRUE(isFolder(QStringLiteral("C:\\BREX\\")));
    EXPECT_FALSE(exists(QStringLiteral("C:\\BREX\\nothing.txt")));
    // windowsPathOf maps a host path back, using upper-case drive letters and backslashes. A path
    // outside the drives root gives an empty string.
    EXPECT_EQ(windowsPathOf(root + QStringLiteral("/c/Brex/x.txt")), QStringLiteral("C:\\Brex\\x.txt"));
    EXPECT_EQ(windowsPathOf(QStringLiteral("/etc/passwd")), QString());
}

// Three files differ only in case. An exact spelling wins: dati.mdb. With no exact match for
// Dati.mdb, the first by byte order is taken; "DATI" sorts before "Dati" because 'A' (65) comes
// before 'a' (97).
TEST_F(Paths, ExactNameWinsThenTheFirstByName)
{
    writeHostFile(QStringLiteral("c/Brex/Dati.MDB"), "a");
    writeHostFile(QStringLiteral("c/Brex/dati.mdb"), "b");
    writeHostFile(QStringLiteral("c/Brex/DATI.mdb"), "c");
    EXPECT_EQ(bp::hostPath(QStringLiteral("C:\\Brex\\dati.mdb")), bp::hostPath(QStringLiteral("C:\\Brex\\")) + QStringLiteral("/dati.mdb"));
    EXPECT_EQ(QFileInfo(bp::hostPath(QStringLiteral("C:\\Brex\\Dati.mdb"))).fileName(), QStringLiteral("DATI.mdb"));
}

TEST_F(Paths, ProgramDriveComesFromTheEnvironment)
{
    struct Case {
        const char *value;
        const char *drive;
    } cases[] = {{"d", "D:"}, {"E:", "E:"}, {" f: ", "F:"}, {"", "C:"}, {"12", "C:"}, {"DD", "C:"}, {"è", "C:"}};
    for (const Case &c : cases) {
        qputenv("BREX_DRIVE", QByteArray(c.value));
        EXPECT_EQ(programDrive(), QString::fromLatin1(c.drive)) << c.value;
    }
    qputenv("BREX_DRIVE", "d");
    EXPECT_EQ(bp::hostPath(QStringLiteral("\\windows\\Brex.txt")), drivesRoot() + QStringLiteral("/d/windows/Brex.txt"));
    qunsetenv("BREX_DRIVES");
    // With BREX_DRIVES unset, the root sits under the user's home folder.
    EXPECT_EQ(bp::drivesRoot(), QDir::homePath() + QStringLiteral("/.local/share/brex/drives"));
}

// Looking up and checking existence create nothing. hostPathForWrite creates each missing parent
// folder with mode 0700 and leaves the file to the caller.
TEST_F(Paths, LookingUpCreatesNothingWritingCreatesPrivateFolders)
{
    const QString host = bp::hostPath(QStringLiteral("E:\\nuova\\cartella\\file.txt"));
    EXPECT_EQ(host, drivesRoot() + QStringLiteral("/e/nuova/cartella/file.txt"));
    EXPECT_FALSE(QFileInfo::exists(drivesRoot() + QStringLiteral("/e")));
    EXPECT_FALSE(exists(QStringLiteral("E:\\nuova")));
    EXPECT_FALSE(QFileInfo::exists(drivesRoot() + QStringLiteral("/e")));

    const QString written = hostPathForWrite(QStringLiteral("E:\\nuova\\cartella\\file.txt"));
    EXPECT_EQ(written, host);
    EXPECT_TRUE(QFileInfo(drivesRoot() + QStringLiteral("/e/nuova/cartella")).isDir());
    EXPECT_FALSE(QFileInfo::exists(written)); // the file itself is the caller's to write
    for (const char *folder : {"/e", "/e/nuova", "/e/nuova/cartella"})
        EXPECT_EQ(fileMode(drivesRoot() + QLatin1String(folder)), 0700)
            << folder;

    // Existing folders are reused whatever the case of the path.
    EXPECT_EQ(hostPathForWrite(QStringLiteral("E:\\NUOVA\\Cartella\\b.txt")), drivesRoot() + QStringLiteral("/e/nuova/cartella/b.txt"));

    // A fresh drives root is created readable by the user only.
    const QString fresh = tempPath(QStringLiteral("fresh/drives"));
    // BREX_DRIVES moves the drives root. A root that did not exist yet is created with mode 0700,
    // together with the folders needed for the path.
    qputenv("BREX_DRIVES", fresh.toLocal8Bit());
    hostPathForWrite(QStringLiteral("C:\\Brex\\a.txt"));
    EXPECT_EQ(fileMode(fresh), 0700);
    EXPECT_TRUE(QFileInfo(fresh + QStringLiteral("/c/Brex")).isDir());
}

TEST_F(Paths, ListingsFollowWindowsPatternRules)
{
    for (const char *name : {"ORD5", "ord.001", "xord", "Ord2.txt", ".ord9", "ordine", "abc.txt"})
        writeHostFile(QStringLiteral("c/Brex/") + QLatin1String(name), "x");
    QDir().mkpath(hostPath(QStringLiteral("c/Brex/ordcartella")));

    // The ord* prefix matches regardless of case, and ".*" also accepts ORD5 and ordine, which
    // have no dot. The folder ordcartella is left out, and results come sorted without regard to
    // case.
    EXPECT_EQ(listFiles(QStringLiteral("C:\\brex\\"), QStringLiteral("ord*.*")),
              (QStringList{QStringLiteral("ord.001"), QStringLiteral("Ord2.txt"), QStringLiteral("ORD5"),
                           QStringLiteral("ordine")}));
    EXPECT_EQ(listFiles(QStringLiteral("C:\\Brex"), QStringLiteral("*.TXT")),
              (QStringList{QStringLiteral("abc.txt"), QStringLiteral("Ord2.txt")}));
    EXPECT_EQ(listFiles(QStringLiteral("C:\\Brex"), QStringLiteral("*.*")).size(), 6);
    // "?" stands for exactly one character, so of the names starting with "ord" only ORD5 fits.
    EXPECT_EQ(listFiles(QStringLiteral("C:\\Brex"), QStringLiteral("ord?")), QStringList{QStringLiteral("ORD5")});
    // "*." selects names without a dot: ORD5, ordine and xord.
    EXPECT_EQ(listFiles(QStringLiteral("C:\\Brex"), QStringLiteral("*.")),
              (QStringList{QStringLiteral("ORD5"), QStringLiteral("ordine"), QStringLiteral("xord")}));
    EXPECT_TRUE(listFiles(QStringLiteral("C:\\manca"), QStringLiteral("*.*")).isEmpty());
    EXPECT_EQ(listFolders(QStringLiteral("C:\\Brex"), QStringLiteral("ORD*")), QStringList{QStringLiteral("ordcartella")});

    // Removing matches regardless of case, a file that is already gone counts as removed, and a
    // folder is not removed.
    EXPECT_TRUE(removeFile(QStringLiteral("C:\\BREX\\ORD.001")));
    EXPECT_FALSE(exists(QStringLiteral("C:\\Brex\\ord.001")));
    EXPECT_TRUE(removeFile(QStringLiteral("C:\\Brex\\ord.001"))); // already gone
    EXPECT_FALSE(removeFile(QStringLiteral("C:\\Brex\\ordcartella")));
}

TEST_F(Paths, TheInstallFolderIsTheCurrentDirectory)
{
    // By default the install folder is C:\Brex\, and the current directory is its host folder.
    EXPECT_EQ(installFolder(), QStringLiteral("C:\\Brex\\"));
    EXPECT_EQ(QDir::currentPath(), QDir(hostPath(QStringLiteral("c/Brex"))).canonicalPath());

    QDir().mkpath(hostPath(QStringLiteral("c/Negozio")));
    writeHostFile(QStringLiteral("c/Negozio/dati.mdb"), "x");
    EXPECT_TRUE(setInstallFolder(QStringLiteral("\\negozio\\")));
    EXPECT_EQ(installFolder(), QStringLiteral("C:\\negozio\\"));
    EXPECT_EQ(installFolderHost(), hostPath(QStringLiteral("c/Negozio")));
    EXPECT_EQ(QDir::currentPath(), QDir(hostPath(QStringLiteral("c/Negozio"))).canonicalPath());
    EXPECT_EQ(bp::hostPath(QStringLiteral("dati.mdb")), hostPath(QStringLiteral("c/Negozio/dati.mdb")));
    // "C:dati.mdb" names the program drive without a folder and resolves in the install folder.
    // "D:dati.mdb" resolves to the root of d.
    EXPECT_EQ(bp::hostPath(QStringLiteral("C:dati.mdb")), hostPath(QStringLiteral("c/Negozio/dati.mdb")));
    EXPECT_EQ(bp::hostPath(QStringLiteral("D:dati.mdb")), drivesRoot() + QStringLiteral("/d/dati.mdb"));

    // A folder that does not exist is remembered but the current directory stays.
    EXPECT_FALSE(setInstallFolder(QStringLiteral("C:\\Assente\\")));
    EXPECT_EQ(QDir::currentPath(), QDir(hostPath(QStringLiteral("c/Negozio"))).canonicalPath());
    EXPECT_EQ(installFolder(), QStringLiteral("C:\\Assente\\"));

    // After the reset, the install folder is the root of the program drive.
    resetInstallFolder();
    EXPECT_EQ(installFolder(), QStringLiteral("C:\\"));
}

} // namespace
