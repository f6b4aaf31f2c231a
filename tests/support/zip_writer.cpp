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

} // namespace brex::test
