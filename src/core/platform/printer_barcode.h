#pragma once

// The printer's bar-code font "Code EAN13": the text names each digit of an EAN code in one of the EAN number
// sets and the guards, and the printer draws the bars.
//   EAN-13: first digit as itself, the second digit in set A ("A" + d), digits 3 to 7 in set A or B ("K" + d)
//           after the first digit's parity, "*", digits 8 to 13 in set C ("a" + d), "+"   e.g. "8AKLMNO*abcdef+"
//   EAN-8:  ":", digits 1 to 4 in set A, "*", digits 5 to 8 in set C, "+"
// The bars are drawn from the sets as written, like a font would; a text that is no such symbol is printed
// as readable text instead.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

namespace brex::platform {

struct BarcodeSymbol {
    enum class Kind { Ean13, Ean8 };
    Kind kind = Kind::Ean13;
    QString digits;  // the digits the symbol shows (13 or 8)
    QString modules; // the bar pattern from the first guard to the last, '1' a bar module, '0' a space
};

// The symbol named by a bar-code font text; nothing when the text is not an EAN-13 or EAN-8 symbol text.
std::optional<BarcodeSymbol> decodeBarcodeText(const QString &text);

// Where the bars and the digits under them go, in twips, for a symbol printed at a font size.
struct BarcodeLayout {
    struct Digits {
        QString text;
        QPointF baseline; // left end of the base line
    };
    QVector<QRectF> bars;
    QVector<Digits> digits;
    double digitFontSize = 0; // points, in the monospaced face
    double width = 0;         // quiet zones included: where the next text starts
};
BarcodeLayout layoutBarcode(const BarcodeSymbol &symbol, double fontSizePoints, QPointF topLeftTwips);

// Width in twips of the symbol at the font size, quiet zones included.
double barcodeWidthTwips(const BarcodeSymbol &symbol, double fontSizePoints);

// The narrowest bar module scanners are specified to read: 80 % of the EAN nominal 0.33 mm.
inline constexpr double kSmallestReadableModuleMm = 0.264;
// The smallest size of the bar-code font whose module is no narrower, in the printer's steps of a twentieth of a
// point (a font scaled with its page is drawn at such a step): 18 points. A page that holds bars drawn at
// `size` points is scaled no further than to smallestReadableBarcodeSize() / size.
double smallestReadableBarcodeSize();

} // namespace brex::platform
