// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep command's lists: values and ranges, and the faults that they are refused for.

#include "tools/batch/ValueList.h"
#include "tools/batch/BatchRun.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

struct GoodList {
    std::string text;
    std::vector<std::int32_t> values;
};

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
    EXPECT_EQ(batch::ParseList("1:10000", &batch::ReadParameter).size(), 10000u);
}

struct BadList {
    std::string text;
    std::string message;
};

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
            ADD_FAILURE() << list.text << " was accepted";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(list.message), std::string::npos)
                << list.text << ": " << error.what();
        }
    }
    // k keeps the window's bound.
    EXPECT_THROW(batch::ParseList("999999:1000001", &batch::ReadDataLength), std::exception);
}

} // namespace
