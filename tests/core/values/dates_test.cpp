/*
 * Tests the parsing and formatting of Italian day-first dates and times, and the test Clock that
 * can be fixed. parseItalianDate takes the day, then the month, then a two- or four-digit year.
 * Two-digit years 00 to 29 fall in the 2000s and 30 to 99 in the 1900s. Outer blanks are ignored,
 * but dashes, three-digit years, impossible days and blank fields are refused.
 */
#include <gtest/gtest.h>

#include "core/values/dates.h"

namespace {

using namespace brex;

TEST(Dates, ItalianDatesAreReadDayFirstWithTheTwoDigitYearPivot)
{
    struct Case {
        const char *text;
        bool ok;
        QDate date;
    } cases[] = {
        {"01/02/2024", true, QDate(2024, 2, 1)}, {"1/2/2024", true, QDate(2024, 2, 1)},
        {"01/02/21", true, QDate(2021, 2, 1)},   {"01/02/29", true, QDate(2029, 2, 1)},
        {"01/02/30", true, QDate(1930, 2, 1)},   {"31/12/99", true, QDate(1999, 12, 31)},
        {" 29/02/2024 ", true, QDate(2024, 2, 29)}, {"29/02/2023", false, {}},
        {"32/02/2024", false, {}},               {"01//0/2", false, {}},
        {"  /  /2024", false, {}},               {"01/13/2024", false, {}},
        {"01-02-2024", false, {}},               {"01/02/202", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        // The sentinel date shows that a refused text leaves the output untouched.
        QDate d(1, 1, 1);
        EXPECT_EQ(parseItalianDate(QString::fromUtf8(c.text), &d), c.ok) << c.text;
        EXPECT_EQ(d, c.ok ? c.date : QDate(1, 1, 1)) << c.text;
    }
}

TEST(Dates, FormatsAndDateTimes)
{
    EXPECT_EQ(formatDate(QDate(2024, 2, 1)), QStringLiteral("01/02/2024"));
    EXPECT_EQ(formatTime(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2021, 6, 13), QTime(14, 30))), QStringLiteral("13/06/2021 14:30:00"));
    // At midnight only the date is printed; with zeroDate as the date, only the time is printed.
    EXPECT_EQ(formatStoredDate(QDateTime(QDate(2021, 6, 13), QTime(0, 0))), QStringLiteral("13/06/2021"));
    EXPECT_EQ(formatStoredDate(QDateTime(zeroDate(), QTime(8, 15))), QStringLiteral("08:15:00"));

    QDateTime m;
    ASSERT_TRUE(parseItalianDateTime(QStringLiteral("13/06/21 14:30"), &m));
    EXPECT_EQ(m, QDateTime(QDate(2021, 6, 13), QTime(14, 30)));
    ASSERT_TRUE(parseItalianDateTime(QStringLiteral("14:30:05"), &m));
    // A time alone reads back with zeroDate as its date.
    EXPECT_EQ(m, QDateTime(zeroDate(), QTime(14, 30, 5)));
    ASSERT_TRUE(parseItalianDateTime(QStringLiteral("13/06/2021"), &m));
    EXPECT_EQ(m, QDateTime(QDate(2021, 6, 13), QTime(0, 0)));
    // An hour out of range and trailing junk are both refused.
    EXPECT_FALSE(parseItalianDateTime(QStringLiteral("25:00"), &m));
    EXPECT_FALSE(parseItalianDateTime(QStringLiteral("13/06/2021 xx"), &m));
}

TEST(Dates, TheClockCanBeFixedAndReset)
{
    const QDateTime fixed(QDate(2024, 3, 4), QTime(10, 0));
    Clock::setFixed(fixed);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::now(), fixed);
    EXPECT_EQ(Clock::today(), QDate(2024, 3, 4));
    EXPECT_EQ(Clock::currentYear(), 2024);
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    // After reset, now() follows the system clock again, within five seconds.
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 5);
}

} // namespace
