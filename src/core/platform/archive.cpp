#include "core/platform/archive.h"
#include "core/platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <sys/stat.h>

namespace brex::platform {

namespace {

struct ReaderDeleter {
    void operator()(struct archive *a) const { archive_read_free(a); }
};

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

// Creates the folders of parts below root one by one (mode 0700), refusing to pass through a link.
bool makeFolders(const QString &root, QStringList &parts, const QString &canonicalRoot)
{
    QString path = root;
    for (QString &part : parts) {
        // A folder that exists under another letter case is that folder, as on Windows.
        part = entryName(path, part);
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink())
            return false;
        if (!info.exists()) {
            if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
                return false;
        } else if (!info.isDir()) {
            return false;
        }
    }
    return staysInside(path, canonicalRoot);
}

QString entryName(struct archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return QString();
}

} // namespace

ExtractResult extractArchive(const QString &archivePath, const QString &targetFolder, const ExtractOptions &options)
{
    ExtractResult result;
    auto problem = [&result](const QString &text) {
        if (result.error.isEmpty())
            result.error = text;
    };

    const QFileInfo targetInfo(targetFolder);
    if (!targetInfo.isDir()) {
        result.error = QStringLiteral("Cartella di destinazione inesistente: %1").arg(targetFolder);
        return result;
    }
    const QString root = targetInfo.absoluteFilePath();
    const QString canonicalRoot = targetInfo.canonicalFilePath();

    std::unique_ptr<struct archive, ReaderDeleter> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_filter_all(reader.get());
    // Names stored by Windows archivers without a Unicode mark are in the OEM code page (850 in Italy).
    archive_read_set_options(reader.get(), "zip:hdrcharset=CP850,rar:hdrcharset=CP850");
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK) {
        result.error = QStringLiteral("Impossibile aprire l'archivio %1: %2")
                           .arg(archivePath, QString::fromLocal8Bit(archive_error_string(reader.get())));
        return result;
    }

    struct archive_entry *entry = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(reader.get(), &entry);
        if (rc == ARCHIVE_EOF)
            break;
        if (rc < ARCHIVE_WARN) {
            problem(QStringLiteral("Archivio danneggiato %1: %2")
                        .arg(archivePath, QString::fromLocal8Bit(archive_error_string(reader.get()))));
            break;
        }
        const QString stored = entryName(entry);
        const mode_t type = archive_entry_filetype(entry);
        QStringList parts;
        const bool safe = safeParts(stored, parts);
        const bool isLink = archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK;
        if (!safe || isLink || (type != AE_IFREG && type != AE_IFDIR) || (type == AE_IFREG && parts.isEmpty())) {
            result.refused << stored;
            problem(QStringLiteral("Elemento dell'archivio rifiutato: %1").arg(stored));
            archive_read_data_skip(reader.get());
            continue;
        }
        const QString storedPath = parts.join(QLatin1Char('/'));
        if (type == AE_IFDIR) {
            // "./" and the like name the target folder itself.
            if (!parts.isEmpty() && !options.flatten && options.members.isEmpty() && !makeFolders(root, parts, canonicalRoot))
                problem(QStringLiteral("Impossibile creare la cartella %1").arg(storedPath));
            archive_read_data_skip(reader.get());
            continue;
        }
        if (!matchesAny(storedPath, options.members)) {
            archive_read_data_skip(reader.get());
            continue;
        }
        QString fileName = parts.takeLast();
        if (options.flatten)
            parts.clear();
        if (!makeFolders(root, parts, canonicalRoot)) {
            result.refused << stored;
            problem(QStringLiteral("Impossibile creare la cartella per %1").arg(stored));
            archive_read_data_skip(reader.get());
            continue;
        }
        const QString folder = root + (parts.isEmpty() ? QString() : QLatin1Char('/') + parts.join(QLatin1Char('/')));
        // A member replaces the file whose name differs only in letter case (DATI.MDB over dati.mdb), as the
        // Windows archivers did; otherwise the program would go on reading the old file.
        fileName = entryName(folder, fileName);
        const QString destination = folder + QLatin1Char('/') + fileName;
        const QFileInfo existing(destination);
        if (existing.isDir() && !existing.isSymLink()) {
            problem(QStringLiteral("Impossibile scrivere %1: esiste una cartella con questo nome").arg(destination));
            archive_read_data_skip(reader.get());
            continue;
        }
        if ((existing.exists() || existing.isSymLink()) && !options.overwrite) {
            result.skipped << destination;
            archive_read_data_skip(reader.get());
            continue;
        }
        // A link standing at the destination is replaced, not followed: QSaveFile would write through it to
        // wherever it points, outside the target folder.
        if (existing.isSymLink() && !QFile::remove(destination)) {
            problem(QStringLiteral("Impossibile sostituire il collegamento %1").arg(destination));
            archive_read_data_skip(reader.get());
            continue;
        }
        // Written aside and renamed at the end: a damaged member never leaves half a file.
        QSaveFile out(destination);
        if (!out.open(QIODevice::WriteOnly)) {
            problem(QStringLiteral("Impossibile scrivere %1: %2").arg(destination, out.errorString()));
            archive_read_data_skip(reader.get());
            continue;
        }
        bool good = true;
        const void *buffer = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        qint64 written = 0;
        for (;;) {
            const int r = archive_read_data_block(reader.get(), &buffer, &size, &offset);
            if (r == ARCHIVE_EOF)
                break;
            if (r < ARCHIVE_WARN) {
                problem(QStringLiteral("Errore nell'estrarre %1: %2")
                            .arg(stored, QString::fromLocal8Bit(archive_error_string(reader.get()))));
                good = false;
                break;
            }
            // Sparse members come with gaps; the file is filled with zeros up to the block.
            if (offset > written) {
                const QByteArray zeros(static_cast<qsizetype>(offset - written), '\0');
                if (out.write(zeros) != zeros.size()) {
                    good = false;
                    break;
                }
                written = offset;
            }
            if (out.write(static_cast<const char *>(buffer), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
                problem(QStringLiteral("Impossibile scrivere %1: %2").arg(destination, out.errorString()));
                good = false;
                break;
            }
            written += static_cast<qint64>(size);
        }
        if (!good) {
            out.cancelWriting();
            if (result.error.isEmpty())
                problem(QStringLiteral("Impossibile scrivere %1").arg(destination));
            // A data error leaves the reader unusable for the following members.
            break;
        }
        if (!out.commit()) {
            problem(QStringLiteral("Impossibile scrivere %1: %2").arg(destination, out.errorString()));
            continue;
        }
        if (archive_entry_mtime_is_set(entry)) {
            QFile file(destination);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry)), QFileDevice::FileModificationTime);
        }
        result.extracted << destination;
    }
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace brex::platform
