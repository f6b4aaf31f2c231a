// Extraction of zip and rar archives: everything lands inside the target folder, or not at all.

#include "core/platform/archive.h"
#include "core/platform/paths.h"
#include "support/fixture.h"
#include "support/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace brex::platform {
namespace {

struct ZipEntry {
    enum Kind { File, Folder, Symlink } kind;
    QString name;
    QByteArray data;   // file contents
    QString target;    // link target
};

// Writes a zip with libarchive's writer, so the test can hold members no archiver would normally make.
void writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const ZipEntry &e : entries) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
        case ZipEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, e.data.size());
            break;
        case ZipEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case ZipEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.target.toUtf8().constData());
            break;
        }
        ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.name.toStdString();
        if (e.kind == ZipEntry::File)
            archive_write_data(a, e.data.constData(), static_cast<size_t>(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below a folder, as paths relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList result;
    const QDir root(folder);
    std::function<void(const QString &)> walk = [&](const QString &path) {
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &info : entries) {
            if (info.isDir() && !info.isSymLink())
                walk(info.absoluteFilePath());
            else
                result << root.relativeFilePath(info.absoluteFilePath());
        }
    };
    walk(folder);
    result.sort();
    return result;
}

class ArchiveTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        m_target = tempPath(QStringLiteral("work/target"));
        QDir().mkpath(m_target);
    }
    QString fixture(const QString &name) const { return QStringLiteral(BREX_FIXTURES_DIR "/archive/") + name; }

    QString m_target;
};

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
    for (const Case &c : {Case{false, {QStringLiteral("acq_var.txt"), QStringLiteral("dati/ibbe.123456"), QStringLiteral("dati/vecchi/ibbe.000001")}},
                          Case{true, {QStringLiteral("acq_var.txt"), QStringLiteral("ibbe.000001"), QStringLiteral("ibbe.123456")}}}) {
        SCOPED_TRACE(c.flatten ? "flatten" : "with folders");
        QDir(m_target).removeRecursively();
        QDir().mkpath(m_target);
        ExtractOptions options;
        options.flatten = c.flatten;
        const ExtractResult r = extractArchive(zip, m_target, options);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.extracted.size(), 3);
        EXPECT_TRUE(r.refused.isEmpty());
        EXPECT_EQ(filesBelow(m_target), c.files);
    }
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/ibbe.123456")), QByteArray("C fattura\r\n"));
    EXPECT_EQ(QFileInfo(m_target + QStringLiteral("/acq_var.txt")).lastModified().toSecsSinceEpoch(), 1700000000);
}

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
    keep.members = {QStringLiteral("*.txt")};
    ExtractResult r = extractArchive(zip, m_target, keep);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.skipped, QStringList{m_target + QStringLiteral("/uno.txt")});
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/uno.txt")), QByteArray("vecchio uno"));
    EXPECT_EQ(filesBelow(m_target), (QStringList{QStringLiteral("due.TXT"), QStringLiteral("uno.txt")}));

    ExtractOptions replace;
    replace.flatten = true;
    replace.members = {QStringLiteral("UNO.TXT")};
    r = extractArchive(zip, m_target, replace);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(bytesOf(m_target + QStringLiteral("/uno.txt")), QByteArray("nuovo uno"));
}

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

TEST_F(ArchiveTest, MembersThatCouldLeaveTheTargetAreRefused)
{
    struct Case {
        const char *why;
        ZipEntry entry;
    };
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
            QDir(tempPath(QStringLiteral("work"))).removeRecursively();
            QDir().mkpath(m_target);
            const QString zip = tempPath(QStringLiteral("cattivo.zip"));
            writeZip(zip, {c.entry, {ZipEntry::File, QStringLiteral("buono.txt"), "buono", {}}});
            ExtractOptions options;
            options.flatten = flatten;
            const ExtractResult r = extractArchive(zip, m_target, options);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.refused.size(), 1);
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("Elemento dell'archivio rifiutato: "))) << r.error.toStdString();
            // A refused archive leaves nothing extracted, not even its good member, and nothing anywhere else.
            EXPECT_TRUE(r.extracted.isEmpty());
            EXPECT_TRUE(filesBelow(tempPath(QStringLiteral("work"))).isEmpty());
            EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/assoluto.txt")));
        }
    }
}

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
    EXPECT_TRUE(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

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

    QDir(tempPath(QStringLiteral("work"))).removeRecursively();
    QDir().mkpath(m_target);
    r = extractArchive(fixture(QStringLiteral("unsafe.rar")), m_target, flat);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.refused.size(), 4);
    EXPECT_TRUE(filesBelow(tempPath(QStringLiteral("work"))).isEmpty());
}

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

TEST_F(ArchiveTest, ADamagedOrMissingArchiveIsReportedAndLeavesNoHalfFile)
{
    QByteArray rar = bytesOf(fixture(QStringLiteral("brex.rar")));
    ASSERT_FALSE(rar.isEmpty());
    // Cut inside the data of the first member.
    const QString cut = tempPath(QStringLiteral("tagliato.rar"));
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rar.left(rar.indexOf("Aggiornamento") + 5));
    f.close();
    ExtractResult r = extractArchive(cut, m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(filesBelow(m_target).isEmpty());

    r = extractArchive(tempPath(QStringLiteral("manca.zip")), m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Impossibile aprire l'archivio"))) << r.error.toStdString();

    r = extractArchive(fixture(QStringLiteral("brex.rar")), tempPath(QStringLiteral("nessuna/cartella")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cartella di destinazione inesistente")));
}

TEST_F(ArchiveTest, AFailureWhileWritingLeavesTheTargetAsItWas)
{
    // The third member meets a folder of its name: the first two were written already.
    const QString target = hostPath(QStringLiteral("c/Brex"));
    writeHostFile(QStringLiteral("c/Brex/uno.txt"), "vecchio uno");
    QDir().mkpath(target + QStringLiteral("/blocco"));
    const QString zip = tempPath(QStringLiteral("a.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("nuove/sotto/a.txt"), "nuovo a", {}},
                   {ZipEntry::File, QStringLiteral("UNO.TXT"), "nuovo uno", {}},
                   {ZipEntry::File, QStringLiteral("blocco"), "x", {}}});
    const QStringList before = filesBelow(target);
    const ExtractResult r = extractArchive(zip, target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Impossibile scrivere C:\\Brex\\blocco: esiste una cartella con questo nome"));
    EXPECT_TRUE(r.extracted.isEmpty());
    EXPECT_EQ(filesBelow(target), before); // no half-written hidden file either
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/uno.txt")), QByteArray("vecchio uno"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/nuove")));
}

TEST_F(ArchiveTest, AWriteRefusedByTheSystemNamesTheFileByItsWindowsPathInItalian)
{
    // The process may not write files beyond 64 KB: the kernel refuses the write (EFBIG), as a full disk
    // would (ENOSPC), without filling one.
    const QString target = hostPath(QStringLiteral("c/Brex"));
    const QString zip = tempPath(QStringLiteral("a.zip"));
    writeZip(zip, {{ZipEntry::File, QStringLiteral("L0009.txt"), QByteArray(256 * 1024, 'x'), {}}});
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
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
    const Case cases[] = {
        {"the declared sizes do not fit beside the margin", honest, 17 * MB,
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\acq_0009.zip: i file occupano 2,0 MB, "
                        "liberi 17,0 MB (ne restano liberi almeno 16,0 MB). Nessun file è stato estratto.")},
        {"the declared sizes fit", honest, 19 * MB, QString()},
        {"a member holds more than it declares", liar, 18 * MB,
         QStringLiteral("Spazio insufficiente sul disco per estrarre C:\\Brex\\acq_0010.zip: il file "
                        "C:\\Brex\\L0009.txt è più grande di quanto l'archivio dichiara e non entra nello spazio "
                        "libero. Nessun file è stato estratto.")},
        {"a member holding more than it declares that still fits", liar, 21 * MB, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeHostFile(QStringLiteral("c/Brex/L0009.txt"), "listino precedente");
        QFile::remove(target + QStringLiteral("/acq_var.txt"));
        const QStringList before = filesBelow(target);
        free = c.free;
        probed.clear();
        const ExtractResult r = extractArchive(c.archive, target);
        EXPECT_EQ(probed, QStringList{target});
        EXPECT_EQ(r.error, c.error);
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(filesBelow(target), before);
            EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/L0009.txt")), QByteArray("listino precedente"));
            continue;
        }
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(QFileInfo(target + QStringLiteral("/L0009.txt")).size(), c.archive == honest ? 2 * MB : 4 * MB);
    }
}

} // namespace
} // namespace brex::platform
