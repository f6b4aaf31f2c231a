#include <gtest/gtest.h>

#include "core/values/currency.h"

#include <limits>

namespace {

using brex::Currency;

Currency parsed(const char *text)
{
    Currency c = Currency::fromUnits(-1);
    EXPECT_TRUE(Currency::parse(QString::fromUtf8(text), &c)) << text;
    return c;
}

TEST(Currency, TextsAreReadExactlyToFourDecimalsHalvesToEven)
{
    struct Case {
        const char *text;
        qint64 units;
    } cases[] = {
        {"1.234,56", 12345600}, {"12,5", 125000},   {"12.5", 125000},   {"0,0001", 1},
        {"1,23455", 12346},     {"1,23445", 12344}, {"1,234451", 12345}, {"-1,23455", -12346},
        {"0,00005", 0},         {"0,00015", 2},     {"7", 70000},        {"999999999999,9999", 9999999999999999},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parsed(c.text).units(), c.units) << c.text;

    Currency untouched = Currency::fromUnits(42);
    for (const char *bad : {"", "abc", "1,2,3", "12x", "1234567890123456"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(bad), &untouched)) << bad;
    EXPECT_EQ(untouched.units(), 42);
}

TEST(Currency, TextsBeyondTheRangeAreRefused)
{
    // The largest amount the type holds is 922.337.203.685.477,5807; a longer text must not wrap around.
    EXPECT_EQ(parsed("922337203685477,5807").units(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(parsed("-922337203685477,5807").units(), -std::numeric_limits<qint64>::max());
    Currency untouched = Currency::fromUnits(42);
    for (const char *bad : {"999999999999999", "922337203685477,5808", "922337203685477,58075", "-999999999999999,9"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(bad), &untouched)) << bad;
    EXPECT_EQ(untouched.units(), 42);
}

TEST(Currency, ArithmeticStaysExact)
{
    // Ten times 0.1 is exactly 1, unlike the same sum in floating point.
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromUnits(10000));

    EXPECT_EQ(Currency::fromDouble(1.23456).units(), 12346);
    EXPECT_EQ(Currency::fromDouble(-2.5).units(), -25000);
    EXPECT_EQ((parsed("0,0005") * parsed("0,5")).units(), 2);  // 0,00025 -> 0,0002 (even)
    EXPECT_EQ((parsed("0,0015") * parsed("0,5")).units(), 8);  // 0,00075 -> 0,0008 (even)
    EXPECT_EQ((parsed("2,5") * qint64(3)).units(), 75000);
    EXPECT_EQ((parsed("10") * 0.22).units(), 22000);
    EXPECT_DOUBLE_EQ(parsed("1,235").toDouble2(), 1.24);
    EXPECT_DOUBLE_EQ(parsed("1,225").toDouble2(), 1.22);
    EXPECT_DOUBLE_EQ(parsed("-1,235").toDouble2(), -1.24);
    EXPECT_DOUBLE_EQ(parsed("1,2351").toDouble2(), 1.24);
    EXPECT_DOUBLE_EQ(parsed("12,3456").toDouble(), 12.3456);
    EXPECT_LT(parsed("1"), parsed("1,0001"));
}

TEST(Currency, QuotientsRoundOnce)
{
    struct Division {
        const char *amount;
        qint64 divisor;
        qint64 units;
    } divisions[] = {
        {"800", 100, 80000}, {"7,995", 100, 800}, {"0,0005", 10, 0}, {"0,0015", 10, 2},
        {"-0,0015", 10, -2}, {"0,0015", -10, -2}, {"1", 3, 3333},
    };
    for (const Division &d : divisions)
        EXPECT_EQ(parsed(d.amount).dividedBy(d.divisor).units(), d.units) << d.amount << " / " << d.divisor;

    struct Scaled {
        const char *amount;
        double multiplier;
        double divisor;
        double expected;
    } scaled[] = {
        // 11,16504854...: rounded to four decimals first it would be the half 11,1650 and go to 11,16.
        {"1,15", 1000, 103, 11.17},
        {"1,15", 1, 2, 0.58},   // exactly 0,575: the even cent
        {"1,25", 1, 2, 0.62},   // exactly 0,625: the even cent
        {"2,4", 1000, 500, 4.8},
        {"-1,15", 1000, 103, -11.17},
        {"1,15", 1000, -103, -11.17},
        {"2,4", 1, 0.5, 4.8},
        // 0,735 exactly: through the double quotient it falls just short of the half and goes to 0,73.
        {"1,05", 0.7, 1, 0.74},
        {"2,1", 0.7, 2, 0.74},
        {"2,4", 1, 1.0 / 3, 7.2}, // finer than four decimals: through the double quotient
    };
    for (const Scaled &c : scaled)
        EXPECT_DOUBLE_EQ(parsed(c.amount).scaledTo2(c.multiplier, c.divisor), c.expected)
            << c.amount << " * " << c.multiplier << " / " << c.divisor;

    struct Percent {
        const char *amount;
        const char *base;
        int decimals;
        double expected;
    } percents[] = {
        // 54,954954...: rounded to four decimals first it would be the half 54,9550 and go to 54,96.
        {"0,61", "1,11", 2, 54.95},
        {"0,23", "2,06", 2, 11.17},
        // 1,5 exactly: from the double quotient of 2,03 - 2 it would be 1,4999... and go to 1.
        {"0,03", "2", 0, 2},
        {"0,01", "2", 0, 0}, // 0,5: the even whole number
        {"-1", "10", 0, -10},
        {"2", "11", 2, 18.18},
        {"1", "-3", 2, -33.33},
    };
    for (const Percent &p : percents)
        EXPECT_DOUBLE_EQ(parsed(p.amount).percentOf(parsed(p.base), p.decimals), p.expected)
            << p.amount << " of " << p.base;
}

} // namespace
