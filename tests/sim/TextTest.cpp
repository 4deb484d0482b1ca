// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, RoundTripsCyrillicAndAstralCharacters)
{
    // The text mixes Cyrillic, a character outside the BMP that takes a surrogate pair in UTF-16,
    // and ASCII.
    const std::u16string text = u"ФАА1ИИИИИКК Квитанция \U0001F600 $";
    EXPECT_EQ(sim::FromUtf8(sim::ToUtf8(text)), text);
    EXPECT_EQ(sim::ToUtf8(u"Запрос"), "Запрос");
    // Each of these letters is one UTF-16 unit but two UTF-8 bytes, so the count is 11 and not 22.
    EXPECT_EQ(sim::FromUtf8("ФАА1ИИИИИКК").size(), 11u); // characters, not bytes
}

TEST(Text, MalformedBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(sim::FromUtf8("a\xFF"
                            "b"),
              u"a\uFFFDb");
    EXPECT_EQ(sim::FromUtf8("\xD0"), u"\uFFFD");           // truncated sequence
    EXPECT_EQ(sim::FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong form
    // A lone high surrogate has no UTF-8 form, so it is written as the three bytes of U+FFFD.
    EXPECT_EQ(sim::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
