// SPDX-License-Identifier: GPL-3.0-or-later
// rosoj-batch's plot where Qt cannot draw as it would like: too little memory, or a platform
// that cannot start. Whatever Qt does then, the runner ends with a message or a plot, never a
// crash, a hang or a temporary file left.

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using process::Collect;
using process::Command;
using process::Directory;
using process::Files;
using process::Launch;
using process::Read;
using process::Running;
using process::ShortSweep;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Address-space limits from where the runner can barely start its threads to where Qt draws,
// in KiB. Between them, Qt crashes, runs out of memory or cannot start a thread, each at limits
// that vary from one try to the next; whatever it does, the runner ends with a plot or a
// message, keeps its rows and leaves no temporary file.
TEST(BatchPlotFaults, UnderAMemoryLimitTheRunnerEndsWithAPlotOrAMessage)
{
    if (kSanitized)
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    int failedDrawings = 0;
    for (rlim_t limit = 86000; limit <= 104000; limit += 2000) {
        SCOPED_TRACE(limit);
        const std::string directory = Directory();
        Running sweep(ShortSweep({"--jobs", "2", "--csv", directory + "/o.csv", "--plot", directory + "/o.png"}),
                      Launch{limit * 1024, false, {}});
        sweep.WaitUntil([] { return false; }); // the bound of a broken test's wait
        ASSERT_TRUE(sweep.Ended()) << sweep.Output();
        const int status = sweep.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << status << ' ' << sweep.Output();
        const std::set<std::string> files = Files(directory);
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(files, (std::set<std::string>{"o.csv", "o.png"}));
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 1) << sweep.Output();
        if (files.empty()) { // too little memory for the runs themselves
            EXPECT_NE(sweep.Output().find("rosoj-batch: "), std::string::npos) << sweep.Output();
            continue;
        }
        EXPECT_NE(sweep.Output().find("--plot: cannot draw '" + directory + "/o.png': "), std::string::npos)
            << sweep.Output();
        EXPECT_EQ(files, std::set<std::string>{"o.csv"}) << "the rows are kept, no temporary plot";
        ++failedDrawings;
    }
    EXPECT_GT(failedDrawings, 0) << "no limit made the drawing fail";
}

// Platforms that cannot start without a display, and one that does not exist.
class PlotOnAPlatformThatCannotStart : public testing::TestWithParam<std::string> {};

TEST_P(PlotOnAPlatformThatCannotStart, IsDrawnOffScreen)
{
    const std::string directory = Directory();
    const process::Outcome outcome =
        Collect("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=" + GetParam() + " " +
                Command(ShortSweep({"--csv", directory + "/o.csv", "--plot", directory + "/o.png"})) + " 2>&1");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(Read(directory + "/o.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(Files(directory), (std::set<std::string>{"o.csv", "o.png"}));
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlotOnAPlatformThatCannotStart, testing::Values("xcb", "wayland", "nowhere"));

} // namespace
