#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace brex::platform {
class Printer;
}

// The listing of an article-variation text file: each line a record of 63 characters (code, description,
// unit, pack, VAT, price, EAN), one printed line of 130 characters per record in "Courier" 12, 65 records a
// page under a heading, the column titles and a rule. Twips, the printer's own units.
namespace brex::variations {

// The settings key holding the Windows path of the file.
QString variationsFileKey();

// One record as printed: the 87 characters of its fields followed by blanks up to 130.
QString variationsFileLine(const QString &record);

// Prints the records and ends the document. False when the document was not printed (p.error() says why).
[[nodiscard]] bool printVariationsFile(platform::Printer &p, const QStringList &records, const QDate &today);

} // namespace brex::variations
