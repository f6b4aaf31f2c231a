#pragma once

#include <QString>

namespace brex::test {

// Makes the PDF printer current, writing its next document as <folder>\<name>.pdf (the converter's
// auto-save folder and file name). False when the PDF printer cannot be selected.
bool selectPdfPrinterWritingTo(const QString &folder, const QString &name);

} // namespace brex::test
