#include "consultation/linked_eans.h"

#include "core/platform/printer.h"
#include "core/values/ean.h"
#include "core/values/fixedtext.h"

namespace brex::consultation {

QString linkedEanSource(qint32 article)
{
    // The code is a number, so it goes into the statement as digits.
    return QStringLiteral("SELECT [eanare] as CodiceEan, [codare] as CodiceArticolo FROM codean WHERE codare= ") +
           QString::number(article) + QStringLiteral(" ORDER BY eanare");
}

void drawLinkedEans(platform::Printer &printer, const QStringList &codes)
{
    for (const QString &code : codes) {
        const FixedText<13> eanapp(code);
        QString digits = eanapp.str().left(12);
        // An 8-digit code has 12 characters here (blank-filled), which the EAN-8 routine refuses; so it
        // never turns a code into an EAN-8, and the EAN-13 routine refuses it too.
        ean8(digits);
        const QString barcod = ean13(digits);
        printer.printLine(QStringLiteral(" "));
        printer.setFontName(QStringLiteral("code ean13"));
        printer.setFontSize(25);
        printer.printLine(barcod);
    }
}

} // namespace brex::consultation
