/*
 * Unit checks for three text helpers: the comparison used for stored text, the engine-style LIKE
 * matcher, and the functions that turn values into SQL literals. Each case table is walked with a
 * trace naming the pair under test.
 */
#include <QDate>

#include "core/db/jettext_p.h"
#include "core/db/sqlquote.h"
#include <gtest/gtest.h>

using namespace brex::db;

namespace {

TEST(TextCollation, CaseAndTrailingBlanksIgnoredAccentsKept)
{
    // Case and trailing blanks are ignored; leading blanks and accents are not. So citta sorts
    // before città, and ß sorts after SS rather than equal to it.
    struct Case {
        const char *a;
        const char *b;
        int expected;
    } cases[] = {
        {"città", "CITTÀ", 0},     {"È", "è", 0},           {"BEVANDE", "BEVANDE   ", 0},
        {"citta", "città", -1},    {"città", "cittaz", -1}, {"e", "é", -1},
        {"é", "f", -1},            {" OLIO", "OLIO", -1},   {"", "   ", 0},
        {"ABC", "abd", -1},        {"abc", "ab", 1},        {"ÀB", "àc", -1},
        {"Perché", "PERCHÈ", 1},   {"ß", "SS", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // Only the sign is compared. Checking both orders requires the comparison to be
        // antisymmetric.
        const int r = detail::compareText(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ(r < 0 ? -1 : (r > 0 ? 1 : 0), c.expected);
        const int back = detail::compareText(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ(back < 0 ? -1 : (back > 0 ? 1 : 0), -c.expected);
    }
}

TEST(LikePattern, TheEnginesWildcards)
{
    // *, ? and # are wildcards, [..] is a class with ! for negation, and % and _ are plain
    // characters. The whole text must match, so OLIO fails on "OLIO " while OLIO* succeeds.
    struct Case {
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        {"*olio*", "Olio di oliva", true},  {"*olio*", "OLIO", true},        {"*olio*", "oli", false},
        {"OLIO", "OLIO ", false},           {"OLIO*", "OLIO ", true},        {"?LIO", "OLIO", true},
        {"##", "12", true},                 {"##", "1a", false},             {"[a-c]*", "Bevande", true},
        {"[!a-c]*", "Bevande", false},      {"[*]*", "*uno", true},          {"[*]*", "uno", false},
        {"[[]x", "[x", true},               {"50%", "50%", true},            {"50%", "500", false},
        {"a_c", "abc", false},              {"a_c", "a_c", true},            {"*città*", "LA CITTÀ", true},
        {"*citta*", "LA CITTÀ", false},     {"*", "", true},                 {"", "", true},
        {"*a*b", "xaxxb", true},            {"*a*b", "xaxxbc", false},       {"[#]1", "#1", true},
        {"[?]", "?", true},                 {"[?]", "x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(detail::likeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match);
    }
}

TEST(QuotingHelpers, ValuesBecomeLiterals)
{
    EXPECT_EQ(sqlText(QStringLiteral("L'OLIO")), QStringLiteral("'L''OLIO'"));
    EXPECT_EQ(sqlText(QString()), QStringLiteral("''"));
    EXPECT_EQ(sqlLikePattern(QStringLiteral("50%")), QStringLiteral("50%"));
    // Each wildcard and the opening bracket is wrapped in brackets. A lone ] is left as it is, and
    // % needs no escape.
    EXPECT_EQ(sqlLikePattern(QStringLiteral("a*b?c#d[e]")), QStringLiteral("a[*]b[?]c[#]d[[]e]"));
    EXPECT_EQ(sqlLikePattern(QStringLiteral("l'olio")), QStringLiteral("l''olio"));
    EXPECT_EQ(sqlNumber(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(sqlNumber(3.0), QStringLiteral("3"));
    EXPECT_EQ(sqlNumber(qint64(-42)), QStringLiteral("-42"));
    EXPECT_EQ(sqlNumber(0.1), QStringLiteral("0.1"));
    // A date becomes a quoted day/month/year text.
    EXPECT_EQ(sqlDate(QDate(2024, 6, 5)), QStringLiteral("'05/06/2024'"));
    // A typed pattern matches itself literally.
    for (const char *typed : {"50%", "*", "a?b", "[x]", "#1", "l'olio"}) {
        QString body = sqlLikePattern(QString::fromUtf8(typed));
        // The doubled quote only serves inside a statement, so it is undone before the pattern is
        // matched directly.
        body.replace(QStringLiteral("''"), QStringLiteral("'"));
        EXPECT_TRUE(detail::likeMatch(body, QString::fromUtf8(typed))) << typed;
        // The escaped pattern must no longer act as a wildcard that matches other text.
        EXPECT_FALSE(detail::likeMatch(body, QStringLiteral("zz"))) << typed;
    }
}

} // namespace
