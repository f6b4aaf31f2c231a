/*
 * FixedText<N> always holds exactly N characters. It starts as N NULs and counts as unset. Once
 * assigned, it holds the text cut or blank-padded to N and counts as set, even when the text
 * assigned was empty.
 */
#include <gtest/gtest.h>

#include "core/values/fixedtext.h"

namespace {

using brex::FixedText;

TEST(FixedText, StartsAsNulCharactersOfItsWidth)
{
    FixedText<10> t;
    EXPECT_EQ(t.str(), QString(10, QChar(u'\0')));
    EXPECT_TRUE(t.isUnset());
    // trimmedRight drops the NULs as well as trailing blanks, leaving nothing.
    EXPECT_EQ(t.trimmedRight(), QString());
}

TEST(FixedText, AssignedValuesAreCutOrPaddedToTheWidth)
{
    struct Case {
        QString assigned;
        QString held;
    } cases[] = {
        {QStringLiteral("PDT3100"), QStringLiteral("PDT3100   ")},
        {QStringLiteral("PDT3100ABCDEF"), QStringLiteral("PDT3100ABC")},
        {QString(), QStringLiteral("          ")},
        {QStringLiteral("àèìòù€"), QStringLiteral("àèìòù€    ")}, // characters, not bytes
    };
    // The width counts characters, so accented letters and the euro sign take one place each.
    for (const Case &c : cases) {
        FixedText<10> t;
        t = c.assigned;
        EXPECT_EQ(t.str(), c.held) << c.assigned.toStdString();
        EXPECT_EQ(t.str().size(), 10);
        EXPECT_FALSE(t.isUnset());
    }
    FixedText<10> key = QStringLiteral("PDT3100");
    EXPECT_TRUE(key.startsWith(QStringLiteral("PDT3100")));
    EXPECT_EQ(key.trimmedRight(), QStringLiteral("PDT3100"));
    // reset() returns to the NUL-filled, unset state.
    key.reset();
    EXPECT_TRUE(key.isUnset());
}

} // namespace
