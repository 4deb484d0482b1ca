// SPDX-License-Identifier: GPL-3.0-or-later
// A long single run's progress line: its text, and how often it is rewritten.

#include "tools/batch/RunProgress.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace {

using namespace std::chrono_literals;

TEST(RunProgress, TellsTheShareDeliveredAndTheTimeLeft)
{
    struct Case {
        std::int64_t delivered;
        std::int64_t blocks;
        std::optional<double> left;
        const char* text;
    };
    const Case cases[] = {
        {0, 1000, std::nullopt, "run: 0% of 1000 blocks delivered"},
        {250, 1000, 9, "run: 25% of 1000 blocks delivered, about 9 s left"},
        {999, 1000, 1, "run: 99% of 1000 blocks delivered, about 1 s left"},
        {1, 3, 120, "run: 33% of 3 blocks delivered, about 2 min left"},
        {1, 100, 99 * 3600, "run: 1% of 100 blocks delivered, about 99.0 h left"},
    };
    for (const Case& c : cases) {
        std::optional<std::chrono::duration<double>> left;
        if (c.left)
            left = std::chrono::duration<double>(*c.left);
        EXPECT_EQ(batch::RunProgressText(c.delivered, c.blocks, left), c.text);
    }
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
    EXPECT_NE(text.find("\rrun: 1% of 100 blocks delivered\033[K"), std::string::npos) << text;
    EXPECT_NE(text.find("\rrun: 36% of 100 blocks delivered"), std::string::npos) << text;
    terminal.Clear();
    EXPECT_EQ(out.str().substr(text.size()), "\r\033[K");
}

// A run whose first chunks come slowly, as a crew starts, then 100 blocks a second: the time left
// is the pace since the first line, once it has a second of it, never the start's.
TEST(RunProgress, TakesTheTimeLeftFromTheRunsOwnPace)
{
    std::ostringstream out;
    sweep::TerminalProgress terminal(out);
    std::chrono::steady_clock::time_point now{};
    batch::RunProgress progress(terminal, 10'000, [&now] { return now; });
    now += 3s;
    progress(10);
    for (int i = 1; i <= 8; ++i) {
        now += 250ms;
        progress(10 + 25 * i);
    }
    const std::string text = out.str();
    // No time left for the first second of pace; then 9890 blocks to go at 100 a second.
    const std::string paced = "\rrun: 1% of 10000 blocks delivered, about 99 s left\033[K";
    ASSERT_NE(text.find(paced), std::string::npos) << text;
    EXPECT_EQ(text.find("about"), text.find(paced) + paced.find("about")) << text;
    EXPECT_NE(text.find("\rrun: 2% of 10000 blocks delivered, about 98 s left\033[K"), std::string::npos) << text;
}

} // namespace
