// rosoj-batch sweep from the command line: what it refuses before any run, the files it writes
// whole or not at all, and that its outputs are the library's.

#include "tools/batch/Sweep.h"
#include "tools/batch/SweepOutput.h"

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using process::RunBatch;
using process::Streams;

// The plan these options spell out (experiment mode, k 5 and 10, p 99, 20 blocks, seed 1) is the
// same one Expected builds, so the executable's output can be compared byte for byte with the
// library's.
std::vector<std::string> SweepArgs(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = {"sweep", "--mode", "experiment", "--k", "5,10", "--p", "99", "--blocks", "20",
                                     "--seed", "1"};
    args.insert(args.end(), extra);
    return args;
}

// A fresh directory for the files of one test.
std::string Directory()
{
    // mkdtemp fills in the six Xs in place and creates the directory; if it fails, the result is
    // an empty string.
    std::string path = testing::TempDir() + "rosoj-sweep-XXXXXX";
    return mkdtemp(path.data()) ? path : std::string();
}

// The names in `directory`, leaving out "." and ".."; a directory that cannot be opened gives an
// empty set.
std::set<std::string> Files(const std::string& directory)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

// The whole file as bytes; a file that cannot be opened reads as empty.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A command line that must be refused, and a piece of the message that must appear somewhere in
// the output.
struct BadSweep {
    std::vector<std::string> args;
    std::string message;
};

// Googletest calls this to show a parameter in a test's name and failure, each argument quoted.
void PrintTo(const BadSweep& sweep, std::ostream* out)
{
    for (const std::string& arg : sweep.args)
        *out << '\'' << arg << "' ";
}

class SweepCommandRefuses : public testing::TestWithParam<BadSweep> {};

TEST_P(SweepCommandRefuses, BeforeAnyRunWithExitCodeTwo)
{
    const std::string directory = Directory();
    std::vector<std::string> args = GetParam().args;
    // With a valid output path given too, the empty directory checked below shows that even a good
    // output is not left behind when some other input is bad.
    args.insert(args.end(), {"--csv", directory + "/rows.csv"}); // a good output beside the bad input
    const process::Outcome outcome = RunBatch(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find(GetParam().message), std::string::npos) << outcome.output;
    // A word from the results' output, taken here as a sign that some run's results were printed;
    // it must be absent.
    EXPECT_EQ(outcome.output.find("rerequests"), std::string::npos) << outcome.output;
    EXPECT_EQ(Files(directory), std::set<std::string>()) << "nothing is left behind";
}

// Each message is looked for as a substring, so a short one such as "--trace" only requires that
// the option be named. In the fourth case 1:101 gives 101 values of k and 1:100 gives 100 values
// of p, so 10100 combinations, which is more than 10000.
INSTANTIATE_TEST_SUITE_P(
    BadInputs, SweepCommandRefuses,
    testing::Values(
        BadSweep{{"sweep", "--mode", "experiment", "--k", "50:5", "--p", "99", "--blocks", "20"},
                 "--k: '50:5' is a reversed range: 50 is above 5"},
        BadSweep{{"sweep", "--mode", "experiment", "--k", "5", "--p", "1:9:0", "--blocks", "20"},
                 "--p: '1:9:0' has a step of 0"},
        BadSweep{{"sweep", "--mode", "experiment", "--k", "", "--p", "99", "--blocks", "20"},
                 "--k: '' has an empty item"},
        BadSweep{{"sweep", "--mode", "demo", "--k", "1:101", "--p", "1:100", "--blocks", "20"},
                 "--k, --p: 101 × 100 combinations, more than 10000"},
        BadSweep{{"sweep", "--mode", "demo", "--k", "5", "--p", "99", "--blocks", "0"}, "--blocks: '0' is below 1"},
        BadSweep{{"sweep", "--mode", "demo", "--k", "5", "--p", "99"}, "--blocks is required"},
        BadSweep{SweepArgs({"--runs", "0"}), "--runs: '0' is below 1"},
        BadSweep{SweepArgs({"--jobs", "-2"}), "--jobs: '-2' is below 1"},
        BadSweep{SweepArgs({"--max-steps", "x"}), "--max-steps: 'x'"},
        BadSweep{SweepArgs({"--plot", "eff.pdf"}), "--plot: 'eff.pdf' ends neither in .svg nor in .png"},
        BadSweep{SweepArgs({"--plot", "eff"}), "--plot: 'eff'"},
        // The --csv file that was good has been begun by then: it must go again.
        BadSweep{SweepArgs({"--json", "/nonexistent-rosoj/rows.json"}),
                 "--json: cannot write '/nonexistent-rosoj/rows.json'"},
        BadSweep{SweepArgs({"--json", "/"}), "--json: cannot write '/': it is a directory"},
        BadSweep{SweepArgs({"--trace"}), "--trace"}));

// Runs the plan of SweepArgs through the library with a progress callback that does nothing, and
// writes the rows with `write`. The plan sets no jobs, so when the executable's output matches
// this, its rows do not depend on the --jobs it was given.
std::string Expected(void (*write)(const std::vector<batch::SweepRow>&, std::ostream&))
{
    batch::SweepPlan plan;
    plan.mode = sim::Mode::Experiment;
    plan.ks = {5, 10};
    plan.ps = {99};
    plan.blocks = 20;
    plan.seed = 1;
    std::ostringstream out;
    write(batch::RunSweep(plan, [](std::int64_t, std::int64_t) {}), out);
    return out.str();
}

TEST(SweepCommand, PrintsTheTableWithoutOtherOutputs)
{
    // OutputOnly drops stderr, so only what went to standard output is compared with the table.
    const process::Outcome outcome = RunBatch(SweepArgs({"--jobs", "2"}), Streams::OutputOnly);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, Expected(&batch::WriteTable));
}

TEST(SweepCommand, WritesCsvAndJsonWholeInPlaceOfTheTable)
{
    const std::string directory = Directory();
    const process::Outcome outcome =
        RunBatch(SweepArgs({"--csv", directory + "/rows.csv", "--json", directory + "/rows.json"}));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, "") << "neither the table nor a note on a file: stderr is no terminal here";
    // Exactly the two outputs: no other file is left in the directory.
    EXPECT_EQ(Files(directory), (std::set<std::string>{"rows.csv", "rows.json"}));
    EXPECT_EQ(Read(directory + "/rows.csv"), Expected(&batch::WriteCsv));
    EXPECT_EQ(Read(directory + "/rows.json"), Expected(&batch::WriteJson));

    // A dash is standard output.
    EXPECT_EQ(RunBatch(SweepArgs({"--csv", "-"}), Streams::OutputOnly).output, Expected(&batch::WriteCsv));
}

TEST(SweepCommand, NamesTheSeedItChoseAndTheCombinationsItDidNotRun)
{
    // No --seed is given, so the seed is chosen and must be named first. In demonstration mode p 7
    // gives a divisor of 8 and a threshold of 7 - 7 = 0, so every remainder from 0 to 7 is at
    // least 0 and every draw corrupts; p 99 has no such note.
    const process::Outcome outcome = RunBatch(
        {"sweep", "--mode", "demo", "--k", "5", "--p", "7,99", "--blocks", "3", "--csv", Directory() + "/rows.csv"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output.rfind("seed ", 0), 0u) << outcome.output;
    EXPECT_NE(outcome.output.find("k 5, p 7: no block can ever be delivered"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("p 99:"), std::string::npos) << outcome.output;
}

TEST(SweepCommand, HelpDescribesEveryOption)
{
    // Only checks that each option's name appears somewhere in the help output.
    const process::Outcome outcome = RunBatch({"sweep", "--help"});
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char* option : {"--mode", "--k", "--p", "--blocks", "--runs", "--seed", "--jobs", "--max-steps", "--csv",
                               "--json", "--plot"})
        EXPECT_NE(outcome.output.find(option), std::string::npos) << option;
}

} // namespace
