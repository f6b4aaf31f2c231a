#include "core/platform/archive.h"
#include "core/platform/paths.h"
#include "core/platform/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace brex::platform {

namespace {

std::function<DiskSpace(const QString &)> &diskSpaceProbe()
{
    static std::function<DiskSpace(const QString &)> probe;
    return probe;
}

constexpr qint64 kMost = std::numeric_limits<qint64>::max();

// Sums and multiples of sizes an archive declares stop at the largest figure instead of wrapping round to a
// small one.
qint64 addSaturated(qint64 a, qint64 b)
{
    return a > kMost - b ? kMost : a + b;
}

qint64 timesSaturated(qint64 a, qint64 times)
{
    return times != 0 && a > kMost / times ? kMost : a * times;
}

// Room a file of `bytes` takes on a disk of blocks of `block` bytes: whole blocks, at least one.
qint64 blocksTaken(qint64 bytes, qint64 block)
{
    const qint64 blocks = std::max<qint64>(bytes / block + (bytes % block != 0 ? 1 : 0), 1);
    return blocks > kMost / block ? kMost : blocks * block;
}

// A file is written first beside its place under a hidden name: a dot before its name and ".XXXXXX" after.
constexpr qsizetype kStagedNameExtra = 8;

// True when the disk can make `parts` below a root of `rootBytes` bytes (the last part a file when isFile,
// counted under its hidden name): no part beyond NAME_MAX bytes, the path within PATH_MAX with its closing
// zero. It stops at the limit, so a name of any depth costs at most a path's length.
bool fitsPathLimits(qsizetype rootBytes, const QStringList &parts, bool isFile)
{
    qsizetype bytes = rootBytes;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qsizetype name = QFile::encodeName(parts.at(i)).size() + (isFile && i == parts.size() - 1 ? kStagedNameExtra : 0);
        bytes += 1 + name;
        if (name > NAME_MAX || bytes >= PATH_MAX)
            return false;
    }
    return true;
}

// A stored name short enough for a message: its start and end when long.
QString shortened(const QString &stored)
{
    constexpr qsizetype kHead = 60;
    constexpr qsizetype kTail = 40;
    if (stored.size() <= kHead + kTail + 1)
        return stored;
    const qsizetype head = stored.at(kHead - 1).isHighSurrogate() ? kHead - 1 : kHead;
    const qsizetype tail = stored.at(stored.size() - kTail).isLowSurrogate() ? kTail - 1 : kTail;
    return stored.left(head) + QChar(0x2026) + stored.right(tail);
}

// A member whose data the archive library warns about while reading them: they fail the checksum or the sizes
// the archive records for them ("ZIP bad CRC: …", "ZIP uncompressed data is wrong size …"), so the archive
// is damaged. The text names the member alone: every caller names the archive before it ("L'archivio … non si
// può estrarre: ", brexbat's "Estrazione da …"), so that it is named once.
QString damagedText(const QString &stored, const QString &library)
{
    QString cause;
    if (library.contains(QLatin1String("CRC")))
        cause = QStringLiteral(" (il codice di controllo non corrisponde)");
    else if (library.contains(QLatin1String("wrong size")))
        cause = QStringLiteral(" (la dimensione non corrisponde a quella registrata nell'archivio)");
    return QStringLiteral("il file %1 è danneggiato%2. Nessun file è stato estratto.").arg(shortened(stored), cause);
}

struct ReaderDeleter {
    void operator()(struct archive *a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

Reader openReader(const QString &archivePath, QString *error)
{
    Reader reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_filter_all(reader.get());
    // Names stored by Windows archivers without a Unicode mark are in the OEM code page (850 in Italy).
    archive_read_set_options(reader.get(), "zip:hdrcharset=CP850,rar:hdrcharset=CP850");
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK) {
        *error = QStringLiteral("Impossibile aprire l'archivio %1: %2")
                     .arg(shownPath(archivePath), QString::fromLocal8Bit(archive_error_string(reader.get())));
        return nullptr;
    }
    return reader;
}

bool matchesAny(const QString &path, const QStringList &patterns)
{
    if (patterns.isEmpty())
        return true;
    const QString base = path.section(QLatin1Char('/'), -1);
    for (const QString &pattern : patterns) {
        QString p = pattern;
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString rx = QRegularExpression::wildcardToRegularExpression(p);
        const QRegularExpression re(rx, QRegularExpression::CaseInsensitiveOption);
        if (re.match(path).hasMatch() || re.match(base).hasMatch())
            return true;
    }
    return false;
}

// Splits a stored name into its parts; false when the name could leave the target folder (absolute, a
// drive, a ".." part) or holds control characters.
bool safeParts(const QString &stored, QStringList &parts)
{
    parts.clear();
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return false;
        for (QChar c : part)
            if (c.unicode() < 0x20)
                return false;
        parts << part;
    }
    return true;
}

// True when path (which exists) lies inside root once links are resolved.
bool staysInside(const QString &path, const QString &canonicalRoot)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/')));
}

QString entryName(struct archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return QString();
}

// What the member is: refused (could leave the target or is no plain file or folder), a folder, or a file.
enum class Kind { Refused, Folder, File };

Kind kindOf(struct archive_entry *entry, const QString &stored, QStringList &parts)
{
    const mode_t type = archive_entry_filetype(entry);
    const bool safe = safeParts(stored, parts);
    const bool isLink = archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK;
    if (!safe || isLink || (type != AE_IFREG && type != AE_IFDIR) || (type == AE_IFREG && parts.isEmpty()))
        return Kind::Refused;
    return type == AE_IFDIR ? Kind::Folder : Kind::File;
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 MB = 1024 * 1024;
    bytes = std::max<qint64>(bytes, 0);
    const qint64 tenths = bytes / MB * 10 + (bytes % MB * 10 + MB / 2) / MB;
    return QStringLiteral("%1,%2 MB").arg(tenths / 10).arg(tenths % 10);
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One extraction: every member is first written beside its destination under a hidden name, and only when
// the whole archive has been read and written are those files renamed into place. Any refusal or failure
// removes what was written and the folders made, so the target is left as it was.
class Extraction {
public:
    Extraction(const QString &archivePath, const QString &root, const ExtractOptions &options, ExtractResult &result)
        : m_archive(archivePath), m_root(root), m_canonicalRoot(QFileInfo(root).canonicalFilePath()),
          m_options(options), m_result(result)
    {
    }
    ~Extraction() { undo(); }

    bool check();
    bool write();
    void commit();

private:
    struct Staged {
        QString temporary;
        QString destination;
        qint64 mtime = -1;
    };

    bool fail(const QString &text)
    {
        if (m_result.error.isEmpty())
            m_result.error = text;
        return false;
    }
    FolderEntries &entriesOf(const QString &folder);
    bool makeFolders(QStringList &parts);
    bool take(qint64 &taken, qint64 bytes);
    bool writeMember(struct archive *reader, struct archive_entry *entry, const QString &stored, QStringList parts);
    void undo();

    QString m_archive;
    QString m_root;
    QString m_canonicalRoot;
    const ExtractOptions &m_options;
    ExtractResult &m_result;
    qint64 m_room = 0;     // bytes that may still be taken on the disk
    qint64 m_block = 1;    // the disk's block: the least a file or folder takes
    QStringList m_folders; // made here, in order
    QList<Staged> m_staged;
    QSet<QString> m_destinations;
    // The names of each folder written into, by its host path: read from the disk once, then kept up to date
    // with the members staged and the folders made there.
    QHash<QString, FolderEntries> m_entries;
};

// Reads every header once before anything is written: a member that could leave the target refuses the
// whole archive, and the room the members declare must fit the disk's free space with the margin: each file
// its size in whole blocks, at least one, and each folder to make one block. Where the disk counts its files,
// the files and folders to make must also leave kFreeFilesMargin of them free. A member whose path the disk
// cannot make (beyond PATH_MAX or NAME_MAX) refuses it as well, and so does a name that is both a file and a
// folder of the archive, letter case ignored. An archive with nothing to make needs neither room nor files.
bool Extraction::check()
{
    QString error;
    Reader reader = openReader(m_archive, &error);
    if (!reader)
        return fail(error);
    const DiskSpace space = diskSpace(m_root);
    m_block = std::max<qint64>(space.blockSize, 1);
    qint64 declared = 0;
    qint64 files = 0;
    // The folders below the target and the files made with their folders, letter case ignored, as a tree: each
    // is its parent's number and its own folded name, so a path is counted in time and memory in proportion to
    // its length, however deep it goes. The target is folder 0.
    using Node = QPair<qsizetype, QString>;
    QHash<Node, qsizetype> folders;
    QSet<Node> fileNames;
    // One name cannot be both a file and a folder: the file's rename at the end would fail over the folder.
    const auto bothText = [&](const QString &path) {
        return QStringLiteral("Impossibile estrarre %1: nell'archivio %2 è sia un file sia una cartella. Nessun file "
                              "è stato estratto.")
            .arg(shownPath(m_archive), path);
    };
    // The number of the folder of the first `depth` parts; -1 when one of the folders is a file of the archive.
    const auto countFolders = [&](const QStringList &parts, qsizetype depth) -> qsizetype {
        qsizetype folder = 0;
        for (qsizetype i = 0; i < depth; ++i) {
            const Node key(folder, parts.at(i).toCaseFolded());
            if (fileNames.contains(key)) {
                fail(bothText(parts.mid(0, i + 1).join(QLatin1Char('/'))));
                return -1;
            }
            auto it = folders.constFind(key);
            if (it == folders.cend())
                it = folders.insert(key, folders.size() + 1);
            folder = *it;
        }
        return folder;
    };
    // A path the disk cannot make is refused before its folders are counted.
    const qsizetype rootBytes = QFile::encodeName(m_root).size();
    const auto tooLong = [&](const QString &stored) {
        return QStringLiteral("Impossibile estrarre %1: il nome dell'elemento %2 è troppo lungo per il disco. Nessun "
                              "file è stato estratto.")
            .arg(shownPath(m_archive), shortened(stored));
    };
    struct archive_entry *entry = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(reader.get(), &entry);
        if (rc == ARCHIVE_EOF)
            break;
        if (rc < ARCHIVE_WARN)
            return fail(QStringLiteral("Archivio danneggiato %1: %2")
                            .arg(shownPath(m_archive), QString::fromLocal8Bit(archive_error_string(reader.get()))));
        const QString stored = entryName(entry);
        QStringList parts;
        const Kind kind = kindOf(entry, stored, parts);
        if (kind == Kind::Refused) {
            m_result.refused << stored;
            fail(QStringLiteral("Elemento dell'archivio rifiutato: %1").arg(stored));
        } else if (kind == Kind::Folder) {
            if (!m_options.flatten && m_options.members.isEmpty()) {
                if (!fitsPathLimits(rootBytes, parts, false))
                    return fail(tooLong(stored));
                if (countFolders(parts, parts.size()) < 0)
                    return false;
            }
        } else if (matchesAny(parts.join(QLatin1Char('/')), m_options.members)) {
            if (!fitsPathLimits(rootBytes, m_options.flatten ? parts.mid(parts.size() - 1) : parts, true))
                return fail(tooLong(stored));
            const qint64 size = archive_entry_size_is_set(entry) ? std::max<la_int64_t>(archive_entry_size(entry), 0) : 0;
            declared = addSaturated(declared, blocksTaken(size, m_block));
            ++files;
            if (!m_options.flatten) {
                const qsizetype folder = countFolders(parts, parts.size() - 1);
                if (folder < 0)
                    return false;
                const Node key(folder, parts.last().toCaseFolded());
                if (folders.contains(key))
                    return fail(bothText(parts.join(QLatin1Char('/'))));
                fileNames.insert(key);
            }
        }
        archive_read_data_skip(reader.get());
    }
    if (!m_result.refused.isEmpty())
        return false;
    declared = addSaturated(declared, timesSaturated(blocksTaken(0, m_block), folders.size()));
    files += folders.size();
    m_room = space.freeBytes - kFreeSpaceMargin;
    const QString what = QStringLiteral("estrarre ") + shownPath(m_archive);
    if (files > 0 && declared > m_room)
        return fail(noRoomText(what, declared, space.freeBytes) + QStringLiteral(" Nessun file è stato estratto."));
    if (files > 0 && space.files > 0 && files > space.freeFiles - kFreeFilesMargin)
        return fail(QStringLiteral("Spazio insufficiente sul disco per %1: i file e le cartelle da creare sono %2, il "
                                   "disco ne può creare ancora %3 (ne restano almeno %4 per il programma). Nessun "
                                   "file è stato estratto.")
                        .arg(what)
                        .arg(files)
                        .arg(std::max<qint64>(space.freeFiles, 0))
                        .arg(kFreeFilesMargin));
    return true;
}

FolderEntries &Extraction::entriesOf(const QString &folder)
{
    auto it = m_entries.find(folder);
    if (it == m_entries.end())
        it = m_entries.insert(folder, FolderEntries(folder));
    return *it;
}

// Takes from the room what a file of `bytes` takes on the disk, beyond the `taken` it took already.
bool Extraction::take(qint64 &taken, qint64 bytes)
{
    const qint64 more = blocksTaken(bytes, m_block) - taken;
    if (more > m_room)
        return false;
    m_room -= more;
    taken += more;
    return true;
}

// Creates the folders of parts below the target one by one (mode 0700), refusing to pass through a link.
bool Extraction::makeFolders(QStringList &parts)
{
    QString path = m_root;
    for (QString &part : parts) {
        // A folder that exists, or was made for an earlier member, under another letter case is that folder,
        // as on Windows.
        FolderEntries &names = entriesOf(path);
        part = names.entryName(part);
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // A file of this archive waits there under its hidden name.
        if (info.isSymLink() || m_destinations.contains(path))
            return false;
        if (!info.exists()) {
            if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
                return false;
            m_folders << path;
            m_room -= m_block;
            names.add(part);
            m_entries.insert(path, FolderEntries()); // made empty: nothing to read
        } else if (!info.isDir()) {
            return false;
        }
    }
    return staysInside(path, m_canonicalRoot);
}

bool Extraction::write()
{
    QString error;
    Reader reader = openReader(m_archive, &error);
    if (!reader)
        return fail(error);
    struct archive_entry *entry = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(reader.get(), &entry);
        if (rc == ARCHIVE_EOF)
            return true;
        if (rc < ARCHIVE_WARN)
            return fail(QStringLiteral("Archivio danneggiato %1: %2")
                            .arg(shownPath(m_archive), QString::fromLocal8Bit(archive_error_string(reader.get()))));
        const QString stored = entryName(entry);
        QStringList parts;
        const Kind kind = kindOf(entry, stored, parts);
        if (kind == Kind::Refused) { // the archive changed since it was checked
            m_result.refused << stored;
            return fail(QStringLiteral("Elemento dell'archivio rifiutato: %1").arg(stored));
        }
        if (kind == Kind::Folder) {
            // "./" and the like name the target folder itself.
            if (!parts.isEmpty() && !m_options.flatten && m_options.members.isEmpty() && !makeFolders(parts))
                return fail(QStringLiteral("Impossibile creare la cartella %1").arg(shownPath(m_root + u'/' + parts.join(u'/'))));
            archive_read_data_skip(reader.get());
            continue;
        }
        if (!matchesAny(parts.join(QLatin1Char('/')), m_options.members)) {
            archive_read_data_skip(reader.get());
            continue;
        }
        if (!writeMember(reader.get(), entry, stored, parts))
            return false;
    }
}

bool Extraction::writeMember(struct archive *reader, struct archive_entry *entry, const QString &stored, QStringList parts)
{
    QString fileName = parts.takeLast();
    if (m_options.flatten)
        parts.clear();
    if (!makeFolders(parts)) {
        m_result.refused << stored;
        return fail(QStringLiteral("Impossibile creare la cartella per %1").arg(stored));
    }
    const QString folder = m_root + (parts.isEmpty() ? QString() : QLatin1Char('/') + parts.join(QLatin1Char('/')));
    // A member replaces the file whose name differs only in letter case (DATI.MDB over dati.mdb), as the
    // Windows archivers did; otherwise the program would go on reading the old file. So does it an earlier
    // member's (L0001.txt, then l0001.TXT): Windows makes one file of them.
    fileName = entriesOf(folder).entryName(fileName);
    const QString destination = folder + QLatin1Char('/') + fileName;
    const QFileInfo existing(destination);
    if (existing.isDir() && !existing.isSymLink())
        return fail(QStringLiteral("Impossibile scrivere %1: %2").arg(shownPath(destination), writeFailure(EISDIR)));
    if (!m_options.overwrite && (existing.exists() || existing.isSymLink() || m_destinations.contains(destination))) {
        m_result.skipped << destination;
        archive_read_data_skip(reader);
        return true;
    }

    // The hidden name keeps the half-written file out of every listing; the rename at the end replaces a
    // link standing at the destination instead of writing through it.
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.") + fileName + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("Impossibile scrivere %1: %2").arg(shownPath(destination), writeFailure(errno)));
    Staged staged{QFile::decodeName(pattern), destination,
                  archive_entry_mtime_is_set(entry) ? qint64(archive_entry_mtime(entry)) : -1};
    m_staged << staged;
    entriesOf(folder).add(fileName);
    ::fchmod(fd, 0644);

    // The declared sizes fitted, but a member may hold more than it declares: it stops before the disk would
    // be filled.
    const auto tooBig = [&] {
        return fail(QStringLiteral("Spazio insufficiente sul disco per estrarre %1: il file %2 è più grande di quanto "
                                   "l'archivio dichiara e non entra nello spazio libero. Nessun file è stato estratto.")
                        .arg(shownPath(m_archive), shownPath(destination)));
    };
    qint64 taken = 0; // room this file takes: its blocks written so far, at least one
    bool good = take(taken, 0) || tooBig();
    const void *buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    qint64 written = 0;
    while (good) {
        const int r = archive_read_data_block(reader, &buffer, &size, &offset);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN) {
            good = fail(QStringLiteral("Errore nell'estrarre %1: %2")
                            .arg(stored, QString::fromLocal8Bit(archive_error_string(reader))));
            break;
        }
        // Sparse members come with gaps; the file is filled with zeros up to the block.
        const qint64 gap = std::max<qint64>(offset - written, 0);
        const qint64 more = addSaturated(gap, static_cast<qint64>(size));
        if (!take(taken, addSaturated(written, more))) {
            good = tooBig();
            break;
        }
        // A warning here is no header's: the data read fail their checksum or recorded sizes. The block that
        // comes with it (counted against the room like any other) is not written, and the whole archive is
        // refused.
        if (r == ARCHIVE_WARN) {
            good = fail(damagedText(stored, QString::fromLocal8Bit(archive_error_string(reader))));
            break;
        }
        if (gap > 0) {
            const QByteArray zeros(static_cast<qsizetype>(gap), '\0');
            good = writeAll(fd, zeros.constData(), static_cast<size_t>(zeros.size()));
        }
        if (good)
            good = writeAll(fd, static_cast<const char *>(buffer), size);
        if (!good) {
            fail(QStringLiteral("Impossibile scrivere %1: %2").arg(shownPath(destination), writeFailure(errno)));
            break;
        }
        written += more;
    }
    if (good && ::fsync(fd) != 0)
        good = fail(QStringLiteral("Impossibile scrivere %1: %2").arg(shownPath(destination), writeFailure(errno)));
    if (::close(fd) != 0 && good)
        good = fail(QStringLiteral("Impossibile scrivere %1: %2").arg(shownPath(destination), writeFailure(errno)));
    m_destinations.insert(destination);
    return good;
}

// Every member written: each takes its place, in archive order (a later member of the same name wins).
void Extraction::commit()
{
    while (!m_staged.isEmpty()) {
        const Staged s = m_staged.takeFirst();
        const QByteArray temporary = QFile::encodeName(s.temporary);
        if (s.mtime >= 0) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(s.mtime), 0}};
            ::utimensat(AT_FDCWD, temporary.constData(), times, 0);
        }
        if (::rename(temporary.constData(), QFile::encodeName(s.destination).constData()) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            fail(QStringLiteral("Impossibile scrivere %1: %2").arg(shownPath(s.destination), writeFailure(error)));
            continue;
        }
        m_result.extracted << s.destination;
    }
    m_folders.clear();
}

void Extraction::undo()
{
    for (const Staged &s : std::as_const(m_staged))
        ::unlink(QFile::encodeName(s.temporary).constData());
    m_staged.clear();
    for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());
    m_folders.clear();
}

} // namespace

DiskSpace diskSpace(const QString &hostFolder)
{
    if (diskSpaceProbe())
        return diskSpaceProbe()(hostFolder);
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(hostFolder).constData(), &info) != 0)
        return {};
    const qint64 block = static_cast<qint64>(info.f_frsize != 0 ? info.f_frsize : info.f_bsize);
    return {static_cast<qint64>(info.f_bavail) * block, block, static_cast<qint64>(info.f_files),
            static_cast<qint64>(info.f_favail)};
}

qint64 freeDiskSpace(const QString &hostFolder)
{
    return diskSpace(hostFolder).freeBytes;
}

QString noRoomText(const QString &what, qint64 bytes, qint64 free)
{
    const QString size = (bytes == kMost ? QStringLiteral("oltre ") : QString()) + sizeText(bytes);
    return QStringLiteral("Spazio insufficiente sul disco per %1: i file occupano %2, liberi %3 (ne restano liberi "
                          "almeno %4).")
        .arg(what, size, sizeText(free), sizeText(kFreeSpaceMargin));
}

void setDiskSpaceForTests(std::function<DiskSpace(const QString &)> probe)
{
    diskSpaceProbe() = std::move(probe);
}

void setFreeDiskSpaceForTests(std::function<qint64(const QString &)> probe)
{
    if (!probe) {
        setDiskSpaceForTests({});
        return;
    }
    setDiskSpaceForTests([probe = std::move(probe)](const QString &hostFolder) {
        return DiskSpace{probe(hostFolder), 4096, 0, 0};
    });
}

ExtractResult extractArchive(const QString &archivePath, const QString &targetFolder, const ExtractOptions &options)
{
    ExtractResult result;
    const QFileInfo targetInfo(targetFolder);
    if (!targetInfo.isDir()) {
        result.error = QStringLiteral("Cartella di destinazione inesistente: %1").arg(shownPath(targetFolder));
        return result;
    }
    Extraction extraction(archivePath, targetInfo.absoluteFilePath(), options, result);
    if (extraction.check() && extraction.write())
        extraction.commit();
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace brex::platform
