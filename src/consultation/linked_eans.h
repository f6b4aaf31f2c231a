#pragma once

#include <QString>
#include <QStringList>

namespace brex::platform {
class Printer;
}

namespace brex::consultation {

// The statement of the linked-EAN list: the article's codes in text order, with the article code beside them.
QString linkedEanSource(qint32 article);

// Draws the bar codes of `codes` on `printer`, one after another from the top of the page: for each a line
// with one blank in the font the printer holds, then the bar code in "code ean13" 25 points. The bar code is
// made from the first 12 characters with the check digit computed again, so a stored code with a wrong last
// digit prints the right one; a code that is not 12 digits there (an EAN-8, letters) gets an empty line.
// The document is not ended here.
void drawLinkedEans(platform::Printer &printer, const QStringList &codes);

} // namespace brex::consultation
