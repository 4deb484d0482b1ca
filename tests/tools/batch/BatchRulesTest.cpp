// SPDX-License-Identifier: GPL-3.0-or-later
// How the runner reads the parameters' texts.

#include "tools/batch/BatchRun.h"

#include "sim/base/Exception.h"
#include "sim/base/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

// The "$" and "0x" prefixes read hexadecimal, and "$FFFFFFFF" wraps to -1 as a 32-bit value, while
// the decimal text one past INT32_MAX is refused; leading spaces are skipped but a trailing one is
// not.
TEST(BatchParameters, ReadAsTheWindowReadsThem)
{
    EXPECT_EQ(batch::ReadParameter("  -12"), -12);
    EXPECT_EQ(batch::ReadParameter("$FFFFFFFF"), -1);
    EXPECT_EQ(batch::ReadParameter("0x7fffffff"), INT32_MAX);
    EXPECT_EQ(batch::ReadDataLength("1000000"), 1000000);
    EXPECT_EQ(batch::ReadDataLength("$80000000"), INT32_MIN);
    // Calls a reader and returns the text of the sim::Exception it throws, or "no error" if it
    // returns, so each case checks the whole message.
    const auto message = [](auto read, const char* text) {
        try {
            read(text);
        } catch (const sim::Exception& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(batch::ReadParameter, "5 "), "'5 ' is not a valid integer value");
    EXPECT_EQ(message(batch::ReadParameter, "2147483648"), "'2147483648' is not a valid integer value");
    // 0xF4241 is 1000001, one over the limit, yet INT32_MIN above is accepted as a length.
    EXPECT_EQ(message(batch::ReadDataLength, "$F4241"),
              "'$F4241' is out of range: the data field length may be at most 1000000");
    EXPECT_EQ(message(batch::ReadDataLength, "пять"), sim::ToUtf8(u"'пять' is not a valid integer value"));
}

} // namespace
