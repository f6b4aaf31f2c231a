#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace brex {

// Fixed-point money with exactly four decimals (the engine's currency type): the value is held as a whole
// number of ten-thousandths, so sums of prices never drift. Conversions from floating point round half to
// even at the fourth decimal, as the engine does.
class Currency {
public:
    static constexpr qint64 scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units)
    {
        Currency c;
        c.m_units = units;
        return c;
    }
    static Currency fromDouble(double value);
    // Parses "12,5", "1.234,56", "12.5" (a single point with no comma is a decimal point); false when not a number.
    static bool parse(const QString &text, Currency *out);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(scale); }
    // Rounded to 2 decimals, halves to even, as totals are stored.
    double toDouble2() const;

    Currency operator+(Currency o) const { return fromUnits(m_units + o.m_units); }
    Currency operator-(Currency o) const { return fromUnits(m_units - o.m_units); }
    Currency operator-() const { return fromUnits(-m_units); }
    Currency &operator+=(Currency o)
    {
        m_units += o.m_units;
        return *this;
    }
    Currency &operator-=(Currency o)
    {
        m_units -= o.m_units;
        return *this;
    }
    // Product with a whole number is exact.
    Currency operator*(qint64 n) const { return fromUnits(m_units * n); }
    // Product with another amount or a factor, rounded half to even at the fourth decimal.
    Currency operator*(Currency o) const;
    Currency operator*(double factor) const;
    // Quotient by a whole number other than 0, rounded half to even at the fourth decimal.
    Currency dividedBy(qint64 divisor) const;
    // This amount times `multiplier` divided by `divisor` (not 0), rounded once to 2 decimals with halves to
    // even. Exact when both have at most four decimals: the quotient is never rounded to four decimals first,
    // which would turn a value just above a half cent into an exact half, nor taken from a double that falls
    // just short of a half. Finer factors go through the double quotient.
    double scaledTo2(double multiplier, double divisor) const;
    // 100 × this amount ÷ `base` (not 0), rounded once to `decimals` decimals (0 to 4) with halves to even,
    // from the exact quotient: a margin or a change in percent.
    double percentOf(Currency base, int decimals) const;

    friend constexpr bool operator==(Currency a, Currency b) { return a.m_units == b.m_units; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.m_units <=> b.m_units; }

private:
    qint64 m_units = 0;
};

// A currency value as plain text: its digits, a decimal comma, no grouping, only the decimals needed (at most
// four), a leading minus when negative: 1234.5 -> "1234,5", 1500 -> "1500", 0.25 -> "0,25".
QString plainText(Currency value);

} // namespace brex

Q_DECLARE_METATYPE(brex::Currency)
