// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's lists: values and ranges, the faults that they are refused for, the chosen
// faults' lists in order and each once, and the settings' lists with none for the default.

#include "tools/batch/ValueList.h"
#include "tools/batch/BatchRun.h"

#include <gtest/gtest.h>

#include "sim/base/Convert.h"

#include <climits>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct GoodList {
    std::string text;
    std::vector<std::int32_t> values;
};

// Each row pairs a list's text with the values expected from it. Ranges stop at the last step not
// above the end, so "5:21:5" ends at 20. The last row needs the stepping not to overflow: from
// INT32_MIN a step of INT32_MAX gives -1, then INT32_MAX - 1, and the next step would pass
// INT32_MAX.
TEST(SweepList, ReadsValuesAndRanges)
{
    const GoodList lists[] = {
        {"5", {5}},
        {"99,999", {99, 999}},
        {"5:20:5", {5, 10, 15, 20}},
        {"5:21:5", {5, 10, 15, 20}},
        {"1:3", {1, 2, 3}},
        {"7:7", {7}},
        {"$10:$12,-1", {16, 17, 18, -1}},
        {"-3:3:3,0", {-3, 0, 3, 0}},
        {"2147483646:2147483647", {INT32_MAX - 1, INT32_MAX}},
        {"-2147483648:2147483647:2147483647", {INT32_MIN, -1, INT32_MAX - 1}},
    };
    for (const GoodList& list : lists)
        EXPECT_EQ(batch::ParseList(list.text, &batch::ReadParameter), list.values) << list.text;
    // 1:10000 yields exactly 10000 values, the largest count accepted; the refusal test shows
    // 1:10001 is one too many.
    EXPECT_EQ(batch::ParseList("1:10000", &batch::ReadParameter).size(), 10000u);
}

struct BadList {
    std::string text;
    std::string message;
};

// Each case checks only a substring of the message, so a fault can be named briefly, as "has an
// empty item" for "5,,6". The limit counts across items too: 5000 plus 5001 values exceeds it.
TEST(SweepList, RefusesWithAMessageNamingTheFault)
{
    const BadList lists[] = {
        {"", "'' has an empty item"},
        {"5,", "'5,' has an empty item"},
        {"5,,6", "has an empty item"},
        {"1:", "'1:' has an empty value"},
        {":5", "has an empty value"},
        {"50:5", "'50:5' is a reversed range: 50 is above 5"},
        {"5:50:0", "'5:50:0' has a step of 0"},
        {"5:50:-5", "negative step"},
        {"1:2:3:4", "is not a value or a range"},
        {"abc", "'abc' is not a valid integer value"},
        {"5:x", "'x' is not a valid integer value"},
        {"1:10001", "more than 10000 values"},
        {"1:5000,1:5001", "more than 10000 values"},
    };
    for (const BadList& list : lists) {
        try {
            batch::ParseList(list.text, &batch::ReadParameter);
            // This is reached only when ParseList returned without throwing.
            ADD_FAILURE() << list.text << " was accepted";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(list.message), std::string::npos)
                << list.text << ": " << error.what();
        }
    }
    // k keeps the window's bound.
    EXPECT_THROW(batch::ParseList("999999:1000001", &batch::ReadDataLength), std::exception);
}

// A plain 64-bit integer of 0 or more, as the runner reads a transmission's number.
std::int64_t ReadNumber(std::string_view text)
{
    // An unreadable text gives an empty optional, and a negative value is refused too, so both
    // throw the same invalid_argument.
    const std::optional<std::int64_t> value = sim::ReadInt64(text);
    if (!value || *value < 0)
        throw std::invalid_argument("'" + std::string(text) + "' is not a number from 0");
    return *value;
}

// Unlike ParseList, ParseSet sorts its numbers and drops repeats. In "5,1:3,2,5", the 2 and the
// second 5 are dropped, leaving 1, 2, 3, 5. The last case reaches INT64_MAX without overflowing.
TEST(FaultList, IsInIncreasingOrderWithEachNumberOnce)
{
    struct Case {
        std::string text;
        std::vector<std::int64_t> numbers;
    };
    const Case cases[] = {
        {"0", {0}},
        {"3,1,2", {1, 2, 3}},
        {"5,1:3,2,5", {1, 2, 3, 5}},
        {"9223372036854775806:9223372036854775807,0", {0, INT64_MAX - 1, INT64_MAX}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batch::ParseSet(c.text, &ReadNumber), c.numbers) << c.text;
    // Any order, but ranges still go upward.
    EXPECT_THROW(batch::ParseSet("10:0:-1", &ReadNumber), std::invalid_argument);
}

// "none" stands in place as an empty optional, keeps its position in the order, and is not merged
// with another "none".
TEST(SettingList, ReadsNoneForTheDefaultBesideValuesAndRanges)
{
    struct Case {
        std::string text;
        std::vector<std::optional<std::int32_t>> values;
    };
    const Case cases[] = {
        {"none", {std::nullopt}},
        {"1,none,4:6", {1, std::nullopt, 4, 5, 6}},
        {"none,none", {std::nullopt, std::nullopt}},
        {"$10,none", {16, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batch::ParseSettingList(c.text, &batch::ReadParameter), c.values) << c.text;
    std::string many = "none";
    // Together with the first "none", this makes 10000 items, the limit, so it should be accepted.
    for (int i = 0; i < 9999; ++i)
        many += ",none";
    EXPECT_EQ(batch::ParseSettingList(many, &batch::ReadParameter).size(), 10000u);
}

TEST(SettingList, RefusesWithAMessageNamingTheFault)
{
    // "none" counts toward the 10000 limit, as "1:9999,none,none" (10001 items) shows. It is valid
    // only as a whole item, and is case-sensitive: as a range end it is read as an integer and
    // refused.
    const BadList lists[] = {
        {"", "'' has an empty item"},
        {"none,", "'none,' has an empty item"},
        {"none:5", "'none' is not a valid integer value"},
        {"None", "'None' is not a valid integer value"},
        {"1:9999,none,none", "more than 10000 values"},
        {"none,1:10000", "more than 10000 values"},
        {"5:1", "'5:1' is a reversed range"},
    };
    for (const BadList& list : lists) {
        try {
            batch::ParseSettingList(list.text, &batch::ReadParameter);
            ADD_FAILURE() << list.text << " was accepted";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(list.message), std::string::npos)
                << list.text << ": " << error.what();
        }
    }
}

} // namespace
