#pragma once

#include <QString>

namespace brex::test {

// Bar-code font texts made the way the program's encoding routines make them: check digit added, the first
// digit plain, the left half in sets A/B by the first digit's parity, "*", the right half in set C, "+".
inline QString withCheckDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits.at(digits.size() - 1 - i).digitValue();
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

inline QString ean13Text(const QString &twelve)
{
    static const char *parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    const QString code = withCheckDigit(twelve);
    QString text = code.left(1);
    for (int i = 1; i <= 6; ++i)
        text += QChar((parity[code.at(0).digitValue()][i - 1] == 'A' ? u'A' : u'K') + code.at(i).digitValue());
    text += QLatin1Char('*');
    for (int i = 7; i <= 12; ++i)
        text += QChar(u'a' + code.at(i).digitValue());
    return text + QLatin1Char('+');
}

inline QString ean8Text(const QString &seven)
{
    const QString code = withCheckDigit(seven);
    QString text = QStringLiteral(":");
    for (int i = 0; i < 4; ++i)
        text += QChar(u'A' + code.at(i).digitValue());
    text += QLatin1Char('*');
    for (int i = 4; i < 8; ++i)
        text += QChar(u'a' + code.at(i).digitValue());
    return text + QLatin1Char('+');
}

} // namespace brex::test
