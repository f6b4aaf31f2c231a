/*
 * Turns a text in the bar-code font into an EAN symbol, then places its bars and digits in twips.
 * decodeBarcodeText reads the text character by character. It maps each letter to a digit and to
 * the module pattern of one of three sets, and builds the module string from the first guard to
 * the last. layoutBarcode turns each run of '1' modules into one rectangle and sets the digits
 * under the bars. The layout and barcodeWidthTwips both size a module with moduleTwips, so the
 * width and the bars agree at any font size.
 */
#include "core/platform/printer_barcode.h"

#include <cmath>

namespace brex::platform {

namespace {

// EAN number sets, bar modules of each digit from left to right.
constexpr const char *kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr const char *kSetB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                   "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr const char *kSetC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                   "1001110", "1010000", "1000100", "1001000", "1110100"};

// One character of a half: its digit and bar modules, or nothing when it belongs to none of the allowed sets.
struct Coded {
    int digit;
    const char *modules;
};

// 'A' to 'J' give the digits 0 to 9 in set A, and 'K' to 'T' give 0 to 9 in set B when set B is
// allowed. Any other character, lowercase included, yields nothing.
std::optional<Coded> leftCharacter(QChar c, bool setBAllowed)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'J')
        return Coded{u - u'A', kSetA[u - u'A']};
    if (setBAllowed && u >= u'K' && u <= u'T')
        return Coded{u - u'K', kSetB[u - u'K']};
    return std::nullopt;
}

// Only 'a' to 'j' are accepted in the right half, for the digits 0 to 9 in set C.
std::optional<Coded> rightCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'j')
        return Coded{u - u'a', kSetC[u - u'a']};
    return std::nullopt;
}

// Module width in twips: one point at 24 points, the size the lists print bar codes in, which gives the
// nominal EAN size (0.33 mm); smaller sizes shrink it in proportion.
double moduleTwips(double fontSizePoints)
{
    // At 24 points a module is 20 twips, one point; at 12 points it is 10 twips.
    return fontSizePoints * 20.0 / 24.0;
}

int quietLeftModules(BarcodeSymbol::Kind kind)
{
    // EAN-13 takes a left quiet zone of 11 modules and EAN-8 one of 7; the right zone is 7 modules
    // for both.
    return kind == BarcodeSymbol::Kind::Ean13 ? 11 : 7;
}

constexpr int kQuietRightModules = 7;

} // namespace

std::optional<BarcodeSymbol> decodeBarcodeText(const QString &rawText)
{
    // Blanks around the text are ignored, so a symbol text padded with spaces still decodes.
    const QString text = rawText.trimmed();
    BarcodeSymbol symbol;
    QString modules = QStringLiteral("101");

    // Reads halfLength left characters from leftStart, then '*', then halfLength right characters,
    // then '+', adding digits and modules as it goes. The caller's length check keeps every
    // text.at in range. With firstMustBeA, the first left character is held to set A.
    auto decodeHalves = [&](int leftStart, int halfLength, bool firstMustBeA, bool setBAllowed) -> bool {
        for (int i = 0; i < halfLength; ++i) {
            const auto coded = leftCharacter(text.at(leftStart + i), setBAllowed && !(firstMustBeA && i == 0));
            if (!coded)
                return false;
            symbol.digits += QChar(u'0' + coded->digit);
            modules += QLatin1String(coded->modules);
        }
        if (text.at(leftStart + halfLength) != u'*')
            return false;
        // The centre guard between the two halves.
        modules += QLatin1String("01010");
        for (int i = 0; i < halfLength; ++i) {
            const auto coded = rightCharacter(text.at(leftStart + halfLength + 1 + i));
            if (!coded)
                return false;
            symbol.digits += QChar(u'0' + coded->digit);
            modules += QLatin1String(coded->modules);
        }
        if (text.at(leftStart + 2 * halfLength + 1) != u'+')
            return false;
        modules += QLatin1String("101");
        return true;
    };

    // Fifteen characters starting with an ASCII digit make an EAN-13 symbol: 1 + 6 + '*' + 6 +
    // '+'. That first digit is shown as itself and adds no bars.
    if (text.size() == 15 && text.at(0).isDigit() && text.at(0).unicode() < 128) {
        symbol.kind = BarcodeSymbol::Kind::Ean13;
        symbol.digits = text.at(0);
        if (!decodeHalves(1, 6, true, true))
            return std::nullopt;
    } else if (text.size() == 11 && text.at(0) == u':') {
        symbol.kind = BarcodeSymbol::Kind::Ean8;
        if (!decodeHalves(1, 4, false, false))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The pattern has 95 modules for EAN-13 (3 + 42 + 5 + 42 + 3) and 67 for EAN-8 (3 + 28 + 5 +
    // 28 + 3).
    symbol.modules = modules;
    return symbol;
}

double barcodeWidthTwips(const BarcodeSymbol &symbol, double fontSizePoints)
{
    // Example: EAN-13 at 24 points is 11 + 95 + 7 = 113 modules of 20 twips each, which is 2260
    // twips.
    const int modules = quietLeftModules(symbol.kind) + int(symbol.modules.size()) + kQuietRightModules;
    return modules * moduleTwips(fontSizePoints);
}

double smallestReadableBarcodeSize()
{
    const double moduleTwips = kSmallestReadableModuleMm / 25.4 * 1440.0;
    // 0.264 mm is about 14.97 twips, which needs about 17.96 points; that is 359.2 twentieths,
    // rounded up to 360, so 18 points. The small subtraction keeps a size that lands exactly on a
    // step from rounding up one step more.
    return std::ceil(moduleTwips * 24.0 / 20.0 * 20.0 - 1e-9) / 20.0;
}

BarcodeLayout layoutBarcode(const BarcodeSymbol &symbol, double fontSizePoints, QPointF topLeft)
{
    BarcodeLayout layout;
    const double m = moduleTwips(fontSizePoints);
    const double em = fontSizePoints * 20.0;
    const double barsLeft = topLeft.x() + quietLeftModules(symbol.kind) * m;
    const double top = topLeft.y();
    // Data bars end at 0.70 of the em and guard bars at 0.78, so the guards reach lower than the
    // data bars.
    const double dataBottom = top + 0.70 * em;
    const double guardBottom = top + 0.78 * em;

    const bool ean13 = symbol.kind == BarcodeSymbol::Kind::Ean13;
    const int half = ean13 ? 6 : 4;
    // The centre guard starts after 3 guard modules and 7 modules per left digit: module 45 for
    // EAN-13, 31 for EAN-8.
    const int centreStart = 3 + 7 * half;
    auto isGuard = [&](int i) {
        return i < 3 || (i >= centreStart && i < centreStart + 5) || i >= int(symbol.modules.size()) - 3;
    };

    // Runs of bar modules become one rectangle each; guard bars reach lower than the data bars.
    const int n = int(symbol.modules.size());
    for (int i = 0; i < n;) {
        if (symbol.modules.at(i) != u'1') {
            ++i;
            continue;
        }
        int j = i;
        // A run also stops where guard and data modules meet, so no rectangle mixes the two bar
        // heights.
        while (j < n && symbol.modules.at(j) == u'1' && isGuard(j) == isGuard(i))
            ++j;
        const double bottom = isGuard(i) ? guardBottom : dataBottom;
        layout.bars.append(QRectF(barsLeft + i * m, top, (j - i) * m, bottom - top));
        i = j;
    }

    // Digits under the bars in a monospaced face whose characters are one digit (7 modules) wide.
    layout.digitFontSize = 7.0 * m / 0.6 / 20.0;
    // The digits' base line sits 0.72 em below the top of the bars, plus 0.70 of the digit font's
    // size in twips.
    const double baseline = top + 0.72 * em + 0.70 * layout.digitFontSize * 20.0;
    const QString digits = symbol.digits;
    if (ean13) {
        // EAN-13's first digit goes in the left quiet zone, 3 modules in from the symbol's left
        // edge. Each half's digits start after the guard before it.
        layout.digits.append({digits.left(1), QPointF(topLeft.x() + 3 * m, baseline)});
        layout.digits.append({digits.mid(1, 6), QPointF(barsLeft + 3 * m, baseline)});
        layout.digits.append({digits.mid(7, 6), QPointF(barsLeft + (centreStart + 5) * m, baseline)});
    } else {
        layout.digits.append({digits.left(4), QPointF(barsLeft + 3 * m, baseline)});
        layout.digits.append({digits.mid(4, 4), QPointF(barsLeft + (centreStart + 5) * m, baseline)});
    }
    layout.width = barcodeWidthTwips(symbol, fontSizePoints);
    return layout;
}

} // namespace brex::platform
