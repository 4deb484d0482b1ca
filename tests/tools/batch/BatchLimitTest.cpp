// SPDX-License-Identifier: GPL-3.0-or-later
// rosoj-batch against the system's limits and odd file names: a file-size limit, a thread that
// cannot start, a link that leads nowhere, the longest names and one folder under two paths.

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace {

using process::Directory;
using process::Files;
using process::Launch;
using process::RunBatch;
using process::Running;
using process::ShortSweep;

process::Limits FileSizeLimit(rlim_t bytes)
{
    process::Limits limits;
    limits.fileSize = bytes;
    return limits;
}

// Ends the process if it is still running when a broken test has waited long enough; whether it
// had ended by itself.
bool EndedByItself(Running& process)
{
    process.WaitUntil([] { return false; });
    return process.Ended();
}

TEST(BatchLimits, AFileSizeLimitIsAWriteError)
{
    const std::string directory = Directory();
    Running sweep(ShortSweep({"--csv", directory + "/rows.csv"}), Launch{}, FileSizeLimit(10));
    const int status = sweep.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status << ' ' << sweep.Output();
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(sweep.Output().find("--csv: cannot write '" + directory + "/rows.csv': File too large"),
              std::string::npos)
        << sweep.Output();
    EXPECT_EQ(Files(directory), std::set<std::string>());
}

// The first row cannot be written while the second, bounded only by a step limit of weeks, runs
// on another thread: the sweep stops it rather than wait for it.
TEST(BatchLimits, AnOutputErrorStopsTheRunsInFlight)
{
    const std::string header = RunBatch(ShortSweep({"--csv", "-"}), process::Streams::OutputOnly).output;
    const std::string directory = Directory();
    Running sweep({"sweep", "--mode", "experiment", "--k", "5,2000", "--p", "99", "--blocks", "100", "--seed", "1",
                   "--jobs", "2", "--max-steps", "100000000000000", "--csv", directory + "/rows.csv"},
                  Launch{}, FileSizeLimit(header.find('\n') + 2));
    ASSERT_TRUE(EndedByItself(sweep)) << sweep.Output();
    const int status = sweep.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << ' ' << sweep.Output();
    EXPECT_NE(sweep.Output().find("File too large"), std::string::npos) << sweep.Output();
    EXPECT_EQ(Files(directory), std::set<std::string>());
}

// With a stack limit beyond the address space, no thread can get its stack: the run is made on
// the calling thread alone, with the same counts.
TEST(BatchLimits, ARunGoesOnWhenNoHelperThreadCanStart)
{
    const std::vector<std::string> args = {"run",   "--mode", "experiment", "--k",    "20", "--blocks",
                                           "20000", "--p",    "99",         "--seed", "1"};
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot map its memory beside a stack limit this large";
#endif
    process::Limits noThreads;
    noThreads.stack = rlim_t{1} << 47;
    Running run(args, Launch{}, noThreads);
    const int status = run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ' ' << run.Output();
    EXPECT_EQ(run.Output(), RunBatch(args).output);
}

TEST(BatchLimits, ALoopOfLinksIsReported)
{
    const std::string directory = Directory();
    ASSERT_EQ(symlink("b.csv", (directory + "/a.csv").c_str()), 0);
    ASSERT_EQ(symlink("a.csv", (directory + "/b.csv").c_str()), 0);
    const process::Outcome outcome = RunBatch(ShortSweep({"--csv", directory + "/a.csv"}));
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("Too many levels of symbolic links"), std::string::npos) << outcome.output;
    struct stat status {};
    ASSERT_EQ(lstat((directory + "/a.csv").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link is still a link";
    EXPECT_EQ(Files(directory), (std::set<std::string>{"a.csv", "b.csv"}));
}

class LongestNames : public testing::TestWithParam<std::size_t> {};

TEST_P(LongestNames, AreWritten)
{
    const std::string directory = Directory();
    const std::string name = std::string(GetParam() - 4, 'n') + ".csv";
    const process::Outcome outcome = RunBatch(ShortSweep({"--csv", directory + "/" + name}));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(Files(directory), std::set<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongestNames, testing::Values(249, 255));

// A folder mounted at a second place: a new file's two paths lead to one file.
TEST(BatchLimits, OneNewFileThroughABindMountIsOneFile)
{
    const std::string directory = Directory();
    const std::string first = directory + "/first";
    const std::string second = directory + "/second";
    ASSERT_EQ(mkdir(first.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    if (mount(first.c_str(), second.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "this process may not mount";
    const process::Outcome outcome =
        RunBatch(ShortSweep({"--csv", first + "/rows.out", "--json", second + "/rows.out"}));
    umount(second.c_str());
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("are the same file"), std::string::npos) << outcome.output;
    EXPECT_EQ(Files(first), std::set<std::string>());
}

} // namespace
