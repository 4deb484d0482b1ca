// SPDX-License-Identifier: GPL-3.0-or-later
// A long single run's progress line: its text, and how often it is rewritten.

#include "tools/batch/RunProgress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;

TEST(RunProgress, TellsTheShareDeliveredAndTheTimeLeftAtThePaceSoFar)
{
    struct Case {
        std::int64_t delivered;
        std::int64_t blocks;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 1000, 3, "run: 0% of 1000 blocks delivered"},
        {250, 1000, 3, "run: 25% of 1000 blocks delivered, about 9 s left"},
        {999, 1000, 999, "run: 99% of 1000 blocks delivered, about 1 s left"},
        {1, 3, 60, "run: 33% of 3 blocks delivered, about 2 min left"},
        {1, 100, 3600, "run: 1% of 100 blocks delivered, about 99.0 h left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batch::RunProgressText(c.delivered, c.blocks, std::chrono::duration<double>(c.seconds)), c.text);
}

TEST(RunProgress, RewritesTheLineAtMostFourTimesASecond)
{
    std::ostringstream out;
    sweep::TerminalProgress terminal(out);
    std::chrono::steady_clock::time_point now{};
    batch::RunProgress progress(terminal, 100, [&now] { return now; });
    for (int i = 1; i <= 40; ++i) { // a report every 50 ms for two seconds
        now += 50ms;
        progress(i);
    }
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 8);
    EXPECT_NE(text.find("\rrun: 1% of 100 blocks delivered, about 5 s left\033[K"), std::string::npos) << text;
    EXPECT_NE(text.find("\rrun: 36% of 100 blocks delivered"), std::string::npos) << text;
    terminal.Clear();
    EXPECT_EQ(out.str().substr(text.size()), "\r\033[K");
}

} // namespace
