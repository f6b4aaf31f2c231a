/*
 * Converts between doubles and the program's number texts. leadingNumber and fieldNumber read only
 * a leading run of digits with an optional point, never an exponent. roundHalfEven clamps to the
 * 64-bit range, and the toInt wrappers narrow from that. formatNumber reads a mask into counts of
 * places, gets rounded digit strings from decimalDigits, then groups them and wraps them in the
 * mask's literal text. Both parsers and splitNumberText share one validation, splitNumber,
 * differing only in how a lone point reads. padNumber zero-pads integers.
 */
#include "core/values/numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace brex {

double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only blanks and tabs are skipped here; a line feed before the number makes the result 0.
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // The digits are collected as text and converted once, so "007" reads as 7 and any number of
    // digits is accepted.
    QString digits;
    bool any = false;
    while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
        digits += text.at(i++);
        any = true;
    }
    // A point with no digits after it adds nothing: "12." reads as 12, while "." or "-" alone
    // leaves `any` false and gives 0.
    if (i < n && text.at(i) == QLatin1Char('.')) {
        QString frac;
        ++i;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            frac += text.at(i++);
            any = true;
        }
        if (!frac.isEmpty())
            digits += QLatin1Char('.') + frac;
    }
    if (!any)
        return 0.0;
    const double v = digits.toDouble();
    return negative ? -v : v;
}

double fieldNumber(const QString &field)
{
    // Whitespace is removed everywhere, not just at the ends: "0 012" becomes "0012" and reads as
    // 12.
    QString packed;
    packed.reserve(field.size());
    for (QChar c : field)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            packed += c;
    return leadingNumber(packed);
}

qint64 roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double maxv = 9.2233720368547748e18; // 2^63, the first double out of range
    // The clamps come before the conversion because converting an out-of-range double to an
    // integer type is undefined behaviour.
    if (value >= maxv)
        return std::numeric_limits<qint64>::max();
    if (value <= -maxv)
        return std::numeric_limits<qint64>::min();
    return qint64(std::nearbyint(value)); // the default rounding mode rounds halves to even
}

qint16 toInt16(double value)
{
    const qint64 v = roundHalfEven(value);
    // The clamp is done in 64 bits before narrowing: 40000.4 rounds to 40000, then is bounded to
    // 32767.
    return qint16(qBound(qint64(std::numeric_limits<qint16>::min()), v, qint64(std::numeric_limits<qint16>::max())));
}

qint32 toInt32(double value)
{
    const qint64 v = roundHalfEven(value);
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), v, qint64(std::numeric_limits<qint32>::max())));
}

namespace {

// Decimal digits of |value| rounded half away from zero to `decimals` places, after reading the double to
// 15 significant digits. Returns the whole part's digits (at least "0") and the decimals (exactly `decimals`).
void decimalDigits(double value, int decimals, QString *whole, QString *fraction)
{
    // "d.dddddddddddddde[+-]xx": 15 significant digits.
    const QString e = QString::number(std::fabs(value), 'e', 14);
    // For 1234.5 the text is "1.23450000000000e+03": mantissa "123450000000000", exponent 3, so
    // the point goes after 4 digits, giving "1234" and "50000000000".
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString mantissa = e.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    // Digits with the decimal point after position exponent + 1.
    int pointPos = exponent + 1;
    QString digits = mantissa;
    // For magnitudes below 1 the exponent is negative: 0.0123 has exponent -2, so two zeros are
    // prepended and the point goes after the first digit ("0" and "0123…").
    if (pointPos <= 0) {
        digits = QString(1 - pointPos, QLatin1Char('0')) + digits;
        pointPos = 1;
    }
    // Values with more whole digits than the 15 kept get zeros on the right: 1e20 needs 21 whole
    // digits.
    if (digits.size() < pointPos)
        digits += QString(pointPos - digits.size(), QLatin1Char('0'));
    QString w = digits.left(pointPos);
    QString f = digits.mid(pointPos);
    if (f.size() < decimals)
        f += QString(decimals - f.size(), QLatin1Char('0'));
    // Only the first dropped digit decides, and the digits are of the magnitude, so halves go away
    // from zero. For 1.005 at 2 places, f is "005…" and f[2] is '5', so "100" becomes "101".
    const bool roundUp = f.size() > decimals && f.at(decimals).unicode() >= '5';
    f.truncate(decimals);
    if (roundUp) {
        QString all = w + f;
        int k = int(all.size()) - 1;
        // The carry runs left through nines: 9.996 at 2 places turns "999" into "000". Then k < 0
        // prepends "1", giving "10" and "00".
        while (k >= 0) {
            if (all.at(k) == QLatin1Char('9')) {
                all[k] = QLatin1Char('0');
                --k;
            } else {
                all[k] = QChar(all.at(k).unicode() + 1);
                break;
            }
        }
        if (k < 0)
            all.prepend(QLatin1Char('1'));
        w = all.left(all.size() - decimals);
        f = all.right(decimals);
    }
    // Removes zeros left by the padding for small magnitudes, keeping at least one whole digit.
    while (w.size() > 1 && w.at(0) == QLatin1Char('0'))
        w.remove(0, 1);
    if (w.isEmpty())
        w = QStringLiteral("0");
    *whole = w;
    *fraction = f;
}

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

} // namespace

QString formatNumber(double value, const QString &mask)
{
    // NaN and infinities have no digits to show and give the empty text.
    if (std::isnan(value) || std::isinf(value))
        return QString();
    if (mask.isEmpty()) {
        // No mask: the number as the program writes it, decimal comma, no grouping.
        QString w, f;
        // Fifteen places, then trailing zeros dropped: 2.5 gives "2,5" and 3 gives "3".
        decimalDigits(value, 15, &w, &f);
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        QString s = w + (f.isEmpty() ? QString() : QLatin1Char(',') + f);
        // The sign is tested on the rounded text, so a tiny negative value that shows as "0" gets
        // no minus.
        if (value < 0 && s != QLatin1String("0"))
            s.prepend(QLatin1Char('-'));
        return s;
    }

    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const QString wholeMask = point < 0 ? mask : mask.left(point);
    const QString fracMask = point < 0 ? QString() : mask.mid(point + 1);

    // A "%" anywhere in the mask scales the value; the "%" itself stays as literal text in the
    // suffix.
    if (mask.contains(QLatin1Char('%')))
        value *= 100.0;

    // Whole part: placeholders, grouping asked by a comma between placeholders.
    int wholeZeros = 0; // digits always shown (from the first "0" to the point)
    int wholePlaces = 0;
    bool grouping = false;
    {
        bool seenZero = false;
        for (qsizetype i = 0; i < wholeMask.size(); ++i) {
            const QChar c = wholeMask.at(i);
            if (isPlaceholder(c)) {
                ++wholePlaces;
                if (c == QLatin1Char('0'))
                    seenZero = true;
                if (seenZero)
                    ++wholeZeros;
            } else if (c == QLatin1Char(',') && wholePlaces > 0) {
                grouping = true;
            }
        }
    }
    // Decimal part: number of places, and how many are always shown (up to the last "0").
    int fracPlaces = 0;
    // fracMin is the position of the last "0": "0.0#" has 2 places and 1 always shown.
    int fracMin = 0;
    for (qsizetype i = 0; i < fracMask.size(); ++i) {
        const QChar c = fracMask.at(i);
        if (isPlaceholder(c)) {
            ++fracPlaces;
            if (c == QLatin1Char('0'))
                fracMin = fracPlaces;
        }
    }

    QString whole, fraction;
    decimalDigits(value, fracPlaces, &whole, &fraction);
    // Only zeros beyond those the mask always shows are dropped: 1234.5 with ".00" keeps "50",
    // with ".##" keeps "5".
    while (fraction.size() > fracMin && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Tested after rounding, so -0.001 with "0.00" shows "0,00" with no minus.
    const bool isZero = whole == QLatin1String("0") && !fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));

    QString wholeDigits = whole;
    // A zero whole part without a "0" placeholder vanishes: 0.5 with "#,###,###.00" gives ",50",
    // and 0 with "###,###,###" gives "".
    if (wholeDigits == QLatin1String("0") && wholeZeros == 0)
        wholeDigits.clear();
    if (wholeDigits.size() < wholeZeros)
        wholeDigits = QString(wholeZeros - wholeDigits.size(), QLatin1Char('0')) + wholeDigits;
    // Dots go where the number of digits left is a multiple of three: "1234567" has n = 7, so dots
    // come before i = 1 and i = 4, giving "1.234.567".
    if (grouping && wholeDigits.size() > 3) {
        QString g;
        const qsizetype n = wholeDigits.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += QLatin1Char('.');
            g += wholeDigits.at(i);
        }
        wholeDigits = g;
    }

    // Rebuild with the mask's literal characters: text before the first placeholder, then the number, then
    // literal text after the last placeholder.
    qsizetype firstPh = -1, lastPh = -1;
    // Scans the whole mask, decimal places included, so lastPh can lie after the point.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (isPlaceholder(mask.at(i))) {
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
        }
    }
    QString prefix = firstPh < 0 ? mask : mask.left(firstPh);
    QString suffix = lastPh < 0 ? QString() : mask.mid(lastPh + 1);
    // Commas in the literal text are grouping markers, not text to print.
    prefix.remove(QLatin1Char(','));
    suffix.remove(QLatin1Char(','));
    if (point >= 0 && point > lastPh)
        suffix.remove(0, 1); // a point after the last placeholder is a decimal point without decimals

    QString number = wholeDigits;
    // The decimal comma is written only when the point precedes a placeholder and some decimals
    // survived trimming.
    if (point >= 0 && point < lastPh && !fraction.isEmpty())
        number += QLatin1Char(',') + fraction;
    QString out = prefix + number + suffix;
    // The minus goes before the prefix, so it leads the whole output.
    if (value < 0 && !isZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

namespace {

// How a lone point without a comma reads: as the decimal point ("12.5") or as a thousands separator
// ("12.345", the program's own format).
enum class LonePoint { Decimal, Thousands };

bool splitNumber(const QString &text, LonePoint lonePoint, bool *negative, QString *wholeDigits,
                 QString *fractionDigits)
{
    // Blanks may also stand between the sign and the digits: "- 3" is accepted.
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return false;
    QString whole, frac;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    // With a comma, everything after it is decimals; a second comma ("1,2,3") or a point after the
    // comma ("1,2.3") rejects the text.
    if (comma >= 0) {
        if (t.indexOf(QLatin1Char(','), comma + 1) >= 0)
            return false;
        whole = t.left(comma);
        frac = t.mid(comma + 1);
        if (frac.contains(QLatin1Char('.')))
            return false;
    } else if (lonePoint == LonePoint::Decimal && t.count(QLatin1Char('.')) == 1) {
        const qsizetype p = t.indexOf(QLatin1Char('.'));
        whole = t.left(p);
        frac = t.mid(p + 1);
    } else {
        whole = t;
    }
    // "1.234.567" splits into "1", "234", "567" and passes. In Thousands mode "12.5" splits into
    // "12", "5" and fails, and ".123" fails on its empty first group.
    if (whole.contains(QLatin1Char('.'))) {
        // Thousands groups: 1 to 3 digits, then groups of exactly 3.
        const QStringList groups = whole.split(QLatin1Char('.'));
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return false;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return false;
        whole.remove(QLatin1Char('.'));
    }
    // A lone "," has no digits at all and is refused, while ",5" reads as whole "0" and decimals
    // "5".
    if (whole.isEmpty() && frac.isEmpty())
        return false;
    // Any non-digit left over, such as an inner blank or an exponent ("1 2", "1e5"), rejects the
    // text.
    for (QChar c : whole)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    for (QChar c : frac)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    *negative = neg;
    *wholeDigits = whole.isEmpty() ? QStringLiteral("0") : whole;
    *fractionDigits = frac;
    return true;
}

bool numberOf(const QString &text, LonePoint lonePoint, double *out)
{
    bool negative = false;
    QString whole, frac;
    if (!splitNumber(text, lonePoint, &negative, &whole, &frac))
        return false;
    const QString plain = whole + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // On failure *out keeps its previous value.
    if (!ok)
        return false;
    *out = negative ? -v : v;
    return true;
}

} // namespace

bool splitNumberText(const QString &text, bool *negative, QString *wholeDigits, QString *fractionDigits)
{
    return splitNumber(text, LonePoint::Decimal, negative, wholeDigits, fractionDigits);
}

bool parseItalianNumber(const QString &text, double *out) { return numberOf(text, LonePoint::Decimal, out); }

bool parseGroupedItalianNumber(const QString &text, double *out)
{
    return numberOf(text, LonePoint::Thousands, out);
}

QString padNumber(qint64 value, int width)
{
    const bool negative = value < 0;
    // Magnitude as unsigned so the smallest qint64 has one too.
    const quint64 mag = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(mag);
    // A width at or below the digit count adds nothing; -12 with width 5 gives "-00012".
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace brex
