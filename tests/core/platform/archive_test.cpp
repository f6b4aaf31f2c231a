// Extraction of zip and rar archives: everything lands inside the target folder, or not at all.

#include "core/platform/archive.h"
#include "core/platform/paths.h"
#include "support/fixture.h"
#include "support/zip_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <archive.h>
#include <archive_entry.h>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace brex::platform {
namespace {

// One member for writeZip to store. Only the fields its kind uses are read: data for a File,
// target for a Symlink, neither for a Folder.
struct ZipEntry {
    enum Kind { File, Folder, Symlink } kind;
    QString name;
    QByteArray data;   // file contents
    QString target;    // link target
};

// Writes a zip with libarchive's writer, so the test can hold members no archiver would normally make.
void writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    // The writer goes straight to the file at path. A failed ASSERT_EQ here returns from writeZip
    // alone, and the calling test goes on with whatever was written.
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const ZipEntry &e : entries) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        // Every member gets the same modification time, so a test can check that extraction keeps
        // the time recorded in the archive.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
        case ZipEntry::File:
            // A regular member must have its size set before archive_write_header. That size is
            // what the writer expects archive_write_data to supply next.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, e.data.size());
            break;
        case ZipEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        // A link has no data of its own. Its target travels in the header, and permissions 0777
        // are what a link normally carries.
        case ZipEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.target.toUtf8().constData());
            break;
        }
        // The member's name goes into the failure message, so a header the writer rejects, such as
        // an odd path, shows which member it was.
        ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.name.toStdString();
        // Only files have data to stream. Folders and links are complete once their header is
        // written.
        if (e.kind == ZipEntry::File)
            archive_write_data(a, e.data.constData(), static_cast<size_t>(e.data.size()));
        archive_entry_free(entry);
    }
    // Closing writes out the end of the archive before the handle is freed. A zip left unclosed
    // would lack its central directory.
    archive_write_close(a);
    archive_write_free(a);
}

// Gives an empty array for a missing or unreadable file. A comparison with expected non-empty
// contents then fails instead of stopping the test, though an empty file reads the same way.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below a folder, as paths relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    // Only entries that are not followable folders are added. An empty folder therefore never
    // shows up, and a link to a folder is listed like a file rather than walked into, so the walk
    // never leaves folder.
    QStringList result;
    const QDir root(folder);
    // A std::function rather than a bare lambda, so the walk can call itself. It captures result
    // and root by reference for every level.
    std::function<void(const QString &)> walk = [&](const QString &path) {
        // Hidden and System widen the listing, so dot-named staging files and special entries left
        // behind by an extraction are counted too.
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &info : entries) {
            if (info.isDir() && !info.isSymLink())
                walk(info.absoluteFilePath());
            else
                result << root.relativeFilePath(info.absoluteFilePath());
        }
    };
    walk(folder);
    // Sorting makes the result independent of the order the file system lists entries in. Tests
    // compare it against literal lists written in sorted order.
    result.sort();
    return result;
}

// Gives each test an empty target folder inside a work folder. Anything an extraction leaves
// beside the target, not only in it, can then be seen.
class ArchiveTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        // The target sits one level below work, so stray output next to it lands in work and can
        // be caught there.
        m_target = tempPath(QStringLiteral("work/target"));
        QDir().mkpath(m_target);
    }
    // BREX_FIXTURES_DIR is a string literal spliced into the path at compile time, so the fixtures
    // are read from where the build put them.
    QString fixture(const QString &name) const { return QStringLiteral(BREX_FIXTURES_DIR "/archive/") + name; }
    // The work folder holding the target alone, and the target one file of its own.
    void resetTargetHoldingOneFile()
    {
        // The whole work folder goes, not just the target. Leftovers from an earlier case, such as
        // a hidden file beside the target, cannot then leak into the next check.
        QDir(tempPath(QStringLiteral("work"))).removeRecursively();
        QDir().mkpath(m_target);
        QFile old(m_target + QStringLiteral("/vecchio.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchio");
    }
    // Nothing but that file below the work folder: no other file, hidden one or folder.
    bool targetHoldsTheOneFileAlone() const
    {
        // Two checks, because filesBelow does not list empty folders. The walk over work catches
        // any file, hidden or not, anywhere below it. The plain listing of the target catches an
        // empty folder left directly inside it.
        return filesBelow(tempPath(QStringLiteral("work"))) == QStringList{QStringLiteral("target/vecchio.txt")}
            && QDir(m_target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            == QStringList{QStringLiteral("vecchio.txt")};
    }
    // The archive refused with this message: nothing extracted, the target as it was.
    void expectRefused(const ExtractResult &r, const QString &error) const
    {
        // Expects a refusal with exactly this message and an empty extracted list. It then checks
        // the target still holds only the file resetTargetHoldingOneFile wrote, so the test must
        // call that first.
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, error);
        EXPECT_TRUE(r.extracted.isEmpty());
        // On failure, the message lists everything found below work, which shows what the refused
        // extraction left behind.
        EXPECT_TRUE(targetHoldsTheOneFileAlone()) << filesBelow(tempPath(QStringLiteral("work"))).join(u' ').toStdString();
    }

    // Set in SetUp to work/target under the test's temporary path, and recreated by the tests that
    // need it empty again.
    QString m_target;
};

// A file at the top, a stored folder, and files one and two levels down. The same archive is
// extracted with folders kept and with folders dropped.
TEST_F(ArchiveTest, ZipMembersLandWithOrWithoutTheirFolders)
{
    const QString zip = tempPath(QStringLiteral("acq_20231118.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("acq_var.txt"), "MDA riga\r\n", {}},
                   {ZipEntry::Folder, QStringLiteral("dati/"), {}, {}},
                   {ZipEntry::File, QStringLiteral("dati/ibbe.123456"), "C fattura\r\n", {}},
                   {ZipEntry::File, QStringLiteral("dati/vecchi/ibbe.000001"), "C vecchia\r\n", {}}});
    struct Case {
        bool flatten;
        QStringList files;
    };
    // With folders, each file keeps its path. Flattened, only the last part of each name is kept
    // and the sort puts ibbe.000001 before ibbe.123456. The stored folder member makes no file in
    // either list.
    for (const Case &c : {Case{false, {QStringLiteral("acq_var.txt"), QStringLiteral("dati/ibbe.123456"), QStringLiteral("dati/vecchi/ibbe.000001")}},
                          Case{true, {QStringLiteral("acq_var.txt"), QStringLiteral("ibbe.000001"), QStringLiteral("ibbe.123456")}}}) {
        SCOPED_TRACE(c.flatten ? "flatten" : "with folders");
        QDir(m_target).removeRecursively();
        QDir().mkpath(m_target);
        ExtractOptions options;
        options.flatten = c.flatten;
        const ExtractResult r = extractArchive(zip, m_target, options);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        // Three, not four: the folder member "dati/" does not count as extracted.
        EXPECT_EQ(r.extracted.size(), 3);
        EXPECT_TRUE(r.refused.isEmpty());
        EXPECT_EQ(filesBelow(m_target), c.files);
    }
    // After the loop the target holds the flattened case, which ran last, so the file sits
    // directly in it.
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/ibbe.123456")), QByteArray("C fattura\r\n"));
    // The time writeZip gave every member has to survive extraction.
    EXPECT_EQ(QFileInfo(m_target + QStringLiteral("/acq_var.txt")).lastModified().toSecsSinceEpoch(), 1700000000);
}

// Shows that a member filter matches names in any letter case, and that with overwrite off an
// existing file is kept and reported as skipped.
TEST_F(ArchiveTest, ChosenMembersAndTheOverwriteSwitch)
{
    const QString zip = tempPath(QStringLiteral("a.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("uno.txt"), "nuovo uno", {}},
                   {ZipEntry::File, QStringLiteral("sotto/due.TXT"), "nuovo due", {}},
                   {ZipEntry::File, QStringLiteral("tre.dat"), "nuovo tre", {}}});
    QFile old(m_target + QStringLiteral("/uno.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio uno");
    old.close();

    ExtractOptions keep;
    keep.flatten = true;
    keep.overwrite = false;
    // "*.txt" also picks "sotto/due.TXT", whose extension differs only in letter case, but leaves
    // out "tre.dat".
    keep.members = {QStringLiteral("*.txt")};
    ExtractResult r = extractArchive(zip, m_target, keep);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // skipped holds the full destination path of the kept file, not the member's name in the
    // archive.
    EXPECT_EQ(r.skipped, QStringList{m_target + QStringLiteral("/uno.txt")});
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/uno.txt")), QByteArray("vecchio uno"));
    // Flattened, due.TXT lands at the top under the member's own spelling, and tre.dat is not
    // there because the filter left it out.
    EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("due.TXT"), QStringLiteral("uno.txt")}));

    ExtractOptions replace;
    replace.flatten = true;
    // This filter names the member in other letters, and overwrite is left as ExtractOptions sets
    // it. The test expects the file replaced, so it relies on that default allowing overwrites.
    replace.members = {QStringLiteral("UNO.TXT")};
    r = extractArchive(zip, m_target, replace);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/uno.txt")), QByteArray("nuovo uno"));
}

// Files already in the target are lower case and the archive's members upper case. The test
// expects the existing spellings to stay, only their contents replaced, as a case-insensitive
// Windows disk would behave.
TEST_F(ArchiveTest, AMemberReplacesTheFileWhoseNameDiffersOnlyInLetterCase)
{
    // What is there: the database and the program under their own spellings, and a folder.
    for (const char *name : {"dati.mdb", "trasmissionebrex.exe", "Dati/listino.txt"}) {
        QDir().mkpath(QFileInfo(m_target + u'/' + QString::fromLatin1(name)).path());
        QFile f(m_target + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    const QString zip = tempPath(QStringLiteral("aggiorna.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("DATI.MDB"), "nuovo db", {}},
                   {ZipEntry::File, QStringLiteral("TrasmissioneBrex.exe"), "nuovo programma", {}},
                   {ZipEntry::File, QStringLiteral("DATI/LISTINO.TXT"), "nuovo listino", {}}});
    struct Case {
        const char *name;
        bool flatten;
        QStringList files;
    };
    // The cases share one target, and the flattened case runs on what the first left. Flattened,
    // "DATI/LISTINO.TXT" loses its folder and so meets no existing file at the top, becoming a new
    // LISTINO.TXT. The Dati/listino.txt it checks was already replaced by the first case.
    const Case cases[] = {
        {"with folders", false, {"Dati/listino.txt", "dati.mdb", "trasmissionebrex.exe"}},
        {"flattened", true, {"Dati/listino.txt", "LISTINO.TXT", "dati.mdb", "trasmissionebrex.exe"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExtractOptions options;
        options.flatten = c.flatten;
        const ExtractResult r = extractArchive(zip, m_target, options);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(filesBelow(m_target), c.files);
        EXPECT_EQ(bytesOf(m_target + QStringLiteral("/dati.mdb")), QByteArray("nuovo db"));
        EXPECT_EQ(bytesOf(m_target + QStringLiteral("/trasmissionebrex.exe")), QByteArray("nuovo programma"));
        EXPECT_EQ(bytesOf(m_target + QStringLiteral("/Dati/listino.txt")), QByteArray("nuovo listino"));
    }
}

// Each unsafe member comes first, ahead of a good one. Both are tried with folders kept and
// flattened, since flattening alone would drop the harmful path parts.
TEST_F(ArchiveTest, MembersThatCouldLeaveTheTargetAreRefused)
{
    struct Case {
        const char *why;
        ZipEntry entry;
    };
    // Backslash and drive-letter names are ordinary characters on Linux, yet they are still
    // expected to be refused as if read on Windows.
    const Case cases[] = {
        {"parent folder", {ZipEntry::File, QStringLiteral("../fuori.txt"), "x", {}}},
        {"deeper parent folder", {ZipEntry::File, QStringLiteral("a/../../fuori.txt"), "x", {}}},
        {"backslash parent folder", {ZipEntry::File, QStringLiteral("..\\fuori.txt"), "x", {}}},
        {"absolute name", {ZipEntry::File, QStringLiteral("/tmp/assoluto.txt"), "x", {}}},
        {"drive letter", {ZipEntry::File, QStringLiteral("C:\\disco.txt"), "x", {}}},
        {"symbolic link", {ZipEntry::Symlink, QStringLiteral("collegamento"), {}, QStringLiteral("/etc/passwd")}},
    };
    for (const Case &c : cases) {
        for (const bool flatten : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (flatten ? ", flatten" : ""));
            // Work is cleared each time, so a file written beside the target by a previous case
            // cannot hide or fake a result.
            QDir(tempPath(QStringLiteral("work"))).removeRecursively();
            QDir().mkpath(m_target);
            const QString zip = tempPath(QStringLiteral("cattivo.zip"));
            writeZip(zip, {c.entry, {ZipEntry::File, QStringLiteral("buono.txt"), "buono", {}}});
            ExtractOptions options;
            options.flatten = flatten;
            const ExtractResult r = extractArchive(zip, m_target, options);
            EXPECT_FALSE(r.ok);
            // Only the unsafe member is listed as refused. The good member is neither refused nor
            // extracted.
            EXPECT_EQ(r.refused.size(), 1);
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("Elemento dell'archivio rifiutato: "))) << r.error.toStdString();
            // A refused archive leaves nothing extracted, not even its good member, and nothing anywhere else.
            EXPECT_TRUE(r.extracted.isEmpty());
            EXPECT_TRUE(filesBelow(tempPath(QStringLiteral("work"))).isEmpty());
            // This looks at the real /tmp, since an absolute member name could have been written
            // there instead of in the target.
            EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/assoluto.txt")));
        }
    }
}

// Each case puts a good member first and a name the disk cannot take second, so the test shows
// that even the earlier good member is not written.
TEST_F(ArchiveTest, NamesTooLongForTheDiskRefuseTheArchiveAtOnce)
{
    // 10,000 folders deep: 20 KB of path, five times what Linux makes (PATH_MAX), in a zip of a few KB.
    const QString deep = QStringLiteral("a/").repeated(10000);
    struct Case {
        const char *what;
        ZipEntry entry;
        bool flatten;
        bool refused;
    };
    // Lengths against the 255-byte name limit: 252 letters plus ".txt" make 256; 130 times "è" is
    // 130 letters but 260 bytes in UTF-8. Flattened, the deep file keeps only "f.txt" and so
    // lands.
    const Case cases[] = {
        {"a file deeper than a path may be", {ZipEntry::File, deep + QStringLiteral("f.txt"), "x", {}}, false, true},
        {"a folder deeper than a path may be", {ZipEntry::Folder, deep, {}, {}}, false, true},
        {"a name longer than a name may be", {ZipEntry::File, QString(252, u'n') + QStringLiteral(".txt"), "x", {}}, false, true},
        {"a name of accented letters, longer in bytes than in letters",
         {ZipEntry::File, QString(130, u'\u00e8'), "x", {}}, false, true},
        // Written first under a hidden name, a dot before it and ".XXXXXX" after: 258 bytes.
        {"a name the disk cannot stage under its hidden name", {ZipEntry::File, QString(250, u'n'), "x", {}}, false, true},
        {"the deep file flattened into the target", {ZipEntry::File, deep + QStringLiteral("f.txt"), "x", {}}, true, false},
    };
    // The two-second bound checks that a 20,000-character name is turned down quickly rather than
    // after work in proportion to its depth.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        resetTargetHoldingOneFile();
        const QString zip = tempPath(QStringLiteral("profondo.zip"));
        writeZip(zip, {{ZipEntry::File, QStringLiteral("buono.txt"), "buono", {}}, c.entry});
        ExtractOptions options;
        options.flatten = c.flatten;
        QElapsedTimer timer;
        timer.start();
        const ExtractResult r = extractArchive(zip, m_target, options);
        EXPECT_LT(timer.elapsed(), 2000);
        if (!c.refused) {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("buono.txt"), QStringLiteral("f.txt"), QStringLiteral("vecchio.txt")}));
            continue;
        }
        EXPECT_FALSE(r.ok);
        // The member's name, shortened, and the archive's.
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Impossibile estrarre %1: il nome dell'elemento ").arg(zip)))
            << r.error.toStdString();
        EXPECT_TRUE(r.error.endsWith(QStringLiteral(" è troppo lungo per il disco. Nessun file è stato estratto.")))
            << r.error.toStdString();
        // The message stays under 400 characters although a member's name may be 20,000 long, so
        // the name must appear shortened.
        EXPECT_LT(r.error.size(), 400);
        EXPECT_TRUE(r.extracted.isEmpty());
        // Names too long for the disk are reported in error, not listed in refused, unlike members
        // that would leave the target.
        EXPECT_TRUE(r.refused.isEmpty());
        EXPECT_TRUE(targetHoldsTheOneFileAlone()) << filesBelow(tempPath(QStringLiteral("work"))).join(u' ').toStdString();
    }
}

// Members as deep as a path may be, each under a folder of its own: their folders are counted before anything is
// written in time and memory in proportion to their names' length, not to the square of their depth, so an archive
// the disk cannot hold is refused at once.
TEST_F(ArchiveTest, DeepMembersAreCountedInProportionToTheirLength)
{
    // Each name is "bNNNN/" plus 1,900 "a/" plus "f.txt": 3,811 characters and 1,901 folders, none
    // shared between members. That makes 60 × 1,901 = 114,060 folders. Walking every prefix of
    // every path anew would take about 60 × 1,901² / 2, some 108 million steps.
    QList<ZipEntry> entries;
    for (int i = 0; i < 60; ++i)
        entries.append({ZipEntry::File,
                        QStringLiteral("b%1/").arg(i, 4, 10, QLatin1Char('0')) + QStringLiteral("a/").repeated(1900)
                            + QStringLiteral("f.txt"),
                        "x",
                        {}});
    resetTargetHoldingOneFile();
    const QString zip = tempPath(QStringLiteral("profondi.zip"));
    writeZip(zip, entries);
    // Only 1 MB beyond the margin is free, in 4,096-byte blocks, and the two file counts are zero.
    // The refusal must come from counting space.
    setDiskSpaceForTests([](const QString &) { return DiskSpace{kFreeSpaceMargin + 1024 * 1024, 4096, 0, 0}; });
    QElapsedTimer timer;
    timer.start();
    const ExtractResult r = extractArchive(zip, m_target, ExtractOptions());
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Spazio insufficiente sul disco per estrarre %1: ").arg(zip)))
        << r.error.toStdString();
    EXPECT_TRUE(targetHoldsTheOneFileAlone());
}

// Each case is checked before anything is written. The expected message names the clashing path as
// the later member spells it.
TEST_F(ArchiveTest, AFileAndAFolderOfTheSameNameRefuseTheArchiveBeforeAnythingIsWritten)
{
    struct Case {
        const char *what;
        QList<ZipEntry> entries;
        QString clash; // as the later member spells it; empty: extracted
        bool flatten = false;
    };
    // In the fifth case the folder comes first, so the clash is named by the file's spelling.
    // Flattened, "A.TXT/b.txt" becomes plain b.txt and no folder is made, so both members land
    // beside the existing file.
    const Case cases[] = {
        {"a file, then a folder of its name",
         {{ZipEntry::File, QStringLiteral("a.txt"), "file", {}}, {ZipEntry::File, QStringLiteral("a.txt/b.txt"), "b", {}}},
         QStringLiteral("a.txt")},
        {"a file, then a folder of its name in other letters",
         {{ZipEntry::File, QStringLiteral("a.txt"), "file", {}}, {ZipEntry::File, QStringLiteral("A.TXT/b.txt"), "b", {}}},
         QStringLiteral("A.TXT")},
        {"a file in a folder, then a folder of its name deeper down",
         {{ZipEntry::File, QStringLiteral("dati/a.txt"), "file", {}},
          {ZipEntry::File, QStringLiteral("Dati/A.txt/sotto/b.txt"), "b", {}}},
         QStringLiteral("Dati/A.txt")},
        {"a file, then a stored folder of its name",
         {{ZipEntry::File, QStringLiteral("a.txt"), "file", {}}, {ZipEntry::Folder, QStringLiteral("A.TXT/"), {}, {}}},
         QStringLiteral("A.TXT")},
        {"a folder, then a file of its name",
         {{ZipEntry::File, QStringLiteral("A.TXT/b.txt"), "b", {}}, {ZipEntry::File, QStringLiteral("a.txt"), "file", {}}},
         QStringLiteral("a.txt")},
        {"flattened, no folder is made",
         {{ZipEntry::File, QStringLiteral("a.txt"), "file", {}}, {ZipEntry::File, QStringLiteral("A.TXT/b.txt"), "b", {}}},
         QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        resetTargetHoldingOneFile();
        const QString zip = tempPath(QStringLiteral("doppio.zip"));
        writeZip(zip, c.entries);
        ExtractOptions options;
        options.flatten = c.flatten;
        const ExtractResult r = extractArchive(zip, m_target, options);
        if (c.clash.isEmpty()) {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("vecchio.txt")}));
            continue;
        }
        expectRefused(r, QStringLiteral("Impossibile estrarre %1: nell'archivio %2 è sia un file sia una cartella. "
                                        "Nessun file è stato estratto.")
                             .arg(zip, c.clash));
    }
}

// The target's subfolder "sotto" is a link to a folder outside the target. A member under it must
// be refused, not written through the link.
TEST_F(ArchiveTest, AFolderOfTheTargetThatLinksElsewhereIsNotFollowed)
{
    const QString outside = tempPath(QStringLiteral("altrove"));
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, m_target + QStringLiteral("/sotto")));
    const QString zip = tempPath(QStringLiteral("a.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("sotto/file.txt"), "dentro?", {}}});
    const ExtractResult r = extractArchive(zip, m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.refused, QStringList{QStringLiteral("sotto/file.txt")});
    // The outside folder must stay empty, which shows that nothing went through the link.
    EXPECT_TRUE(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Here the link is the destination file itself. The test expects it replaced by a regular file
// while the file it pointed to keeps its old contents.
TEST_F(ArchiveTest, AFileOfTheTargetThatLinksElsewhereIsReplacedNotWrittenThrough)
{
    const QString outside = tempPath(QStringLiteral("altrove.txt"));
    QFile victim(outside);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("da non toccare");
    victim.close();
    const QString destination = m_target + QStringLiteral("/uno.txt");
    ASSERT_TRUE(QFile::link(outside, destination));
    const QString zip = tempPath(QStringLiteral("a.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("uno.txt"), "dall'archivio", {}}});

    const ExtractResult r = extractArchive(zip, m_target);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(bytesOf(outside), QByteArray("da non toccare"));
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_EQ(bytesOf(destination), QByteArray("dall'archivio"));
}

// The same rar fixture is read flattened and with folders. The unsafe fixture is then expected to
// have exactly four members refused and to leave nothing anywhere below work.
TEST_F(ArchiveTest, RarArchivesAreReadAsWellAndUnsafeMembersRefused)
{
    ExtractOptions flat;
    flat.flatten = true;
    ExtractResult r = extractArchive(fixture(QStringLiteral("brex.rar")), m_target, flat);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("brex.ini"), QStringLiteral("leggimi.txt")}));
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/leggimi.txt")), QByteArray("Aggiornamento di prova\r\n"));

    QDir(m_target).removeRecursively();
    QDir().mkpath(m_target);
    r = extractArchive(fixture(QStringLiteral("brex.rar")), m_target);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("leggimi.txt"), QStringLiteral("programmi/brex.ini")}));
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/programmi/brex.ini")), QByteArray("[brex]\r\nversione=5.0.1\r\n"));

    // Work, not just the target, is cleared, so anything an unsafe member wrote beside the target
    // would show up in the check below.
    QDir(tempPath(QStringLiteral("work"))).removeRecursively();
    QDir().mkpath(m_target);
    r = extractArchive(fixture(QStringLiteral("unsafe.rar")), m_target, flat);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.refused.size(), 4);
    EXPECT_TRUE(filesBelow(tempPath(QStringLiteral("work"))).isEmpty());
}

// Accented names must come out with the same letters, both from a rar fixture and from a zip whose
// names writeZip stored as UTF-8.
TEST_F(ArchiveTest, AccentedNamesKeepTheirLetters)
{
    ExtractResult r = extractArchive(fixture(QStringLiteral("nomi.rar")), m_target);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("città/più.txt"), QStringLiteral("perché.txt")}));

    QDir(m_target).removeRecursively();
    QDir().mkpath(m_target);
    const QString zip = tempPath(QStringLiteral("nomi.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("già fatto.txt"), "x", {}}});
    r = extractArchive(zip, m_target);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(filesBelow(m_target), QStringList{QStringLiteral("già fatto.txt")});
}

// Three failures: a truncated archive, an archive that is not there, and a destination folder that
// does not exist. Each must give ok false and a message.
TEST_F(ArchiveTest, ADamagedOrMissingArchiveIsReportedAndLeavesNoHalfFile)
{
    QByteArray rar = bytesOf(fixture(QStringLiteral("brex.rar")));
    ASSERT_FALSE(rar.isEmpty());
    // Cut inside the data of the first member.
    const QString cut = tempPath(QStringLiteral("tagliato.rar"));
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The archive is cut five bytes into the first place the first member's text appears in its
    // raw bytes.
    f.write(rar.left(rar.indexOf("Aggiornamento") + 5));
    f.close();
    ExtractResult r = extractArchive(cut, m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // Nothing, not even a partly written file, may stay in the target after the cut archive fails.
    EXPECT_TRUE(filesBelow(m_target).isEmpty());

    r = extractArchive(tempPath(QStringLiteral("manca.zip")), m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Impossibile aprire l'archivio"))) << r.error.toStdString();

    r = extractArchive(fixture(QStringLiteral("brex.rar")), tempPath(QStringLiteral("nessuna/cartella")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cartella di destinazione inesistente")));
}

// A small whole member comes first, then the price list under each kind of damage. A bad later
// member must also keep the earlier, sound one from being written.
TEST_F(ArchiveTest, AMemberWhoseDataFailTheirChecksumOrRecordedSizesRefusesTheArchive)
{
    // A price list of 400 lines, after a small member that is whole: nothing is extracted of a damaged archive.
    QByteArray listino;
    // For i = 7 the line is "00007;ARTICOLO DI PROVA 49;7,07\r\n".
    for (int i = 0; i < 400; ++i)
        listino += QStringLiteral("%1;ARTICOLO DI PROVA %2;%3,%4\r\n")
                       .arg(i, 5, 10, QLatin1Char('0'))
                       .arg(i * 7)
                       .arg(i % 50)
                       .arg(i % 100, 2, 10, QLatin1Char('0'))
                       .toLatin1();
    const qint64 size = listino.size();
    const QString name = QStringLiteral("listino.txt");
    const QString checksum = QStringLiteral("il codice di controllo non corrisponde");
    const QString sizes = QStringLiteral("la dimensione non corrisponde a quella registrata nell'archivio");
    struct Case {
        const char *what;
        test::DeclaredMember member;
        bool changed; // bit 4 of the middle byte of the member's data changed
        QString cause; // empty: extracted
    };
    // Going by the case names, a DeclaredMember here holds a name, its data, the size its headers
    // declare, whether it is stored rather than deflated, and a size the central directory alone
    // declares.
    const Case cases[] = {
        {"stored, whole", {name, listino, size, true}, false, QString()},
        {"stored, a byte of its data changed", {name, listino, size, true}, true, checksum},
        {"deflated, whole", {name, listino, size}, false, QString()},
        // The stream still inflates to as many bytes, some of them others.
        {"deflated, a bit of its data changed", {name, listino, size}, true, checksum},
        {"deflated, its headers saying 5,000 of its bytes", {name, listino, 5000}, false, sizes},
        {"stored, its headers saying 5,000 of its bytes", {name, listino, 5000, true}, false, sizes},
        // libarchive warns of the header, and goes by the local one, which the data bear out.
        {"the central directory alone saying 5,000 bytes", {name, listino, size, false, 5000}, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        resetTargetHoldingOneFile();
        const QString zip = tempPath(QStringLiteral("acq_0009.zip"));
        test::writeZipDeclaring(zip, {{QStringLiteral("acq_var.txt"), "MDA riga\r\n", 10}, c.member});
        if (c.changed) {
            // Changes one bit in the middle of the member's packed data, keeping its length, so
            // the recorded sizes still match and only the checksum can show the damage.
            QByteArray bytes = bytesOf(zip);
            // The member's local header: 30 bytes, the packed size at 18, then the name and the data.
            const qsizetype header = bytes.indexOf(name.toLatin1()) - 30;
            ASSERT_GT(header, 0);
            const qsizetype packed = qFromLittleEndian<quint32>(bytes.constData() + header + 18);
            // For a stored member, packed is the plain data length. The byte halfway through has
            // bit 4 (0x10) flipped.
            bytes[header + 30 + name.size() + packed / 2] ^= 0x10;
            QFile f(zip);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const ExtractResult r = extractArchive(zip, m_target);
        if (c.cause.isEmpty()) {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("acq_var.txt"), name, QStringLiteral("vecchio.txt")}));
            EXPECT_EQ(bytesOf(m_target + u'/' + name), listino);
            continue;
        }
        // Every damaged case must give the same message, differing only in its cause, and leave
        // the target as it was.
        expectRefused(r, QStringLiteral("il file listino.txt è danneggiato (%1). Nessun file è stato estratto.").arg(c.cause));
    }
}

// A later member fails after earlier ones have been written. The test expects everything undone:
// no new folders, the replaced file back as it was, and no staging file left.
TEST_F(ArchiveTest, AFailureWhileWritingLeavesTheTargetAsItWas)
{
    // The third member meets a folder of its name: the first two were written already.
    const QString target = hostPath(QStringLiteral("c/Brex"));
    writeHostFile(QStringLiteral("c/Brex/uno.txt"), "vecchio uno");
    QDir().mkpath(target + QStringLiteral("/blocco"));
    const QString zip = tempPath(QStringLiteral("a.zip"));
    // The first member makes two new folders, the second replaces uno.txt under another spelling,
    // and the third meets the existing folder "blocco".
    writeZip(zip, {{ZipEntry::File, QStringLiteral("nuove/sotto/a.txt"), "nuovo a", {}},
                   {ZipEntry::File, QStringLiteral("UNO.TXT"), "nuovo uno", {}},
                   {ZipEntry::File, QStringLiteral("blocco"), "x", {}}});
    const QStringList before = filesBelow(target);
    const ExtractResult r = extractArchive(zip, target);
    EXPECT_FALSE(r.ok);
    // The message names the destination by its Windows form, C:\Brex\blocco, not by the host path.
    EXPECT_EQ(r.error, QStringLiteral("Impossibile scrivere C:\\Brex\\blocco: esiste una cartella con questo nome"));
    EXPECT_TRUE(r.extracted.isEmpty());
    EXPECT_EQ(filesBelow(target), before); // no half-written hidden file either
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/uno.txt")), QByteArray("vecchio uno"));
    // filesBelow would not show an empty folder left behind, so this checks directly that the new
    // folder "nuove" is gone.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/nuove")));
}

TEST_F(ArchiveTest, AWriteRefusedByTheSystemNamesTheFileByItsWindowsPathInItalian)
{
    // The process may not write files beyond 64 KB: the kernel refuses the write (EFBIG), as a full disk
    // would (ENOSPC), without filling one.
    const QString target = hostPath(QStringLiteral("c/Brex"));
    const QString zip = tempPath(QStringLiteral("a.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("L0009.txt"), QByteArray(256 * 1024, 'x'), {}}});
    // The original limit is saved so it can be put back right after the extraction.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring it
    // turns the overflow into a failed write with EFBIG, which extractArchive must report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 64 KB is a quarter of the 256 KB member, so the write fails partway through.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExtractResult r = extractArchive(zip, target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Impossibile scrivere C:\\Brex\\L0009.txt: file troppo grande"));
    EXPECT_TRUE(filesBelow(target).isEmpty());
}

TEST_F(ArchiveTest, MembersThatWouldNotFitTheFreeSpaceAreRefusedBeforeTheDiskFills)
{
    constexpr qint64 MB = 1024 * 1024;
    const QString target = hostPath(QStringLiteral("c/Brex"));
    writeHostFile(QStringLiteral("c/Brex/L0009.txt"), "listino precedente");
    QStringList probed;
    qint64 free = 0;
    setFreeDiskSpaceForTests([&](const QString &folder) {
        probed << folder;
        return free;
    });
    // Both archives sit inside the target itself, so the snapshot of the target taken before each
    // case includes them.
    const QString honest = hostPath(QStringLiteral("c/Brex/acq_0009.zip"));
    test::writeZip(honest, {{QStringLiteral("acq_var.txt"), "MDA\r\n"}, {QStringLiteral("L0009.txt"), QByteArray(2 * MB, 'x')}});
    // 4 MB of zeros in a few KB, declared as 1,000 bytes.
    const QString liar = hostPath(QStringLiteral("c/Brex/acq_0010.zip"));
    test::writeZipDeclaring(liar, QStringLiteral("L0009.txt"), QByteArray(4 * MB, '\0'), 1000);
    ASSERT_LT(QFileInfo(liar).size(), 64 * 1024);
    struct Case {
        const char *what;
        QString archive;
        qint64 free;
        QString error; // empty: extracted
    };
    // Honest archive: about 2 MB declared. With 17 MB free only 1 MB is left above the margin,
    // which is refused; 19 MB leaves 3 MB, which fits. Liar: 4 MB held against 1,000 bytes
    // declared. With 18 MB free only 2 MB is left, so the overflow is caught while writing; with
    // 21 MB the 4 MB are written and the size check fails.
    const Case cases[] = {
        {"the declared sizes do not fit beside the margin", honest, 17 * MB,
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\acq_0009.zip: i file occupano 2,0 MB, "
                        "liberi 17,0 MB (ne restano liberi almeno 16,0 MB). Nessun file è stato estratto.")},
        {"the declared sizes fit", honest, 19 * MB, QString()},
        {"a member holds more than it declares", liar, 18 * MB,
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\acq_0010.zip: il file "
                        "C:\\Brex\\L0009.txt è più grande di quanto l'archivio dichiara e non entra nello spazio "
                        "libero. Nessun file è stato estratto.")},
        // libarchive finds its data of another size than recorded once it has read them all.
        {"a member holding more than it declares that fits is damaged", liar, 21 * MB,
         QStringLiteral("il file L0009.txt è danneggiato (la dimensione non corrisponde a quella registrata "
                        "nell'archivio). Nessun file è stato estratto.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file that each archive's L0009.txt would replace is restored, and acq_var.txt is
        // removed, so every case starts from the same target.
        writeHostFile(QStringLiteral("c/Brex/L0009.txt"), "listino precedente");
        QFile::remove(target + QStringLiteral("/acq_var.txt"));
        const QStringList before = filesBelow(target);
        free = c.free;
        probed.clear();
        const ExtractResult r = extractArchive(c.archive, target);
        // The free space is asked for exactly once per extraction, and only for the target.
        EXPECT_EQ(probed, QStringList{target});
        EXPECT_EQ(r.error, c.error);
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(filesBelow(target), before);
            EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/L0009.txt")), QByteArray("listino precedente"));
            continue;
        }
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(QFileInfo(target + QStringLiteral("/L0009.txt")).size(), 2 * MB);
    }
}

TEST_F(ArchiveTest, EachFolderOfTheTargetIsReadOnceHoweverManyMembersLandThere)
{
    // 50 members in the target, 50 in a folder already there under another letter case, 50 in folders the
    // archive makes: matching letter case reads the folders there once, and the folders made not at all.
    QList<ZipEntry> entries;
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("m%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        // Each number gives three members with the same file name, at the top, under "DATI/", and
        // under "nuova/Sotto/". Flattened, the three collapse onto one file.
        entries << ZipEntry{ZipEntry::File, name, "x", {}} << ZipEntry{ZipEntry::File, QStringLiteral("DATI/") + name, "x", {}}
                << ZipEntry{ZipEntry::File, QStringLiteral("nuova/Sotto/") + name, "x", {}};
    }
    entries << ZipEntry{ZipEntry::File, QStringLiteral("DATI/LISTINO.TXT"), "nuovo", {}};
    const QString zip = tempPath(QStringLiteral("molti.zip"));
    writeZip(zip, entries);
    QStringList reads;
    setFolderReadsForTests([&](const QString &folder) { reads << folder; });
    struct Case {
        const char *what;
        bool flatten;
        QStringList reads;
        QString listino; // the file the member DATI/LISTINO.TXT landed in
        qsizetype files;
    };
    // With folders: 150 members, plus Dati/listino.txt replaced under its old spelling, make 151
    // files, and only the target and its existing Dati are read. Flattened: 50 names, plus a new
    // top-level LISTINO.TXT, plus the untouched Dati/listino.txt, make 52.
    const Case cases[] = {
        {"with folders", false, {m_target, m_target + QStringLiteral("/Dati")}, QStringLiteral("Dati/listino.txt"), 151},
        {"flattened", true, {m_target}, QStringLiteral("LISTINO.TXT"), 52},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_target).removeRecursively();
        QDir().mkpath(m_target + QStringLiteral("/Dati"));
        QFile old(m_target + QStringLiteral("/Dati/listino.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchio");
        old.close();
        reads.clear();
        ExtractOptions options;
        options.flatten = c.flatten;
        const ExtractResult r = extractArchive(zip, m_target, options);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        reads.sort();
        EXPECT_EQ(reads, c.reads) << reads.size() << " folder reads";
        EXPECT_EQ(filesBelow(m_target).size(), c.files);
        EXPECT_EQ(bytesOf(m_target + u'/' + c.listino), QByteArray("nuovo"));
    }
}

// Space is counted in whole blocks per member, and the number of files to create is checked
// against what the disk can still make. A margin of each is kept back.
TEST_F(ArchiveTest, EachMemberTakesWholeBlocksOfTheDiskAndAFileOfItsOwn)
{
    constexpr qint64 MB = 1024 * 1024;
    const QString target = hostPath(QStringLiteral("c/Brex/piccoli"));
    QDir().mkpath(target);
    writeHostFile(QStringLiteral("c/Brex/piccoli/m0000.txt"), "precedente");
    // 300 files of 10 bytes: 3,000 bytes, but 300 blocks of the disk and 300 files.
    QList<QPair<QString, QByteArray>> small;
    for (int i = 0; i < 300; ++i)
        small << qMakePair(QStringLiteral("m%1.txt").arg(i, 4, 10, QLatin1Char('0')), QByteArray("0123456789"));
    const QString smallZip = hostPath(QStringLiteral("c/Brex/piccoli.zip"));
    test::writeZip(smallZip, small);
    // 99 files of 4,097 bytes that declare them, two blocks each, then one that declares one block of 4,096 bytes
    // and holds a byte more, so that it takes two as well.
    QList<test::DeclaredMember> longer;
    for (int i = 0; i < 100; ++i)
        longer << test::DeclaredMember{QStringLiteral("m%1.txt").arg(i, 4, 10, QLatin1Char('0')), QByteArray(4097, 'x'),
                                       i < 99 ? 4097 : 4096};
    const QString longerZip = hostPath(QStringLiteral("c/Brex/bugiardo.zip"));
    test::writeZipDeclaring(longerZip, longer);

    // As this test uses it, DiskSpace holds free bytes, block size, then two file counts, with the
    // last one checked against kFreeFilesMargin. Zeros in both counts mean a disk that does not
    // count its files.
    DiskSpace disk;
    setDiskSpaceForTests([&](const QString &) { return disk; });
    struct Case {
        const char *what;
        QString archive;
        DiskSpace disk;
        QString error;       // empty: extracted
        QStringList members = {}; // empty: every member
    };
    // With 4,096-byte blocks, 300 small files take 1,228,800 bytes (1.2 MB), over the 1 MB left; 2
    // MB fits. With 65,536-byte blocks they take 19,660,800 bytes (18.8 MB), over 2 MB. With 299
    // files above the file margin, 300 is one too many; 300 fits.
    const Case cases[] = {
        {"the blocks do not fit beside the margin", smallZip, {kFreeSpaceMargin + 1 * MB, 4096, 0, 0},
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\piccoli.zip: i file occupano 1,2 MB, "
                        "liberi 17,0 MB (ne restano liberi almeno 16,0 MB). Nessun file è stato estratto.")},
        {"the blocks fit, on a disk that does not count its files", smallZip, {kFreeSpaceMargin + 2 * MB, 4096, 0, 0},
         QString()},
        {"larger blocks", smallZip, {kFreeSpaceMargin + 2 * MB, 65536, 0, 0},
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\piccoli.zip: i file occupano 18,8 MB, "
                        "liberi 18,0 MB (ne restano liberi almeno 16,0 MB). Nessun file è stato estratto.")},
        {"more files than the disk may still make", smallZip,
         {kFreeSpaceMargin + 2 * MB, 4096, 1000000, kFreeFilesMargin + 299},
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\piccoli.zip: i file e le cartelle da "
                        "creare sono 300, il disco ne può creare ancora 1299 (ne restano almeno 1000 per il "
                        "programma). Nessun file è stato estratto.")},
        {"as many files as the disk may still make", smallZip,
         {kFreeSpaceMargin + 2 * MB, 4096, 1000000, kFreeFilesMargin + 300}, QString()},
        // 199 blocks declared fit in 199, but written the files take 200: the last finds no block left.
        {"the files written take more blocks than declared", longerZip, {kFreeSpaceMargin + 199 * 4096, 4096, 0, 0},
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\bugiardo.zip: il file "
                        "C:\\Brex\\piccoli\\m0099.txt è più grande di quanto l'archivio dichiara e non entra nello "
                        "spazio libero. Nessun file è stato estratto.")},
        // Written in full, the last file is found of another size than recorded.
        {"the files written take the blocks left, the last of another size", longerZip, {kFreeSpaceMargin + 200 * 4096, 4096, 0, 0},
         QStringLiteral("il file m0099.txt è danneggiato (la dimensione non corrisponde a quella registrata "
                        "nell'archivio). Nessun file è stato estratto.")},
        // No member matches: nothing is made, so neither a full disk nor one out of files refuses it.
        {"nothing to extract on a disk with neither blocks nor files to spare", smallZip, {0, 4096, 1000000, 500},
         QString(), {QStringLiteral("*.mdb")}},
    };
    // The target is recreated with m0000.txt each time. That file is still counted among the 300
    // to create, although it is only replaced.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(target).removeRecursively();
        writeHostFile(QStringLiteral("c/Brex/piccoli/m0000.txt"), "precedente");
        disk = c.disk;
        ExtractOptions options;
        options.members = c.members;
        const ExtractResult r = extractArchive(c.archive, target, options);
        EXPECT_EQ(r.error, c.error);
        // A refusal, and a filter matching nothing, share these checks: nothing extracted and the
        // old file untouched. Only the refusal has ok false.
        if (!c.error.isEmpty() || !c.members.isEmpty()) {
            EXPECT_EQ(r.ok, c.error.isEmpty());
            EXPECT_TRUE(r.extracted.isEmpty());
            EXPECT_EQ(filesBelow(target), QStringList{QStringLiteral("m0000.txt")});
            EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/piccoli/m0000.txt")), QByteArray("precedente"));
            continue;
        }
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(filesBelow(target).size(), 300);
    }
}

// Member names that differ only in letter case land in one file under the first member's spelling.
// A second member either overwrites it or is skipped, by the overwrite switch.
TEST_F(ArchiveTest, MembersWhoseNamesDifferOnlyInLetterCaseMakeOneFileAsOnWindows)
{
    const QString zip = tempPath(QStringLiteral("gemelli.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("L0001.txt"), "primo", {}},
                   {ZipEntry::File, QStringLiteral("l0001.TXT"), "secondo", {}},
                   {ZipEntry::File, QStringLiteral("Sotto/L0002.txt"), "primo", {}},
                   {ZipEntry::File, QStringLiteral("SOTTO/l0002.TXT"), "secondo", {}}});
    struct Case {
        const char *what;
        bool flatten;
        bool overwrite;
        QStringList files;
        QByteArray data;     // in each file
        qsizetype skipped;
    };
    // Keeping, the second member of each pair is skipped, two in all, and each file keeps "primo".
    // Flattened, "Sotto/L0002.txt" becomes L0002.txt.
    const Case cases[] = {
        {"overwriting, with folders", false, true, {"L0001.txt", "Sotto/L0002.txt"}, "secondo", 0},
        {"keeping, with folders", false, false, {"L0001.txt", "Sotto/L0002.txt"}, "primo", 2},
        {"overwriting, flattened", true, true, {"L0001.txt", "L0002.txt"}, "secondo", 0},
        {"keeping, flattened", true, false, {"L0001.txt", "L0002.txt"}, "primo", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_target).removeRecursively();
        QDir().mkpath(m_target);
        ExtractOptions options;
        options.flatten = c.flatten;
        options.overwrite = c.overwrite;
        const ExtractResult r = extractArchive(zip, m_target, options);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(filesBelow(m_target), c.files);
        for (const QString &file : c.files)
            EXPECT_EQ(bytesOf(m_target + u'/' + file), c.data) << file.toStdString();
        EXPECT_EQ(r.skipped.size(), c.skipped);
        for (const QString &skipped : r.skipped)
            EXPECT_TRUE(c.files.contains(QDir(m_target).relativeFilePath(skipped))) << skipped.toStdString();
    }
}

// Declared sizes whose sum passes the largest qint64 must still be refused for space, not wrapped
// round to a small figure that fits.
TEST_F(ArchiveTest, DeclaredSizesBeyondAnyDiskAreRefusedBeforeAnythingIsWritten)
{
    // zip64 headers declare what no disk holds; their sum would wrap round past the largest 64-bit figure.
    constexpr qint64 MB = 1024 * 1024;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const QString target = hostPath(QStringLiteral("c/Brex"));
    writeHostFile(QStringLiteral("c/Brex/m1.txt"), "precedente");
    setFreeDiskSpaceForTests([](const QString &) { return kFreeSpaceMargin + 100 * MB; });
    struct Case {
        const char *what;
        QList<test::DeclaredMember> members;
    };
    // Three times 2^62 is about 1.38 × 10^19, beyond 2^63 − 1 (about 9.22 × 10^18). The largest
    // value plus 10 bytes passes it too.
    const Case cases[] = {
        {"three members of 2^62 bytes",
         {{QStringLiteral("m1.txt"), "x", qint64(1) << 62},
          {QStringLiteral("m2.txt"), "x", qint64(1) << 62},
          {QStringLiteral("m3.txt"), "x", qint64(1) << 62}}},
        {"the largest size and a small member",
         {{QStringLiteral("m1.txt"), "x", most}, {QStringLiteral("m2.txt"), "0123456789", 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = tempPath(QStringLiteral("enorme.zip"));
        test::writeZipDeclaring(zip, c.members);
        // The archive itself stays tiny, so the refusal can only come from the sizes its headers
        // declare.
        ASSERT_LT(QFileInfo(zip).size(), 4096);
        const ExtractResult r = extractArchive(zip, target);
        EXPECT_FALSE(r.ok);
        // 8,796,093,022,208 MB is 2^63 bytes divided by 2^20, so the message reports the total as
        // more than any 64-bit figure. The 116.0 MB is the 100 MB plus the 16 MB margin.
        EXPECT_EQ(r.error, QStringLiteral("Spazio insufficiente sul disco per estrarre %1: i file occupano oltre "
                                          "8796093022208,0 MB, liberi 116,0 MB (ne restano liberi almeno 16,0 MB). "
                                          "Nessun file è stato estratto.")
                               .arg(zip));
        EXPECT_TRUE(r.extracted.isEmpty());
        EXPECT_EQ(filesBelow(target), QStringList{QStringLiteral("m1.txt")});
        EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/m1.txt")), QByteArray("precedente"));
    }
}

} // namespace
} // namespace brex::platform
