/*
 * Builds the text the EAN bar-code font draws from a digit string. eanCheckDigit weights the
 * digits 3, 1, 3 … from the right. ean13 and ean8 check the length, append that check digit to the
 * caller's string, then turn each digit into a letter offset from its number set's base letter.
 * For EAN-13, kParity picks set A or B for digits 2 to 7 by the first digit.
 */
#include "core/values/ean.h"

namespace brex {

namespace {

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty text counts as not all digits, so eanCheckDigit("") returns -1.
    return !text.isEmpty();
}

int digitAt(const QString &code, qsizetype i)
{
    return code.at(i).unicode() - u'0';
}

QChar inSet(char first, int digit)
{
    // The digit is an offset from the set's first letter: first 'a' with digit 3 gives 'd'.
    return QChar(char16_t(first + digit));
}

// For each first digit, the sets of digits 2 to 7: 'A' (odd parity) or 'B' (even parity).
constexpr const char *kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

} // namespace

int eanCheckDigit(const QString &digits)
{
    if (!allDigits(digits))
        return -1;
    // From the rightmost digit leftwards the weights are 3, 1, 3, 1 ...
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += weight * digitAt(digits, i);
        // 4 - 3 = 1 and 4 - 1 = 3, so the weight alternates without a branch.
        weight = 4 - weight;
    }
    // Tops the sum up to the next multiple of ten: sum 37 gives 3; sum 40 gives (10 - 0) % 10 = 0,
    // not 10.
    return (10 - sum % 10) % 10;
}

QString ean13(QString &code)
{
    if (code.size() != 12 || !allDigits(code))
        return QString();
    code += QChar(char16_t(u'0' + eanCheckDigit(code)));
    const char *parity = kParity[digitAt(code, 0)];
    QString text;
    text.reserve(15);
    text += code.at(0);
    for (qsizetype i = 1; i <= 6; ++i)
        text += inSet(parity[i - 1] == 'A' ? 'A' : 'K', digitAt(code, i));
    text += QLatin1Char('*');
    for (qsizetype i = 7; i <= 12; ++i)
        text += inSet('a', digitAt(code, i));
    text += QLatin1Char('+');
    return text;
}

QString ean8(QString &code)
{
    if (code.size() != 7 || !allDigits(code))
        return QString();
    code += QChar(char16_t(u'0' + eanCheckDigit(code)));
    QString text = QStringLiteral(":");
    for (qsizetype i = 0; i < 4; ++i)
        text += inSet('A', digitAt(code, i));
    text += QLatin1Char('*');
    for (qsizetype i = 4; i < 8; ++i)
        text += inSet('a', digitAt(code, i));
    text += QLatin1Char('+');
    return text;
}

} // namespace brex
