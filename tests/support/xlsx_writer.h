#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace brex::test {

// One cell of a worksheet written for a test: empty, a number or a text.
using XlsxCell = std::variant<std::monostate, double, QString>;
// A row from column A on; row 1 is the list's first.
using XlsxRow = QList<XlsxCell>;

// Writes an .xlsx package at a host path with one worksheet of the given name: numbers as numbers, texts as
// inline texts (an empty text is no cell). Failures are test failures.
void writeXlsx(const QString &hostPath, const QString &sheetName, const QList<XlsxRow> &rows);

} // namespace brex::test
