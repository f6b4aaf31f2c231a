#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace brex::test {

// What `program` writes on its standard output when run with `args` (no shell between); empty when it does not
// finish within a minute. For the command-line readers the tests check real files with (pdftotext, zbarimg...).
QString runProgram(const QString &program, const QStringList &args);

// The text of a PDF (a host path) as `pdftotext -layout` lays it out.
QString pdfLayoutText(const QString &pdf);
// Its lines that hold more than blanks, each with its blanks simplified (words one blank apart).
QStringList pdfLayoutLines(const QString &pdf);
// The same, page by page.
QList<QStringList> pdfLayoutPages(const QString &pdf);
// The size of a PDF's first page in points, as `pdfinfo` gives it ("612 x 792").
QString pdfPageSize(const QString &pdf);

} // namespace brex::test
