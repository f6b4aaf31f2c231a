/*
 * Tests number reading, rounding and formatting. leadingNumber reads the number at the start of a
 * text after whitespace, with a point as the decimal mark; it stops at a comma, a blank or an
 * exponent. fieldNumber removes every whitespace character first. The integer conversions round
 * halves to the even neighbour and clamp. formatNumber renders masks with a point for thousands
 * and a comma for decimals. The Italian parsers accept or refuse a whole text, and padNumber adds
 * leading zeros.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/values/numbers.h"

namespace {

using namespace brex;

TEST(Numbers, LeadingNumberOfATextIsTheNumberItBeginsWith)
{
    // "12E4" reads as 12 because no exponent is taken, and "2,5" reads as 2 because the comma ends
    // the number.
    struct Case {
        const char *text;
        double value;
    } cases[] = {
        {"  12.5abc", 12.5}, {"abc", 0}, {"", 0}, {"  ", 0}, {"7", 7},       {"-3.25x", -3.25},
        {"2,5", 2},          {"12 34", 12},  {"1.", 1},  {".5", 0.5}, {"12E4", 12}, {"\t 42", 42},
        {"0001", 1},         {"-", 0},       {"1.2.3", 1.2},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, FieldNumberDropsBlanksWhereverTheyStand)
{
    // "0 012" becomes "0012", giving 12; "ab 12" becomes "ab12", which begins with no number and
    // gives 0.
    struct Case {
        const char *text;
        double value;
    } cases[] = {
        {"0 012", 12}, {"12 34", 1234}, {" 1 . 5 ", 1.5}, {"12,5", 12}, {"-\t3", -3}, {"4\n2", 42},
        {"", 0},       {"ab 12", 0},    {"12E4", 12},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(fieldNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, StoredIntoIntegersHalvesGoToTheEvenNeighbour)
{
    // 2.5 goes to 2 and 3.5 to 4, the even neighbours, while 2.51 is past the half and goes to 3.
    EXPECT_EQ(toInt16(leadingNumber(QStringLiteral("2.5"))), 2);
    EXPECT_EQ(toInt16(leadingNumber(QStringLiteral("3.5"))), 4);
    EXPECT_EQ(toInt16(leadingNumber(QStringLiteral("2.51"))), 3);
    EXPECT_EQ(toInt32(-2.5), -2);
    EXPECT_EQ(toInt32(-3.5), -4);
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(123456789012.5), 123456789012);
    // Out of range: clamped rather than wrapped.
    EXPECT_EQ(toInt16(40000), std::numeric_limits<qint16>::max());
    EXPECT_EQ(toInt16(-40000), std::numeric_limits<qint16>::min());
    EXPECT_EQ(toInt32(1e12), std::numeric_limits<qint32>::max());
    // NaN has no integer, so it gives 0.
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Numbers, MasksFormatInItalianStyle)
{
    // In the masks, '#' is an optional digit and '0' a forced one. A ',' asks for thousands points
    // and a '.' places the decimal comma. With no forced integer digit, 0 prints as "" and 0.5 as
    // ",50". Halves round upward here (12.5 with "###" gives "13", 1.005 gives "1,01"), unlike
    // toInt16. A rounded -0.001 loses its sign, '%' multiplies by 100, forced zeros never cut
    // digits, and an empty mask prints the plain value with a comma.
    struct Case {
        double value;
        const char *mask;
        const char *text;
    } cases[] = {
        {1234.5, "###,###,##0.00", "1.234,50"},
        {1234.5, "#,###,##0.00", "1.234,50"},
        {1234.5, "###,##0.000", "1.234,500"},
        {1234.5, "###,##0.0000", "1.234,5000"},
        {1234.5, "#,##0.0000", "1.234,5000"},
        {1234.5, "##,##0.00", "1.234,50"},
        {1234.5, "##0.00", "1234,50"},
        {1234.5, "#0.00", "1234,50"},
        {1234.5, "0.00", "1234,50"},
        {1234.5, "#,###,###.00", "1.234,50"},
        {1234.5, "###,###", "1.235"},
        {1234567, "###,###,###", "1.234.567"},
        {1234567.891, "###,##0.000", "1.234.567,891"},
        {0, "###,###,###", ""},
        {0, "###,###", ""},
        {0.4, "###", ""},
        {12.5, "###", "13"},
        {0.5, "#,###,###.00", ",50"},
        {0, "#,###,###.00", ",00"},
        {0.5, "#,###,##0.00", "0,50"},
        {0, "#,###,##0.00", "0,00"},
        {-10, "##0.00", "-10,00"},
        {-0.001, "0.00", "0,00"},
        {1.005, "0.00", "1,01"},
        {2.675, "#0.00", "2,68"},
        {0.2307, "#0%", "23%"},
        {12, "000000", "000012"},
        {12, "00000", "00012"},
        {4, "00", "04"},
        {1234567, "000000", "1234567"},
        {8001234567890.0, "0000000000000", "8001234567890"},
        {809, "000000", "000809"},
        {3, "0", "3"},
        {12.34, "", "12,34"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text))
            << c.value << " with " << c.mask;
}

// A comma marks the decimals, and points then group thousands. A single point with no comma
// ("12.5") is read as the decimal mark. A group that is not three digits, a blank inside the
// number, or a second comma refuses the whole text. On refusal the output keeps its -99.
TEST(Numbers, ItalianNumberTextsAreReadAndJunkRefused)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1.234,56", true, 1234.56}, {"12,5", true, 12.5},   {"-3", true, -3},     {" 7 ", true, 7},
        {"12.5", true, 12.5},        {"1.234.567", true, 1234567}, {",5", true, 0.5}, {"+2,25", true, 2.25},
        {"", false, 0},              {"abc", false, 0},      {"12a", false, 0},    {"1,2,3", false, 0},
        {"12.34.5", false, 0},       {"-", false, 0},        {"1 234", false, 0},  {"1.23,4.5", false, 0},
    };
    for (const Case &c : cases) {
        double v = -99;
        EXPECT_EQ(parseItalianNumber(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99) << c.text;
    }
}

// Here every point groups thousands, so "12.5", "1.23" and ".123" are refused, since each group
// after a point needs three digits.
TEST(Numbers, GroupedItalianNumbersTakeEveryPointAsThousands)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"12.345", true, 12345}, {" 1.234 ", true, 1234}, {"9.999", true, 9999}, {"1.234,5", true, 1234.5},
        {"-1.000", true, -1000}, {"42", true, 42},         {"12,5", true, 12.5},  {"12.5", false, 0},
        {"1.23", false, 0},      {".123", false, 0},       {"1.234.56", false, 0}, {"", false, 0},
    };
    for (const Case &c : cases) {
        double v = -99;
        EXPECT_EQ(parseGroupedItalianNumber(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99) << c.text;
    }
}

// The width counts digits only: the minus sign comes before the zeros, a width of 0 pads nothing,
// and the 64-bit minimum prints in full.
TEST(Numbers, ZeroPaddedNumbers)
{
    EXPECT_EQ(padNumber(12, 6), QStringLiteral("000012"));
    EXPECT_EQ(padNumber(1234567, 6), QStringLiteral("1234567"));
    EXPECT_EQ(padNumber(0, 3), QStringLiteral("000"));
    EXPECT_EQ(padNumber(-12, 5), QStringLiteral("-00012"));
    EXPECT_EQ(padNumber(5, 0), QStringLiteral("5"));
    EXPECT_EQ(padNumber(std::numeric_limits<qint64>::min(), 1), QStringLiteral("-9223372036854775808"));
}

} // namespace
