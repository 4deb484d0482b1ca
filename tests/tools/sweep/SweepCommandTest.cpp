// SPDX-License-Identifier: GPL-3.0-or-later
// rosoj-batch sweep from the command line: what it refuses before any run, the files it writes
// whole or not at all, and that its outputs are the library's.

#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"
#include "sweep/WholeRows.h"

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using process::Directory;
using process::Files;
using process::Read;
using process::RunBatch;
using process::ShortSweep;
using process::Streams;

// One command line the sweep must refuse, with a piece of text its output must contain; the test
// adds a good --csv output to every case, so a refusal must also undo a file it had begun.
struct BadSweep {
    std::vector<std::string> args;
    std::string message;
};

// GoogleTest finds this overload to name a failing parameter, and it prints only the arguments,
// leaving out the expected message.
void PrintTo(const BadSweep& sweep, std::ostream* out)
{
    process::PrintArgs(sweep.args, out);
}

class SweepCommandRefuses : public testing::TestWithParam<BadSweep> {};

// A refusal must come before any row is run or written: exit code 2, the case's message in the
// output, no rows' header in it, and an empty output directory.
TEST_P(SweepCommandRefuses, BeforeAnyRunWithExitCodeTwo)
{
    const std::string directory = Directory();
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--csv", directory + "/rows.csv"}); // a good output beside the bad input
    const process::Outcome outcome = RunBatch(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find(GetParam().message), std::string::npos) << outcome.output;
    // The rows' header names a rerequests column, so finding none shows that no rows reached the
    // output.
    EXPECT_EQ(outcome.output.find("rerequests"), std::string::npos) << outcome.output;
    // An empty set means the --csv file beside the bad input was removed again, or never made.
    EXPECT_EQ(Files(directory), std::set<std::string>()) << "nothing is left behind";
}

// Each case breaks one rule. For the size cases the lists multiply: --k 1:101 gives 101 values and
// --p 1:100 gives 100, so 101 × 100 = 10100 combinations, above the limit of 10000; the last case
// multiplies 101 windows by 50 timeouts by 2 values of k.
INSTANTIATE_TEST_SUITE_P(
    BadInputs, SweepCommandRefuses,
    testing::Values(BadSweep{{"sweep", "--mode", "experiment", "--k", "50:5", "--p", "99", "--blocks", "20"},
                             "--k: '50:5' is a reversed range: 50 is above 5"},
                    BadSweep{{"sweep", "--mode", "experiment", "--k", "5", "--p", "1:9:0", "--blocks", "20"},
                             "--p: '1:9:0' has a step of 0"},
                    BadSweep{{"sweep", "--mode", "experiment", "--k", "", "--p", "99", "--blocks", "20"},
                             "--k: '' has an empty item"},
                    BadSweep{{"sweep", "--mode", "demo", "--k", "1:101", "--p", "1:100", "--blocks", "20"},
                             "--k, --p: 101 × 100 combinations, more than 10000"},
                    BadSweep{{"sweep", "--mode", "demo", "--k", "5", "--p", "99", "--blocks", "0"},
                             "--blocks: '0' is below 1"},
                    BadSweep{{"sweep", "--mode", "demo", "--k", "5", "--p", "99"}, "--blocks is required"},
                    BadSweep{ShortSweep({"--runs", "0"}), "--runs: '0' is below 1"},
                    BadSweep{ShortSweep({"--jobs", "-2"}), "--jobs: '-2' is below 1"},
                    BadSweep{ShortSweep({"--max-steps", "x"}), "--max-steps: 'x'"},
                    BadSweep{ShortSweep({"--plot", "eff.pdf"}), "--plot: 'eff.pdf' ends neither in .svg nor in .png"},
                    BadSweep{ShortSweep({"--plot", "eff"}), "--plot: 'eff'"},
                    // The --csv file that was good has been begun by then: it must go again.
                    BadSweep{ShortSweep({"--json", "/nonexistent-rosoj/rows.json"}),
                             "--json: cannot write '/nonexistent-rosoj/rows.json'"},
                    BadSweep{ShortSweep({"--json", "/"}), "--json: cannot write '/': it is a directory"},
                    BadSweep{ShortSweep({"--trace"}), "--trace"},
                    BadSweep{ShortSweep({"--window", "0"}), "--window: '0' is not an integer from 1"},
                    BadSweep{ShortSweep({"--window", ""}), "--window: '' has an empty item"},
                    BadSweep{ShortSweep({"--modulo", "none:4"}), "--modulo: 'none' is not an integer"},
                    BadSweep{ShortSweep({"--answer-p", "99,x"}), "--answer-p: 'x' is not a valid integer value"},
                    BadSweep{ShortSweep({"--timeout", "5:1"}), "--timeout: '5:1' is a reversed range"},
                    BadSweep{ShortSweep({"--timeout", "-5"}), "--timeout: '-5' is not an integer from 0"},
                    BadSweep{ShortSweep({"--corrupt", "1"}), "--corrupt"},
                    BadSweep{ShortSweep({"--window", "1:101", "--timeout", "1:50"}),
                             "--method, --delay, --window, --modulo, --answer-p, --timeout, --k, --p: 1 × 1 × 101 × 1 "
                             "× 1 × 50 × 2 × 1 combinations, more than 10000"}));

// The output the command should give for ShortSweep, built through the library: the same plan
// (experiment, k 5 and 10, p 99, 20 blocks, seed 1), run with SweepRun and written by the same
// writer with the window's columns, so the command's text can be compared byte for byte.
std::string Expected(void (*write)(const std::vector<sweep::SweepRow>&, std::ostream&, sweep::Columns),
                     bool commonSeeds = false)
{
    // Runs, jobs and the step limit keep SweepPlan's defaults, which must equal the command's
    // defaults for the texts to match.
    sweep::SweepPlan plan;
    plan.commonSeeds = commonSeeds;
    plan.mode = sim::Mode::Experiment;
    plan.ks = {5, 10};
    plan.ps = {99};
    plan.blocks = 20;
    plan.seed = 1;
    std::ostringstream out;
    // The progress callback ignores both counts; only the rows matter here.
    write(sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {}), out, sweep::Columns::Window);
    return out.str();
}

TEST(SweepCommand, PrintsTheTableWithoutOtherOutputs)
{
    // With Streams::OutputOnly the captured text is only what the command prints as its output,
    // here the table.
    const process::Outcome outcome = RunBatch(ShortSweep({"--jobs", "2"}), Streams::OutputOnly);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, Expected(&wholerows::Table));
    // Its rows' seeds are the same for one job as for two; --common-seeds asks for those of old.
    EXPECT_EQ(RunBatch(ShortSweep({"--jobs", "1"}), Streams::OutputOnly).output, outcome.output);
    // With --common-seeds the rows draw different seeds, so the expected table is rebuilt with
    // commonSeeds set rather than reused.
    const process::Outcome common = RunBatch(ShortSweep({"--jobs", "2", "--common-seeds"}), Streams::OutputOnly);
    EXPECT_EQ(common.exitCode, 0);
    EXPECT_EQ(common.output, Expected(&wholerows::Table, true));
}

TEST(SweepCommand, WritesCsvAndJsonWholeInPlaceOfTheTable)
{
    // Each test takes its own directory, so that Files sees only what this run wrote.
    const std::string directory = Directory();
    const process::Outcome outcome =
        RunBatch(ShortSweep({"--csv", directory + "/rows.csv", "--json", directory + "/rows.json"}));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, "") << "neither the table nor a note on a file: stderr is no terminal here";
    // Exactly the two named files: nothing else is left behind in the directory beside them.
    EXPECT_EQ(Files(directory), (std::set<std::string>{"rows.csv", "rows.json"}));
    EXPECT_EQ(Read(directory + "/rows.csv"), Expected(&wholerows::Csv));
    EXPECT_EQ(Read(directory + "/rows.json"), Expected(&wholerows::Json));

    // A dash is standard output.
    EXPECT_EQ(RunBatch(ShortSweep({"--csv", "-"}), Streams::OutputOnly).output, Expected(&wholerows::Csv));
}

TEST(SweepCommand, NamesTheSeedItChoseAndTheCombinationsItDidNotRun)
{
    // Without --seed the command chooses a seed and must say which; p 7 cannot deliver a block at
    // k 5 and is listed as not run, while p 99 runs and is not listed.
    const process::Outcome outcome = RunBatch(
        {"sweep", "--mode", "demo", "--k", "5", "--p", "7,99", "--blocks", "3", "--csv", Directory() + "/rows.csv"});
    EXPECT_EQ(outcome.exitCode, 0);
    // An rfind from position 0 that returns 0 means the output begins with the seed line.
    EXPECT_EQ(outcome.output.rfind("seed ", 0), 0u) << outcome.output;
    EXPECT_NE(outcome.output.find("k 5, p 7: no block can ever be delivered"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("p 99:"), std::string::npos) << outcome.output;
}

// A row that would take days is listed as not run, with what it would take, and the others run.
TEST(SweepCommand, ListsNearImpossibleRowsAsNotRun)
{
    const std::string directory = Directory();
    // At p 9 with k 5 the expected number of steps for 100 blocks is far too large, so that row is
    // skipped, and p 99 still runs.
    const process::Outcome outcome = RunBatch({"sweep", "--mode", "experiment", "--k", "5", "--p", "9,99", "--blocks",
                                               "100", "--seed", "3", "--csv", directory + "/rows.csv"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("k 5, p 9: delivering 100 blocks is expected to take 1e+13 exchange steps"),
              std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("so it is not run; bound it with --max-steps"), std::string::npos) << outcome.output;
    const std::string csv = Read(directory + "/rows.csv");
    // The row not run keeps its settings, q, blocks, runs and seed, but its measured fields are
    // empty; the run row shows 100 delivered.
    EXPECT_NE(csv.find("\nexperiment,5,9,0.8999999999068677,100,1,3,,,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nexperiment,5,99,0.08999999798834324,100,1,3,100,"), std::string::npos) << csv;
}

TEST(SweepCommand, HelpDescribesEveryOption)
{
    // --help must name each option; a missing one fails with that option's name.
    const process::Outcome outcome = RunBatch({"sweep", "--help"});
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char* option :
         {"--mode", "--k", "--p", "--blocks", "--runs", "--seed", "--common-seeds", "--jobs", "--max-steps", "--csv",
          "--json", "--plot", "--window", "--modulo", "--answer-p", "--timeout"})
        EXPECT_NE(outcome.output.find(option), std::string::npos) << option;
}

} // namespace
