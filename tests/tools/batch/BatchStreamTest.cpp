// SPDX-License-Identifier: GPL-3.0-or-later
// rosoj-batch's own standard output and error as outputs: named by a path rather than "-", or
// closed before it starts. What the shell's redirections hold before the runner starts stays
// there, and a stream that cannot be written is an error, never a file that gets its text.

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using process::Collect;
using process::Command;
using process::Directory;
using process::Files;
using process::Read;
using process::RunBatch;
using process::ShortSweep;
using process::Streams;
using process::WriteFile;

// Paths that lead to the process's own standard output.
class StandardOutputByName : public testing::TestWithParam<std::string> {};

TEST_P(StandardOutputByName, IsWrittenAsDashIs)
{
    const std::string expected = RunBatch(ShortSweep({"--json", "-"}), Streams::OutputOnly).output;
    ASSERT_NE(expected, "");
    // Through a pipe, as `| head` gives it.
    const process::Outcome piped = RunBatch(ShortSweep({"--json", GetParam()}), Streams::OutputOnly);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.output, expected);
    // Appended to a log, whose earlier lines stay.
    const std::string log = Directory() + "/log.txt";
    WriteFile(log, "earlier\n");
    const process::Outcome appended = Collect(Command(ShortSweep({"--json", GetParam()})) + " 2>&1 >>'" + log + "'");
    EXPECT_EQ(appended.exitCode, 0) << appended.output;
    EXPECT_EQ(Read(log), "earlier\n" + expected);
    // Beside "-", it is the same file.
    const std::string file = Directory() + "/o.txt";
    const process::Outcome both =
        Collect(Command(ShortSweep({"--csv", "-", "--json", GetParam()})) + " 2>&1 >'" + file + "'");
    EXPECT_EQ(both.exitCode, 2) << both.output;
    EXPECT_NE(both.output.find("are the same file"), std::string::npos) << both.output;
}

// A run's log to standard output by name comes after its counts line, as with "-", into a pipe
// and into the file that > opened.
TEST_P(StandardOutputByName, TakesARunsLogAfterItsLine)
{
    const std::vector<std::string> run = {"run",    "--mode", "experiment", "--k",      "5",    "--blocks", "3",
                                          "--p",    "99",     "--seed",     "1",        "--method", "goback"};
    auto with = [&run](const std::string& log) {
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--log", log});
        return args;
    };
    const std::string expected = RunBatch(with("-"), Streams::OutputOnly).output;
    ASSERT_EQ(expected.rfind("delivered=", 0), 0u) << expected;
    EXPECT_EQ(RunBatch(with(GetParam()), Streams::OutputOnly).output, expected);
    const std::string file = Directory() + "/log.txt";
    const process::Outcome written = Collect(Command(with(GetParam())) + " 2>&1 >'" + file + "'");
    EXPECT_EQ(written.exitCode, 0) << written.output;
    EXPECT_EQ(Read(file), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, StandardOutputByName, testing::Values("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"));

TEST(BatchStreams, StandardErrorByNameKeepsTheLogsEarlierLines)
{
    const std::string expected = RunBatch(ShortSweep({"--csv", "-"}), Streams::OutputOnly).output;
    const std::string directory = Directory();
    const std::string log = directory + "/err.log";
    WriteFile(log, "earlier\n");
    // No seed: the runner says on standard error which one it took, and that goes to the log too.
    const std::vector<std::string> args = {"sweep", "--mode",   "experiment", "--k",   "5,10",       "--p",
                                           "99",    "--blocks", "20",         "--csv", "/dev/stderr"};
    const process::Outcome outcome = Collect(Command(args) + " 2>>'" + log + "'");
    EXPECT_EQ(outcome.exitCode, 0);
    const std::string written = Read(log);
    EXPECT_EQ(written.rfind("earlier\nseed ", 0), 0u) << written;
    EXPECT_NE(written.find(expected.substr(0, expected.find('\n'))), std::string::npos) << written;
    EXPECT_EQ(Files(directory), std::set<std::string>{"err.log"});
}

// Descriptors 0 to 2 closed by the shell: no output file may take their numbers.
TEST(BatchStreams, AClosedStandardOutputIsAnErrorAndNoFileGetsItsText)
{
    const std::string directory = Directory();
    const process::Outcome outcome =
        Collect(Command(ShortSweep({"--csv", directory + "/x.csv", "--json", "-"})) + " 2>&1 >&-");
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("cannot write standard output: Bad file descriptor"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(Files(directory), std::set<std::string>());
}

TEST(BatchStreams, FilesWrittenWithEveryStandardStreamClosedHoldOnlyTheirOwnText)
{
    // The row of p 9 is not run, and the runner says so on standard error.
    const auto sweep = [](const std::string& csv, const std::string& json) {
        return std::vector<std::string>{"sweep", "--mode", "experiment", "--k",   "5", "--p",    "9,99", "--blocks",
                                        "20",    "--seed", "1",          "--csv", csv, "--json", json};
    };
    const std::string csv = RunBatch(sweep("-", "/dev/null"), Streams::OutputOnly).output;
    const std::string json = RunBatch(sweep("/dev/null", "-"), Streams::OutputOnly).output;
    ASSERT_NE(csv, "");
    const std::string directory = Directory();
    const process::Outcome outcome = Collect(Command(sweep(directory + "/x.csv", directory + "/y.json")) + " >&- 2>&-");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Read(directory + "/x.csv"), csv);
    EXPECT_EQ(Read(directory + "/y.json"), json);
}

} // namespace
