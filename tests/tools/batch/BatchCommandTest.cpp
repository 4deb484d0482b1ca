// SPDX-License-Identifier: GPL-3.0-or-later
// The rosoj-batch executable itself: what its command line accepts, what it refuses with exit
// code 2 and a message naming the option, and that it prints what the run prints.

#include "batch/RunText.h"
#include "tools/batch/BatchRun.h"

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using process::Outcome;
using process::RunBatch;

std::vector<std::string> RunArgs(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = {"run", "--mode", "demo", "--k", "5", "--blocks", "3", "--p", "99"};
    args.insert(args.end(), extra);
    return args;
}

struct BadInput {
    std::vector<std::string> args;
    std::string message; // must appear in the output
};

void PrintTo(const BadInput& input, std::ostream* out)
{
    process::PrintArgs(input.args, out);
}

class BatchCommandRefuses : public testing::TestWithParam<BadInput> {};

TEST_P(BatchCommandRefuses, WithExitCodeTwoAndAMessageNamingTheOption)
{
    const Outcome outcome = RunBatch(GetParam().args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find(GetParam().message), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("delivered="), std::string::npos) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, BatchCommandRefuses,
    testing::Values(
        BadInput{{"run", "--mode", "demonstration", "--k", "5", "--blocks", "3", "--p", "99"}, "--mode"},
        BadInput{{"run", "--k", "5", "--blocks", "3", "--p", "99"}, "--mode is required"},
        BadInput{{"run", "--mode", "demo", "--k", "5", "--blocks", "abc", "--p", "99"},
                 "--blocks: 'abc' is not a valid integer value"},
        BadInput{{"run", "--mode", "demo", "--k", "1000001", "--blocks", "3", "--p", "99"},
                 "--k: '1000001' is out of range: the data field length may be at most 1000000"},
        BadInput{{"run", "--mode", "demo", "--k", "5", "--blocks", "3", "--p", "99 "},
                 "--p: '99 ' is not a valid integer value"},
        BadInput{{"run", "--mode", "demo", "--k", "5", "--blocks", "3", "--p", ""},
                 "--p: '' is not a valid integer value"},
        BadInput{{"run", "--mode", "demo", "--k", "5", "--blocks", "3"}, "--p is required"},
        BadInput{RunArgs({"--bogus"}), "--bogus"}, BadInput{RunArgs({"--max-steps", "-1"}), "--max-steps: '-1'"},
        BadInput{RunArgs({"--max-steps", "1e3"}), "--max-steps: '1e3'"},
        BadInput{RunArgs({"--seed", "9223372036854775808"}), "--seed: '9223372036854775808'"},
        BadInput{RunArgs({"--seed", "abc"}), "--seed: 'abc'"},
        BadInput{{"run", "--mode", "demo", "--k", "5", "--blocks", "3", "--p", "7"}, "--max-steps"},
        BadInput{{"run", "--mode", "experiment", "--k", "5", "--blocks", "3", "--p", "-1"}, "--max-steps"},
        BadInput{RunArgs({"positional"}), "positional"},
        // The intact chance is 0.1^11: 10^13 steps on average, which would take more than a day.
        BadInput{{"run", "--mode", "experiment", "--k", "5", "--blocks", "100", "--p", "9", "--seed", "3"},
                 "--k 5, --p 9: delivering 100 blocks is expected to take 1e+13 exchange steps (N / P, with P = "
                 "1e-11 the chance that a block arrives intact), some 27.8 hours at 10^8 steps a second; bound the "
                 "run with --max-steps"},
        BadInput{{"run", "--mode", "demo", "--k", "5", "--blocks", "100", "--p", "8"}, "--max-steps"},
        // Under 10^11 steps, but each step draws a million characters: days at the runner's speed.
        BadInput{{"run", "--mode", "experiment", "--k", "1000000", "--p", "2147483646", "--blocks", "2147483647"},
                 "--k 1000000, --p 2147483646: delivering 2147483647 blocks of 1000000 characters is expected to take "
                 "2.16e+09 exchange steps, some "},
        // One demonstration value in 32768 corrupts: some 21 steps a block, 31000 characters each.
        BadInput{{"run", "--mode", "demo", "--k", "100000", "--p", "32774", "--blocks", "2147483647"}, " days"},
        BadInput{{}, "subcommand"}));

batch::RunOptions Options(sim::Mode mode, std::int32_t k, std::int32_t blocks, std::int32_t p, std::int64_t seed,
                          std::optional<std::int64_t> maxSteps, bool trace)
{
    batch::RunOptions options;
    options.mode = mode;
    options.k = k;
    options.blocks = blocks;
    options.p = p;
    options.seed = seed;
    options.maxSteps = maxSteps;
    options.trace = trace;
    return options;
}

struct GoodInput {
    std::vector<std::string> args;
    batch::RunOptions options; // what the command line means
};

void PrintTo(const GoodInput& input, std::ostream* out)
{
    process::PrintArgs(input.args, out);
}

class BatchCommandRuns : public testing::TestWithParam<GoodInput> {};

TEST_P(BatchCommandRuns, AndPrintsWhatTheRunPrints)
{
    const Outcome outcome = RunBatch(GetParam().args);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, RunToText(GetParam().options));
}

using sim::Mode;

INSTANTIATE_TEST_SUITE_P(
    GoodInputs, BatchCommandRuns,
    testing::Values(
        GoodInput{{"run", "--mode", "demo", "--k", "5", "--blocks", "3", "--p", "99", "--seed", "1"},
                  Options(Mode::Demonstration, 5, 3, 99, 1, std::nullopt, false)},
        GoodInput{
            {"run", "--mode=experiment", "--k", "$32", "--blocks", "0x4", "--p", " +999", "--seed", "-7", "--trace"},
            Options(Mode::Experiment, 50, 4, 999, -7, std::nullopt, true)},
        GoodInput{
            {"run", "--p", "7", "--seed", "3", "--max-steps", "010", "--mode", "demo", "--blocks", "1", "--k", "0"},
            Options(Mode::Demonstration, 0, 1, 7, 3, 10, false)}, // 010 is ten, not octal
        // No draw at all, so the seed plays no part.
        GoodInput{{"run", "--mode", "experiment", "--k", "-6", "--blocks", "2", "--p", "-2147483648", "--trace"},
                  Options(Mode::Experiment, -6, 2, INT32_MIN, 0, std::nullopt, true)},
        GoodInput{{"run", "--mode", "demo", "--k", "1000000", "--blocks", "1", "--p", "99999", "--seed", "5"},
                  Options(Mode::Demonstration, 1000000, 1, 99999, 5, std::nullopt, false)},
        // A near-impossible run goes when a step limit bounds it.
        GoodInput{{"run", "--mode", "experiment", "--k", "5", "--blocks", "100", "--p", "9", "--seed", "3",
                   "--max-steps", "1000"},
                  Options(Mode::Experiment, 5, 100, 9, 3, 1000, false)}));

TEST(BatchCommand, PrintsItsVersion)
{
    const Outcome outcome = RunBatch({"--version"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, ROSOJ_VERSION "\n");
}

TEST(BatchCommand, HelpDescribesEveryOption)
{
    const Outcome outcome = RunBatch({"run", "--help"});
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char* option : {"--mode", "--k", "--blocks", "--p", "--seed", "--max-steps", "--trace", "--window",
                               "--modulo", "--answer-p", "--timeout", "--corrupt", "--lose"})
        EXPECT_NE(outcome.output.find(option), std::string::npos) << option;
}

// The help speaks of what the user sees in the window, not of the names in its code.
TEST(BatchCommand, HelpSpeaksTheUsersTerms)
{
    for (const char* command : {"run", "sweep"}) {
        const Outcome outcome = RunBatch({command, "--help"});
        EXPECT_EQ(outcome.exitCode, 0);
        for (const char* code : {"kEdit", "NEdit", "pComboBox", "Rand15", "Rand31", "RandomN", "SenderGrid",
                                 "RecieverGrid", "mod (p", "Start"})
            EXPECT_EQ(outcome.output.find(code), std::string::npos) << command << ": " << code;
        for (const char* term :
             {"Длина поля данных (байт)", "Параметр, определяющий ошибку", "demonstration's", "experiment's",
              "p - 7 or more", "p - 8 or more", "«Режим работы»", "«Демо режим»", "«Эксперимент»", "$10 is 16"})
            EXPECT_NE(outcome.output.find(term), std::string::npos) << command << ": " << term;
    }
    const Outcome run = RunBatch({"run", "--help"});
    EXPECT_NE(run.output.find("Station A, Station B"), std::string::npos) << run.output;
    for (const char* caption : {"«Начать передачу»", "«Станция А»", "«Станция Б»", "«Кол-во передаваемых блоков»",
                                "«Всего переданно»", "«Перезапросов»", "«Результаты»"})
        EXPECT_NE(run.output.find(caption), std::string::npos) << caption;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The names of the fields that a command prints, read from what it printed, so that a field
// added to an output without a word in the help fails here: the run's name=value pairs and the
// sweep's CSV header, which JSON's fields and the table's headings repeat.
// The fields of the line of a run with `extra` options: the window's method's, another method's
// with a round trip, or one with the mechanics.
std::vector<std::string> FieldsOfTheRun(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = RunArgs({"--seed", "1"});
    args.insert(args.end(), extra);
    const Outcome outcome = RunBatch(args, process::Streams::OutputOnly);
    std::vector<std::string> names;
    for (const std::string& pair : Split(outcome.output.substr(0, outcome.output.find('\n')), ' '))
        names.push_back(pair.substr(0, pair.find('=')));
    names.push_back("row"); // the trace's first column; the others are the tables' captions
    return names;
}

std::vector<std::string> FieldsOfTheSweep(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = process::ShortSweep({"--csv", "-"});
    args.insert(args.end(), extra);
    const Outcome outcome = RunBatch(args, process::Streams::OutputOnly);
    return Split(outcome.output.substr(0, outcome.output.find('\n')), ',');
}

// The columns of the log with the mechanics, read from its header.
std::vector<std::string> FieldsOfTheLog()
{
    const Outcome outcome =
        RunBatch(RunArgs({"--seed", "1", "--modulo", "2", "--log", "-"}), process::Streams::OutputOnly);
    const std::size_t header = outcome.output.find('\n') + 1;
    return Split(outcome.output.substr(header, outcome.output.find('\n', header) - header), ',');
}

// Each field has an entry of its own in the command's help: a line that begins with two spaces
// and its name, its explanation beside it.
TEST(BatchCommand, HelpExplainsEveryFieldOfTheOutput)
{
    const std::pair<const char*, std::vector<std::string>> commands[] = {
        {"run", FieldsOfTheRun({})},
        {"run", FieldsOfTheRun({"--method", "goback", "--delay", "20"})},
        {"run", FieldsOfTheRun({"--method", "goback", "--delay", "20", "--timeout", "100"})},
        {"run", FieldsOfTheLog()},
        {"sweep", FieldsOfTheSweep({})},
        {"sweep", FieldsOfTheSweep({"--method", "goback", "--delay", "20"})},
        {"sweep", FieldsOfTheSweep({"--method", "goback", "--delay", "20", "--timeout", "100,none"})}};
    for (const auto& [command, fields] : commands) {
        ASSERT_GE(fields.size(), 4u) << command;
        const std::string help = RunBatch({command, "--help"}).output;
        for (const std::string& field : fields) {
            const std::size_t entry = help.find("\n  " + field + "  ");
            ASSERT_NE(entry, std::string::npos) << command << ": " << field << '\n' << help;
            const std::size_t text = help.find_first_not_of(' ', entry + 3 + field.size());
            EXPECT_GT(help.find('\n', text) - text, 20u) << command << ": " << field << " has no explanation";
        }
    }
}

} // namespace
