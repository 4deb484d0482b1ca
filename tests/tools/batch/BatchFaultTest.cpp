// SPDX-License-Identifier: GPL-3.0-or-later
// rosoj-batch under faults, driven as a user would drive it: signals, memory and thread limits,
// outputs that are one file, links and modes, standard output that cannot be written. It never
// crashes, always says what went wrong with a non-zero status, and leaves nothing behind.

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using process::Directory;
using process::Files;
using process::Launch;
using process::Read;
using process::RunBatch;
using process::Running;
using process::ShortSweep;
using process::WriteFile;

// A sweep that runs for minutes: long enough to be interrupted at any point of a test.
std::vector<std::string> LongSweep(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = {"sweep",    "--mode", "experiment", "--k",  "5:50",   "--p", "99",
                                     "--blocks", "100000", "--runs",     "1000", "--seed", "1"};
    args.insert(args.end(), extra);
    return args;
}

class SignalDuringASweep : public testing::TestWithParam<int> {};

TEST_P(SignalDuringASweep, RemovesEveryTemporaryFileAndEndsByTheSignal)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer holds a signal back until the thread it reached calls into its runtime,
    // which the sweep's runs do not for minutes, and such a sweep has been seen to die of SIGSEGV
    // instead: the signal's own handling is this test's, in the plain and the ASan build.
    GTEST_SKIP() << "ThreadSanitizer delays asynchronous signals";
#endif
    const std::string directory = Directory();
    std::vector<std::string> args = LongSweep({"--csv", directory + "/s.csv", "--json", directory + "/s.json"});
#ifdef ROSOJ_BATCH_DRAWS
    args.insert(args.end(), {"--plot", directory + "/s.png"});
    const std::size_t outputs = 3;
#else
    const std::size_t outputs = 2;
#endif
    Running sweep(args);
    ASSERT_TRUE(sweep.WaitUntil([&] { return sweep.FilesOpenIn(directory) == outputs; })) << sweep.Output();
    sweep.Signal(GetParam());
    const int status = sweep.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status << ' ' << sweep.Output();
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_EQ(Files(directory), std::set<std::string>());
}

// A kill, which no program sees, mid-log: the log was a file with no name, and the kernel takes
// it away with the process.
TEST(BatchFaults, AKillMidLogLeavesNothingBehind)
{
    const std::string directory = Directory();
    Running run({"run", "--mode", "experiment", "--k", "5", "--blocks", "2000000000", "--p", "99", "--seed", "1",
                 "--method", "goback", "--max-steps", "100000000000", "--log", directory + "/log.csv"});
    ASSERT_TRUE(run.WaitUntil([&] { return run.FilesOpenIn(directory) == 1; })) << run.Output();
    run.Signal(SIGKILL);
    const int status = run.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status << ' ' << run.Output();
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(Files(directory), std::set<std::string>());
}

// A sanitizer's shadow memory reserves terabytes of address space, so a sanitized build cannot
// run under an address-space limit at all; the plain build's run of those tests is the one that
// counts.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Every signal whose default action ends the process, whether the user sends it or a limit does
// (SIGXCPU under ulimit -t).
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringASweep,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM,
                                         SIGVTALRM, SIGPROF, SIGABRT, SIGRTMIN, SIGRTMAX));

// Two billion runs of one row: the sweep keeps sums, not runs, so it starts and reports
// progress under a memory limit far below what keeping every run would take.
TEST(BatchFaults, AHugeNumberOfRunsNeedsNoMoreMemory)
{
    if (kSanitized)
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    const std::string directory = Directory();
    Running sweep({"sweep", "--mode", "experiment", "--k", "5", "--p", "99", "--blocks", "1", "--seed", "1", "--runs",
                   "2147483647", "--csv", directory + "/out.csv"},
                  Launch{rlim_t{2000000} * 1024, true, {}});
    ASSERT_TRUE(sweep.WaitForOutput(" of 2147483647 done")) << sweep.Output();
    sweep.Signal(SIGINT);
    const int status = sweep.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status << ' ' << sweep.Output();
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(Files(directory), std::set<std::string>());
    EXPECT_EQ(sweep.Output().find("terminate"), std::string::npos) << sweep.Output();
}

// The progress line on a terminal ends with a newline when Ctrl-C ends the sweep, so that the
// shell's prompt starts on a line of its own.
TEST(BatchFaults, AnInterruptedProgressLineEndsWithANewline)
{
    Running sweep(LongSweep({"--csv", Directory() + "/s.csv"}), Launch{std::nullopt, true, {}});
    ASSERT_TRUE(sweep.WaitForOutput(" done")) << sweep.Output();
    sweep.Signal(SIGINT);
    sweep.Wait();
    const std::string& output = sweep.Output();
    ASSERT_FALSE(output.empty());
    // The signal may come while a finished row has taken the line away (the line erased, the
    // cursor at its start): then there is no line to end. Otherwise the line it cut ends.
    if (!output.ends_with("\r\033[K")) {
        EXPECT_EQ(output.back(), '\n') << output;
    }
    EXPECT_EQ(output.find("left"), std::string::npos) << "no estimate of the time left: " << output;
}

// More threads than make sense, with memory too short for their thousands of stacks: the sweep
// uses at most one per core and gives the same rows.
TEST(BatchFaults, ThousandsOfJobsUnderAMemoryLimit)
{
    if (kSanitized)
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    Running sweep(ShortSweep({"--runs", "5000", "--jobs", "5000", "--csv", "-"}),
                  Launch{rlim_t{2000000} * 1024, false, {}});
    const int status = sweep.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status << ' ' << sweep.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << sweep.Output();
    EXPECT_EQ(sweep.Output(), RunBatch(ShortSweep({"--runs", "5000", "--jobs", "1", "--csv", "-"})).output);
}

struct SharedOutput {
    std::string name;
    std::function<void(const std::string& directory)> prepare;
    std::vector<std::string> outputs; // option, path relative to the directory, ...
};

void PrintTo(const SharedOutput& shared, std::ostream* out)
{
    *out << shared.name;
}

class OutputsThatAreOneFile : public testing::TestWithParam<SharedOutput> {};

TEST_P(OutputsThatAreOneFile, AreRefusedBeforeAnyRun)
{
    const std::string directory = Directory();
    GetParam().prepare(directory);
    const std::set<std::string> before = Files(directory);
    std::vector<std::string> args = ShortSweep({});
    for (std::size_t i = 0; i < GetParam().outputs.size(); i += 2)
        args.insert(args.end(), {GetParam().outputs[i], directory + "/" + GetParam().outputs[i + 1]});
    const process::Outcome outcome = RunBatch(args);
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("are the same file"), std::string::npos) << outcome.output;
    EXPECT_EQ(Files(directory), before) << "nothing written, nothing left";
    if (before.count("same.out")) {
        EXPECT_EQ(Read(directory + "/same.out"), "old\n");
    }
}

const auto kNothing = [](const std::string&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputsThatAreOneFile,
    testing::Values(SharedOutput{"SamePath", kNothing, {"--csv", "same.out", "--json", "same.out"}},
                    SharedOutput{"SpelledTwoWays", kNothing, {"--csv", "same.out", "--json", "./sub/../same.out"}},
                    SharedOutput{"ThroughASymbolicLink",
                                 [](const std::string& d) {
                                     WriteFile(d + "/same.out", "old\n");
                                     ASSERT_EQ(symlink("same.out", (d + "/link.out").c_str()), 0);
                                 },
                                 {"--csv", "link.out", "--json", "same.out"}},
                    SharedOutput{"ThroughAHardLink",
                                 [](const std::string& d) {
                                     WriteFile(d + "/same.out", "old\n");
                                     ASSERT_EQ(link((d + "/same.out").c_str(), (d + "/other.out").c_str()), 0);
                                 },
                                 {"--json", "other.out", "--csv", "same.out"}}
#ifdef ROSOJ_BATCH_DRAWS
                    ,
                    SharedOutput{"CsvAndPlot", kNothing, {"--csv", "same.svg", "--plot", "same.svg"}}
#endif
                    ),
    [](const testing::TestParamInfo<SharedOutput>& info) { return info.param.name; });

TEST(BatchFaults, TwoOutputsOnStandardOutputAreRefused)
{
    const process::Outcome outcome = RunBatch(ShortSweep({"--csv", "-", "--json", "-"}));
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find("--csv, --json: '-' and '-' are the same file"), std::string::npos) << outcome.output;
}

TEST(BatchFaults, WritesThroughASymbolicLinkToItsTarget)
{
    const std::string directory = Directory();
    ASSERT_EQ(symlink("target.csv", (directory + "/link.csv").c_str()), 0);
    const process::Outcome outcome = RunBatch(ShortSweep({"--csv", directory + "/link.csv"}));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(Files(directory), (std::set<std::string>{"link.csv", "target.csv"}));
    struct stat status {};
    ASSERT_EQ(lstat((directory + "/link.csv").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link is still a link";
    EXPECT_EQ(Read(directory + "/target.csv"), RunBatch(ShortSweep({"--csv", "-"})).output);
}

TEST(BatchFaults, KeepsTheModeOfTheFileItReplaces)
{
    const std::string directory = Directory();
    for (const mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0664}}) {
        const std::string path = directory + "/rows.csv";
        WriteFile(path, "old\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        const process::Outcome outcome = RunBatch(ShortSweep({"--csv", path}));
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_NE(Read(path), "old\n");
    }
}

// Standard output that cannot take what is written, as a full disk cannot.
class FullStandardOutput : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(FullStandardOutput, IsAnErrorWithAMessage)
{
    const process::Outcome outcome = process::RunBatchInto(GetParam(), "/dev/full");
    EXPECT_NE(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("cannot write standard output: No space left on device"), std::string::npos)
        << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullStandardOutput,
    testing::Values(std::vector<std::string>{"run", "--mode", "demo", "--k", "5", "--blocks", "3", "--p", "99"},
                    ShortSweep({}), ShortSweep({"--csv", "-"}), ShortSweep({"--json", "-"}),
                    std::vector<std::string>{"--help"}, std::vector<std::string>{"sweep", "--help"},
                    std::vector<std::string>{"--version"}));

TEST(BatchFaults, ACsvOnFullStandardOutputLeavesNoOtherOutputBehind)
{
    const std::string directory = Directory();
    const process::Outcome outcome =
        process::RunBatchInto(ShortSweep({"--csv", "-", "--json", directory + "/rows.json"}), "/dev/full");
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_EQ(Files(directory), std::set<std::string>());
}

// With no step at all a run has no throughput, and every format says it as it says any
// missing value.
TEST(BatchFaults, NoStepsGiveNoThroughputInEveryFormat)
{
    const auto noSteps = [](std::initializer_list<std::string> output) {
        std::vector<std::string> args = {"sweep",    "--mode", "experiment", "--k", "5",           "--p", "99",
                                         "--blocks", "10",     "--seed",     "1",   "--max-steps", "0"};
        args.insert(args.end(), output);
        return RunBatch(args).output;
    };
    const std::string table = noSteps({});
    const std::string csv = noSteps({"--csv", "-"});
    const std::string json = noSteps({"--json", "-"});
    for (const std::string* text : {&table, &csv, &json})
        EXPECT_EQ(text->find("nan"), std::string::npos) << *text;
    std::istringstream row(table.substr(table.find('\n') + 1));
    const std::vector<std::string> cells{std::istream_iterator<std::string>(row), std::istream_iterator<std::string>()};
    EXPECT_EQ(cells,
              (std::vector<std::string>{"experiment", "5", "99", "0.09", "10", "1", "1", "0", "0", "18.2192", "7.17029",
                                        "-", "-", "0.161077", "6"}));
    EXPECT_NE(csv.find("\nexperiment,5,99,0.08999999798834324,10,1,1,0,0,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,,0.16107667095662054,6\n"), std::string::npos) << "z and throughput empty: " << csv;
    EXPECT_NE(json.find("\"z\": null, \"throughput\": null"), std::string::npos) << json;
}

// Each row is written as soon as it and the rows before it are done: the first row is there
// while a much longer second row still runs.
TEST(BatchFaults, WritesEachRowAsSoonAsItIsDone)
{
    Running sweep({"sweep", "--mode", "experiment", "--k", "5,60", "--p", "99", "--blocks", "1000", "--runs", "5000",
                   "--seed", "1", "--csv", "-"});
    ASSERT_TRUE(sweep.WaitForOutput(",6\n")) << sweep.Output(); // the end of the first row, whose k_opt is 6
    EXPECT_FALSE(sweep.Ended());
    EXPECT_EQ(sweep.Output().find("experiment,60,"), std::string::npos) << sweep.Output();
    sweep.Signal(SIGTERM);
    sweep.Wait();
}

// Only what the user needs goes to standard error: no note of Qt's about its own set-up.
TEST(BatchFaults, SaysNothingOnStandardErrorWhenAllGoesWell)
{
    const std::string directory = Directory();
    std::vector<std::string> args = ShortSweep({"--csv", directory + "/rows.csv"});
#ifdef ROSOJ_BATCH_DRAWS
    args.insert(args.end(), {"--plot", directory + "/rows.svg"});
#endif
    for (const auto& command :
         {args,
          std::vector<std::string>{"run", "--mode", "demo", "--k", "5", "--blocks", "3", "--p", "99", "--seed", "1"}}) {
        Running batch(command, Launch{std::nullopt, false, {"XDG_RUNTIME_DIR"}});
        const int status = batch.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(batch.Output().find("QStandardPaths"), std::string::npos) << batch.Output();
        if (command.front() == "sweep") {
            EXPECT_EQ(batch.Output(), "");
        }
    }
}

} // namespace
