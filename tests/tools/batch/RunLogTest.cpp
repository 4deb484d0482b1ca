// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's methods and their log, as a user starts them: the counts line and every
// transmission against the plain slot-by-slot loop, the log's fates against the counts, the same
// log in a file and on standard output, and the options that do not go together.

#include "BatchProcess.h"

#include "sim/method/Method.h"
#include "tests/support/PlainSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using process::RunBatch;
using process::Streams;
using reference::SlotCase;
using sim::Method;
using sim::Mode;

// Turns a SlotCase into the runner's arguments, taking the same fields PlainSlots reads. It always
// names --method and --delay, so the runner prints the timed counts line rather than the window's
// (compare WaitWithoutDelayIsTheWindowsRun). `log` is "-" for standard output or a file's path.
std::vector<std::string> Args(const SlotCase& c, const std::string& log)
{
    std::vector<std::string> args = {"run",
                                     "--mode",
                                     c.mode == Mode::Demonstration ? "demo" : "experiment",
                                     "--k",
                                     std::to_string(c.k),
                                     "--blocks",
                                     std::to_string(c.blocks),
                                     "--p",
                                     std::to_string(c.p),
                                     "--seed",
                                     std::to_string(c.seed),
                                     "--method",
                                     std::string(sim::MethodName(c.method)),
                                     "--delay",
                                     std::to_string(c.delay),
                                     "--log",
                                     log};
    // Only a case that sets its own maxSent, away from a default SlotCase's, passes --max-steps.
    // So the runner is bounded exactly when the plain loop is, as with the goback case stopped at
    // 17.
    if (c.maxSent != reference::SlotCase().maxSent) {
        args.push_back("--max-steps");
        args.push_back(std::to_string(c.maxSent));
    }
    return args;
}

// Gives the five timed counts in the runner's order, ending with a newline. It has none of the
// mechanics' counts, which the runner adds only when one of their options is given.
std::string CountsLine(const sim::MethodCounts& counts)
{
    return "delivered=" + std::to_string(counts.delivered) + " rerequests=" + std::to_string(counts.rerequests) +
        " sent=" + std::to_string(counts.sent) + " discarded=" + std::to_string(counts.discarded) +
        " time=" + std::to_string(counts.time) + "\n";
}

// Renders the plain loop's log as the four-column table the runner writes without mechanics
// options: intact as 1 or 0, and the fate by FateName.
std::string Csv(const std::vector<sim::Transmission>& log)
{
    std::string text = "slot,block,intact,fate\n";
    for (const sim::Transmission& t : log) {
        text += std::to_string(t.slot) + "," + std::to_string(t.block) + "," + (t.intact ? "1" : "0") + "," +
            std::string(sim::FateName(t.fate)) + "\n";
    }
    return text;
}

class MethodRunLog : public testing::TestWithParam<SlotCase> {};

TEST_P(MethodRunLog, IsThePlainLoopsRunAndItsFatesAddUpToTheCounts)
{
    const SlotCase& c = GetParam();
    // Both runs come from the one SlotCase, so a single differing slot, block, intact flag or fate
    // fails the whole-output comparison below.
    const reference::SlotRun expected = reference::PlainSlots(c);
    const process::Outcome outcome = RunBatch(Args(c, "-"), Streams::OutputOnly);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.output, CountsLine(expected.counts) + Csv(expected.log));

    // The fates read back from the log make the counts line.
    std::istringstream lines(outcome.output);
    std::string line;
    std::getline(lines, line); // the counts
    std::getline(lines, line); // the header
    // Only sent and the three fate counts are rebuilt and compared; time is never read back, since
    // the log holds no times.
    sim::MethodCounts fromLog;
    while (std::getline(lines, line)) {
        ++fromLog.sent;
        // The fate is the last column, so ends_with finds it without splitting the row. Every row
        // adds 1 to sent whatever its fate, and each match adds 1 through the bool's conversion. A
        // row with another fate therefore adds to sent alone.
        fromLog.delivered += line.ends_with(",delivered");
        fromLog.rerequests += line.ends_with(",rerequested");
        fromLog.discarded += line.ends_with(",discarded");
    }
    EXPECT_EQ(fromLog.sent, expected.counts.sent);
    EXPECT_EQ(fromLog.delivered, expected.counts.delivered);
    EXPECT_EQ(fromLog.rerequests, expected.counts.rerequests);
    EXPECT_EQ(fromLog.discarded, expected.counts.discarded);

    // A file gets the same log, and standard output the counts line alone.
    const std::string path = process::Directory() + "/log.csv";
    // Given a path instead of "-", the log goes to the file and standard output keeps only the
    // counts line.
    const process::Outcome toFile = RunBatch(Args(c, path), Streams::OutputOnly);
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(toFile.output, CountsLine(expected.counts));
    EXPECT_EQ(process::Read(path), Csv(expected.log));
}

// A SlotCase's fields run: method, mode, blocks, k, p, delay, seed, then an optional maxSent. This
// matches the case in WaitWithoutDelayIsTheWindowsRun against its arguments (blocks 300, k 5, p
// 99, delay 0, seed 9).
INSTANTIATE_TEST_SUITE_P(
    SmallRuns, MethodRunLog,
    testing::Values(SlotCase{Method::Wait, Mode::Experiment, 8, 5, 99, 0, 1},
                    SlotCase{Method::Wait, Mode::Demonstration, 6, 3, 99, 40, 7},
                    SlotCase{Method::GoBack, Mode::Experiment, 10, 20, 99, 60, 1},
                    SlotCase{Method::GoBack, Mode::Experiment, 12, 0, 999, 7, 3}, // R below L: h = 1
                    SlotCase{Method::GoBack, Mode::Demonstration, 5, 4, 99, 500, 11},
                    SlotCase{Method::GoBack, Mode::Experiment, 30, 2, 99, 20, 5, 17}, // stopped by --max-steps
                    SlotCase{Method::Selective, Mode::Experiment, 10, 20, 99, 60, 1},
                    SlotCase{Method::Selective, Mode::Experiment, 7, 1, 99, 1000, 2},
                    SlotCase{Method::Selective, Mode::Demonstration, 9, 0, 999, 0, 4}));

// Without --method and --delay the line is the window's, also with a log; with them, the
// window's run gives the same counts and its time.
TEST(MethodRunLog, WaitWithoutDelayIsTheWindowsRun)
{
    // No --method or --delay here, so the runner takes the window's path and prints steps= in
    // place of sent, with no discarded or time.
    const std::vector<std::string> base = {"run", "--mode", "experiment", "--k",    "5", "--blocks",
                                           "300", "--p",    "99",         "--seed", "9"};
    const std::string windows = RunBatch(base, Streams::OutputOnly).output;
    std::vector<std::string> logged = base;
    logged.insert(logged.end(), {"--log", process::Directory() + "/window.csv"});
    // Logging to a file must leave the window's standard output unchanged.
    EXPECT_EQ(RunBatch(logged, Streams::OutputOnly).output, windows);
    const reference::SlotRun plain = reference::PlainSlots({Method::Wait, Mode::Experiment, 300, 5, 99, 0, 9});
    // At delay 0 the window's run must agree with the plain stop-and-wait loop: the same
    // rerequests, and steps equal to the plain loop's sent.
    EXPECT_EQ(windows,
              "delivered=300 rerequests=" + std::to_string(plain.counts.rerequests) +
                  " steps=" + std::to_string(plain.counts.sent) + "\n");
    std::vector<std::string> timed = base;
    timed.insert(timed.end(), {"--method", "wait"});
    // Adding --method wait alone switches to the timed line, which must equal the plain loop's
    // counts, time included.
    EXPECT_EQ(RunBatch(timed, Streams::OutputOnly).output, CountsLine(plain.counts));
}

// Selective spends one slot a transmission: 2 * 10^7 transmissions over a round trip of 10^12
// character times end at 3 * 10^12, far within what the time's count holds, bounded or not.
TEST(MethodRunLog, ARunsTimeIsCheckedAsItsMethodSpendsIt)
{
    const std::vector<std::string> run = {"run",      "--mode", "experiment", "--k",      "0",
                                          "--blocks", "20000000", "--p",      "99999",    "--seed",
                                          "1",        "--method", "selective", "--delay", "1000000000000"};
    // The line is fixed rather than taken from PlainSlots. Its sent is delivered plus rerequests,
    // 20000000 + 10618 = 20010618, with nothing discarded.
    const std::string line = "delivered=20000000 rerequests=10618 sent=20010618 discarded=0 time=3000109869796\n";
    EXPECT_EQ(RunBatch(run, Streams::OutputOnly).output, line);
    std::vector<std::string> bounded = run;
    // A limit of 3·10^7 steps lies above the 20010618 sent, so it never stops the run; the line
    // must come out the same as without it.
    bounded.insert(bounded.end(), {"--max-steps", "30000000"});
    EXPECT_EQ(RunBatch(bounded, Streams::OutputOnly).output, line);
}

// `extra` holds only the options that follow a fixed head; `message` must appear somewhere in what
// the runner says.
struct Refused {
    std::vector<std::string> extra;
    std::string message;
};

class RefusedMethodRun : public testing::TestWithParam<Refused> {};

TEST_P(RefusedMethodRun, SaysWhyAndWritesNothing)
{
    std::vector<std::string> args = {"run", "--mode", "experiment", "--seed", "1"};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    // --blocks 3 and --p 99 are filled in only when the case left them out, so each case gives
    // just what it refuses, and the h = 50 case can use its own. The `== std::string("--p")`
    // compares the text, not the pointer.
    for (const char* option : {"--blocks", "--p"}) {
        if (std::find(args.begin(), args.end(), option) == args.end())
            args.insert(args.end(), {option, option == std::string("--p") ? "99" : "3"});
    }
    const process::Outcome outcome = RunBatch(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find(GetParam().message), std::string::npos) << outcome.output;
    // No counts line may appear: each refusal must come before any run.
    EXPECT_EQ(outcome.output.find("delivered="), std::string::npos) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedMethodRun,
    testing::Values(
        Refused{{"--k", "5", "--log", "/nonexistent-rosoj/log.csv"},
                "--log: cannot write '/nonexistent-rosoj/log.csv'"},
        Refused{{"--k", "5", "--log", "/", "--method", "goback"}, "--log: cannot write '/': it is a directory"},
        Refused{{"--k", "-1", "--method", "goback"}, "--k -1: goback, selective and any --delay above 0 need k of 0"},
        Refused{{"--k", "-1", "--delay", "1"}, "need k of 0 or more"},
        Refused{{"--k", "5", "--delay", "1", "--trace"}, "--trace shows the window's tables of stop-and-wait"},
        Refused{{"--k", "5", "--method", "selective", "--trace"}, "it takes only --method wait and --delay 0"},
        Refused{{"--k", "5", "--trace", "--log", "-"}, "--trace and --log: choose one"},
        Refused{{"--k", "5", "--delay", "1000000000001"},
                "--delay: '1000000000001' is not an integer from 0 to "
                "1000000000000"},
        Refused{{"--k", "5", "--delay", "-1"}, "--delay: '-1'"},
        Refused{{"--k", "5", "--method", "sliding"}, "--method: sliding not in"},
        // Goback with h = 50 sends N / P and up to 50 dropped behind each failure.
        Refused{{"--k", "14", "--p", "9", "--blocks", "1000", "--method", "goback", "--delay", "1000"},
                "transmissions (N / P and the (1 - P) / P blocks dropped after each failure, h or fewer near the end, "
                "with h = 50 and P = "},
        // 10^12 character times for each try: 10^7 tries pass 2^63 - 1.
        Refused{{"--k", "5", "--p", "99999", "--blocks", "10000000", "--delay", "1000000000000"},
                "its time in character times would pass 2^63 - 1"}));

} // namespace
