#include "core/values/currency.h"

#include "core/values/numbers.h"

#include <cmath>
#include <limits>

namespace brex {

namespace {

__extension__ typedef __int128 Int128;

// a / b rounded half to even (b > 0).
qint64 divideHalfEven(Int128 a, Int128 b)
{
    Int128 q = a / b;
    Int128 r = a % b;
    if (r < 0) {
        r = -r;
    }
    const Int128 twice = r * 2;
    const bool negative = a < 0;
    if (twice > b || (twice == b && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return qint64(q);
}

// The value in ten-thousandths when it has at most four decimals (and stays well inside the exact range of a
// double); false for anything finer, infinite or not a number.
bool fourDecimals(double value, qint64 *tenThousandths)
{
    // 2^53: beyond it a double no longer holds every whole number.
    constexpr double exactLimit = 9007199254740992.0;
    const double scaled = value * double(Currency::scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= exactLimit)
        return false;
    const qint64 whole = roundHalfEven(scaled);
    if (double(whole) / double(Currency::scale) != value)
        return false;
    *tenThousandths = whole;
    return true;
}

qint64 clampUnits(double units)
{
    return roundHalfEven(units);
}

} // namespace

Currency Currency::fromDouble(double value)
{
    if (std::isnan(value))
        return Currency();
    return fromUnits(clampUnits(value * double(scale)));
}

bool Currency::parse(const QString &text, Currency *out)
{
    bool negative = false;
    QString whole, frac;
    if (!splitNumberText(text, &negative, &whole, &frac))
        return false;
    if (whole.size() > 15)
        return false; // beyond the type's range (about 922 thousand billions)
    // Exact: the whole part and four decimals, the rest rounded half to even.
    const QString four = (frac + QStringLiteral("0000")).left(4);
    qint64 units = 0;
    if (__builtin_mul_overflow(whole.toLongLong(), scale, &units)
        || __builtin_add_overflow(units, four.toLongLong(), &units))
        return false; // past the largest amount: refused rather than wrapped round to a wrong one
    const QString rest = frac.mid(4);
    if (!rest.isEmpty()) {
        const QChar first = rest.at(0);
        bool beyondHalf = false;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (rest.at(i) != QLatin1Char('0'))
                beyondHalf = true;
        if (first.unicode() > '5' || (first == QLatin1Char('5') && (beyondHalf || units % 2 != 0))) {
            if (units == std::numeric_limits<qint64>::max())
                return false;
            ++units;
        }
    }
    *out = fromUnits(negative ? -units : units);
    return true;
}

double Currency::toDouble2() const
{
    return double(divideHalfEven(m_units, 100)) / 100.0;
}

Currency Currency::operator*(Currency o) const
{
    return fromUnits(divideHalfEven(Int128(m_units) * o.m_units, scale));
}

Currency Currency::operator*(double factor) const
{
    return fromUnits(clampUnits(double(m_units) * factor));
}

Currency Currency::dividedBy(qint64 divisor) const
{
    return divisor < 0 ? fromUnits(divideHalfEven(-Int128(m_units), -Int128(divisor)))
                       : fromUnits(divideHalfEven(m_units, divisor));
}

double Currency::scaledTo2(double multiplier, double divisor) const
{
    // A factor with at most four decimals (0,7 as well as 1000) is taken as the decimal it stands for, in
    // ten-thousandths, so the quotient is exact: through the double quotient 1,05 × 0,7 would fall just short
    // of the half cent 0,735 and go down to 0,73.
    qint64 m = 0;
    qint64 d = 0;
    if (fourDecimals(multiplier, &m) && fourDecimals(divisor, &d) && d != 0) {
        // In cents: units × m ÷ (d × 100); the ten-thousandths of m and d cancel out.
        Int128 numerator = Int128(m_units) * m;
        Int128 denominator = Int128(d) * (scale / 100);
        if (denominator < 0) {
            numerator = -numerator;
            denominator = -denominator;
        }
        return double(divideHalfEven(numerator, denominator)) / 100.0;
    }
    return double(roundHalfEven(double(m_units) * multiplier / divisor / double(scale / 100))) / 100.0;
}

double Currency::percentOf(Currency base, int decimals) const
{
    qint64 power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    Int128 numerator = Int128(m_units) * 100 * power;
    Int128 denominator = base.m_units;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return double(divideHalfEven(numerator, denominator)) / double(power);
}

QString plainText(Currency value)
{
    const qint64 units = value.units();
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / Currency::scale);
    QString fraction = QString::number(magnitude % Currency::scale).rightJustified(4, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    return units < 0 ? QLatin1Char('-') + text : text;
}

} // namespace brex
