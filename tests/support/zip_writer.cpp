/*
 * Writes zip archives for tests in two ways. writeZip makes well-formed archives through
 * libarchive. writeZipDeclaring assembles every byte itself, so the size fields can state anything
 * while the data and its CRC stay real. Each member's local header and data are appended to the
 * archive, and a matching central-directory entry is kept in a separate buffer. When all members
 * are done, that directory is appended, followed by the end record that points at it. Integers go
 * in little-endian through the put helpers.
 */
#include "support/zip_writer.h"

#include <QFile>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

namespace brex::test {

// Members are written in list order. A failure to open the file is reported as a test failure, and
// nothing is written.
void writeZip(const QString &hostPath, const QList<QPair<QString, QByteArray>> &files)
{
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    if (archive_write_open_filename(a, QFile::encodeName(hostPath).constData()) != ARCHIVE_OK) {
        ADD_FAILURE() << "cannot write " << hostPath.toStdString();
        archive_write_free(a);
        return;
    }
    // Each entry's header must go out before its data, and the size set beforehand is what the
    // header declares.
    for (const auto &[name, data] : files) {
        struct archive_entry *entry = archive_entry_new();
        // Names are passed as UTF-8 bytes.
        archive_entry_set_pathname(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, data.size());
        archive_write_header(a, entry);
        archive_write_data(a, data.constData(), static_cast<size_t>(data.size()));
        archive_entry_free(entry);
    }
    // Closing writes the central directory; freeing afterwards releases the writer.
    archive_write_close(a);
    archive_write_free(a);
}

namespace {

// The standard zip CRC-32: reflected polynomial 0xEDB88320, initial value all ones, result
// inverted. Empty data gives 0, because the untouched 0xFFFFFFFF is inverted.
quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for set bits, with no branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Low byte first: 0x0201 is written as 01 02.
void put16(QByteArray &out, quint16 v)
{
    out += char(v & 0xff);
    out += char(v >> 8);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v & 0xffff));
    put16(out, quint16(v >> 16));
}

void put64(QByteArray &out, quint64 v)
{
    put32(out, quint32(v & 0xffffffffu));
    put32(out, quint32(v >> 32));
}

} // namespace

// The 32-bit size goes through the list form. 0xffffffff itself counts as zip64 there, since that
// value is the marker the 32-bit fields use.
void writeZipDeclaring(const QString &hostPath, const QString &name, const QByteArray &data, quint32 declaredSize)
{
    writeZipDeclaring(hostPath, {{name, data, qint64(declaredSize)}});
}

void writeZipDeclaring(const QString &hostPath, const QList<DeclaredMember> &members)
{
    QByteArray zip;
    QByteArray directory;
    for (const DeclaredMember &member : members) {
        // qCompress gives a 4-byte length, then a zlib stream: its 2-byte header and 4-byte check surround the
        // raw deflate data a zip member holds.
        const QByteArray zlib = qCompress(member.data, 9);
        // The zlib stream's body runs from byte 6, after the 4-byte length and 2-byte header, and
        // is 10 bytes shorter than the whole. A stored member keeps the original bytes.
        const QByteArray packed = member.stored ? member.data : zlib.mid(6, zlib.size() - 10);
        const QByteArray fileName = member.name.toUtf8();
        // Only declaredSize decides zip64; centralSize never switches a member to it.
        const bool zip64 = member.declaredSize >= 0xffffffffLL;
        // Both sizes in the zip64 field when the declared one does not fit 32 bits, as a local header wants.
        QByteArray extra;
        if (zip64) {
            // Tag 0x0001 and 16 bytes of data: the uncompressed size first, then the compressed
            // size, as the zip64 field orders them.
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, quint64(member.declaredSize));
            put64(extra, quint64(packed.size()));
        }
        // Shared by the local header and the central entry, so both carry the same method, CRC and
        // name length; only the declared size can differ. With zip64 both size fields read
        // 0xffffffff, and the real values come from the extra field. centralSize therefore only
        // matters below 4 GB.
        auto common = [&](QByteArray &out, qint64 declared) {
            put16(out, zip64 ? 45 : 20);      // version needed
            put16(out, 0);                     // flags
            put16(out, member.stored ? 0 : 8); // stored or deflated
            put16(out, 0);                     // time
            put16(out, 0x21);                  // 1 January 1980
            put32(out, crc32Of(member.data));
            put32(out, zip64 ? 0xffffffffu : quint32(packed.size()));
            put32(out, zip64 ? 0xffffffffu : quint32(declared));
            put16(out, quint16(fileName.size()));
            put16(out, quint16(extra.size()));
        };
        // Taken before the local header is appended, so the central entry points at its signature.
        const quint32 offset = quint32(zip.size());
        put32(zip, 0x04034b50);
        common(zip, member.declaredSize);
        zip += fileName + extra + packed;
        put32(directory, 0x02014b50);
        put16(directory, zip64 ? 45 : 20); // made by
        // A centralSize of -1 makes the central entry repeat the local header's declared size.
        common(directory, member.centralSize >= 0 ? member.centralSize : member.declaredSize);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += fileName + extra;
    }
    // The directory starts right after the last member's data, and the end record gives this
    // offset and the directory's length.
    const quint32 directoryOffset = quint32(zip.size());
    zip += directory;
    // End of central directory: disk numbers 0, the member count twice (this disk and in all),
    // directory size and offset, then an empty comment.
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint16(members.size()));
    put16(zip, quint16(members.size()));
    put32(zip, quint32(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    // A short write counts as a failure as well as a failed open. The file is closed when the
    // QFile goes out of scope.
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
        ADD_FAILURE() << "cannot write " << hostPath.toStdString();
}

} // namespace brex::test
