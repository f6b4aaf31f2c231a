#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace brex::test {

// Writes a zip archive at a host path holding the given members (name, bytes), through libarchive's writer.
// Failures are test failures.
void writeZip(const QString &hostPath, const QList<QPair<QString, QByteArray>> &files);

} // namespace brex::test
