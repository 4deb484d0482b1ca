// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Convert.h"
#include "sim/base/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A text and the value sim::StrToInt must give for it.
struct Valid {
    std::u16string text;
    std::int32_t value;
};

class ConvertValid : public testing::TestWithParam<Valid> {};

TEST_P(ConvertValid, GivesTheValue)
{
    EXPECT_EQ(sim::StrToInt(GetParam().text), GetParam().value);
}

// Leading spaces and a sign are accepted, and "$", "x", "X" or "0x" mark hexadecimal. Leading
// zeros in either base do not count towards overflow, so "00000000002147483647" and "$0000000001"
// still pass. Up to eight hex digits are read as a 32-bit pattern: "$80000000" gives INT32_MIN and
// "$FFFFFFFF" gives -1.
INSTANTIATE_TEST_SUITE_P(Texts, ConvertValid,
                         testing::Values(Valid{u"5", 5}, Valid{u"3000", 3000}, Valid{u"0", 0}, Valid{u"-0", 0},
                                         Valid{u"+7", 7}, Valid{u"-12", -12}, Valid{u"007", 7}, Valid{u" 12", 12},
                                         Valid{u"   -3", -3}, Valid{u"2147483647", 2147483647},
                                         Valid{u"-2147483648", INT32_MIN}, Valid{u"00000000002147483647", 2147483647},
                                         Valid{u"$10", 16}, Valid{u"x10", 16}, Valid{u"X1f", 31}, Valid{u"0x10", 16},
                                         Valid{u"0XfF", 255}, Valid{u" $a", 10}, Valid{u"$7FFFFFFF", 2147483647},
                                         Valid{u"$80000000", INT32_MIN}, Valid{u"$FFFFFFFF", -1},
                                         Valid{u"$0000000001", 1}));

class ConvertInvalid : public testing::TestWithParam<std::u16string> {};

// Every rejected text must throw sim::Exception, and its message must quote the text exactly as
// given.
TEST_P(ConvertInvalid, FailsWithTheMessage)
{
    const std::u16string text = GetParam();
    try {
        sim::StrToInt(text);
        FAIL() << "no exception";
    } catch (const sim::Exception& e) {
        EXPECT_EQ(e.Message(), u"'" + text + u"' is not a valid integer value");
    }
}

// The rejected texts include trailing spaces, a tab in front, a full-width digit, a sign before a
// hex prefix, nine hex digits, and decimals just past the int32 range on either side.
INSTANTIATE_TEST_SUITE_P(Texts, ConvertInvalid,
                         testing::Values(u"", u" ", u"   ", u"+", u"-", u"12 ", u"1 2", u"abc", u"12a", u"1.5",
                                         u"2147483648", u"-2147483649", u"99999999999999999999", u"$", u"x", u"0x",
                                         u"$100000000", u"$G", u"-$10", u"+0x1", u"--1", u"\t5", u"５", u"$FFFFFFFF ",
                                         u"0x-1"));

// what() must carry the same message in narrow form, with the Cyrillic text kept as it was
// written.
TEST(Convert, MessageKeepsCyrillicText)
{
    try {
        sim::StrToInt(u"пять");
        FAIL();
    } catch (const sim::Exception& e) {
        EXPECT_STREQ(e.what(), "'пять' is not a valid integer value");
    }
}

} // namespace
