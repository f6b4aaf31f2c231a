#include "support/zip_writer.h"

#include <QFile>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

namespace brex::test {

void writeZip(const QString &hostPath, const QList<QPair<QString, QByteArray>> &files)
{
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    if (archive_write_open_filename(a, QFile::encodeName(hostPath).constData()) != ARCHIVE_OK) {
        ADD_FAILURE() << "cannot write " << hostPath.toStdString();
        archive_write_free(a);
        return;
    }
    for (const auto &[name, data] : files) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, data.size());
        archive_write_header(a, entry);
        archive_write_data(a, data.constData(), static_cast<size_t>(data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

namespace {

quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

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

} // namespace

void writeZipDeclaring(const QString &hostPath, const QString &name, const QByteArray &data, quint32 declaredSize)
{
    // qCompress gives a 4-byte length, then a zlib stream: its 2-byte header and 4-byte check surround the raw
    // deflate data a zip member holds.
    const QByteArray zlib = qCompress(data, 9);
    const QByteArray deflated = zlib.mid(6, zlib.size() - 10);
    const QByteArray fileName = name.toUtf8();
    const quint32 crc = crc32Of(data);
    auto common = [&](QByteArray &out) {
        put16(out, 20);  // version needed
        put16(out, 0);   // flags
        put16(out, 8);   // deflate
        put16(out, 0);   // time
        put16(out, 0x21); // 1 January 1980
        put32(out, crc);
        put32(out, quint32(deflated.size()));
        put32(out, declaredSize);
        put16(out, quint16(fileName.size()));
        put16(out, 0); // extra field
    };
    QByteArray zip;
    put32(zip, 0x04034b50);
    common(zip);
    zip += fileName + deflated;
    const quint32 directory = quint32(zip.size());
    put32(zip, 0x02014b50);
    put16(zip, 20); // made by
    common(zip);
    put16(zip, 0); // comment
    put16(zip, 0); // disk
    put16(zip, 0); // internal attributes
    put32(zip, 0); // external attributes
    put32(zip, 0); // local header offset
    zip += fileName;
    const quint32 directorySize = quint32(zip.size()) - directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, directorySize);
    put32(zip, directory);
    put16(zip, 0);
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
        ADD_FAILURE() << "cannot write " << hostPath.toStdString();
}

} // namespace brex::test
