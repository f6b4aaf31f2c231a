#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace brex::test {

// Writes a zip archive at a host path holding the given members (name, bytes), through libarchive's writer.
// Failures are test failures.
void writeZip(const QString &hostPath, const QList<QPair<QString, QByteArray>> &files);

// Writes a zip of one deflated member whose headers declare declaredSize bytes whatever the data holds: an
// archive that lies about its size, as no archiver writes one.
void writeZipDeclaring(const QString &hostPath, const QString &name, const QByteArray &data, quint32 declaredSize);

struct DeclaredMember {
    QString name;
    QByteArray data;
    qint64 declaredSize;     // what the headers say the member holds
    bool stored = false;     // the data as they are instead of deflated
    qint64 centralSize = -1; // what the central directory alone says it holds (below 4 GB); -1: declaredSize
};
// The same with many members; a size of 4 GB or more is declared in zip64 fields, so a member may declare
// sizes no disk holds.
void writeZipDeclaring(const QString &hostPath, const QList<DeclaredMember> &members);

} // namespace brex::test
