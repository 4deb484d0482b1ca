// SPDX-License-Identifier: GPL-3.0-or-later
// The runner given a scenario's file: the lessons the lab ships run as their options spelt out
// run, counts and log; a scenario written from a run's parameters runs that run again; and every
// file that is no scenario, or a scenario beside options it sets, is refused naming --scenario.

#include "BatchProcess.h"

#include "sim/method/Scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using process::RunBatch;

// ROSOJ_SCENARIOS_DIR joins "/" as adjacent literals, then std::string's + adds the name. So
// "wait-lost-receipt-one-number" becomes that directory's wait-lost-receipt-one-number.json.
std::string Shipped(const std::string& name)
{
    return ROSOJ_SCENARIOS_DIR "/" + name + ".json";
}

struct Lesson {
    std::string name;
    std::vector<std::string> options; // the same run spelt out
};

void PrintTo(const Lesson& lesson, std::ostream* out)
{
    *out << lesson.name;
}

// Takes args by value, so a caller's vector or brace list stays unchanged; the result is args
// followed by more.
std::vector<std::string> Joined(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// These are the settings every shipped lesson below shares: experiment mode, k 20, p 99999, delay
// 60 and seed 1. Each Lesson's options add the rest.
const std::vector<std::string> kLessonRun = {"run", "--mode", "experiment", "--k",     "20", "--p",
                                             "99999", "--delay", "60",     "--seed", "1"};

class ShippedScenario : public testing::TestWithParam<Lesson> {};

TEST_P(ShippedScenario, RunsAsItsOptionsSpeltOut)
{
    // Both command lines end the same way. --max-steps 1000 bounds runs the runner would otherwise
    // refuse, and --log - puts the log on standard output, so the two outputs compare whole.
    const std::vector<std::string> rest = {"--max-steps", "1000", "--log", "-"};
    const auto byScenario = RunBatch(Joined({"run", "--scenario", Shipped(GetParam().name)}, rest));
    const auto byOptions = RunBatch(Joined(Joined(kLessonRun, GetParam().options), rest));
    // The spelt-out run must succeed first, so a bad option list fails here and not as a mismatch
    // with the scenario.
    ASSERT_EQ(byOptions.exitCode, 0) << byOptions.output;
    EXPECT_EQ(byScenario.exitCode, 0);
    EXPECT_EQ(byScenario.output, byOptions.output);
    // misdelivered= is printed only with a mechanics option in force, so this shows the file's
    // mechanics reached the run.
    EXPECT_NE(byScenario.output.find("misdelivered="), std::string::npos) << byScenario.output;
}

INSTANTIATE_TEST_SUITE_P(
    Lessons, ShippedScenario,
    testing::Values(
        Lesson{"wait-lost-receipt-one-number",
               {"--method", "wait", "--blocks", "3", "--modulo", "1", "--timeout", "60", "--lose", "0"}},
        Lesson{"wait-lost-receipt-two-numbers",
               {"--method", "wait", "--blocks", "3", "--modulo", "2", "--timeout", "60", "--lose", "0"}},
        Lesson{"goback-window-equals-numbers",
               {"--method", "goback", "--blocks", "6", "--window", "4", "--modulo", "4", "--timeout", "100", "--lose",
                "0:3"}},
        Lesson{"selective-window-over-half",
               {"--method", "selective", "--blocks", "6", "--window", "3", "--modulo", "4", "--timeout", "100",
                "--lose", "0:2"}}),
    [](const testing::TestParamInfo<Lesson>& info) {
        // gtest allows only letters, digits and underscores in parameter names, so each dash in a
        // lesson's name becomes an underscore.
        std::string name;
        for (const char c : info.param.name)
            name += c == '-' ? '_' : c;
        return name;
    });

// Every call writes the same scenario.json in process::Directory(). The temporary ofstream closes
// at the end of its statement, so the text is on disk before the path is returned.
std::string Written(const std::string& text)
{
    const std::string path = process::Directory() + "/scenario.json";
    std::ofstream(path) << text;
    return path;
}

TEST(ScenarioRun, RunsTheRunItWasWrittenFrom)
{
    // Every mechanics field is set, along with a negative seed, so the scenario written from these
    // parameters must carry each of them through to the run.
    sim::MethodRunParameters run;
    run.mode = sim::Mode::Demonstration;
    run.method = sim::Method::Selective;
    run.k = 7;
    run.blocks = 40;
    run.p = 999;
    run.seed = -5;
    run.delay = 45;
    run.mechanics.window = 5;
    run.mechanics.modulo = 10;
    run.mechanics.answerP = 999;
    run.mechanics.timer = 70;
    run.mechanics.corrupt = {0, 4, 9};
    run.mechanics.lose = {2};
    const std::string path = Written(sim::ScenarioJson(sim::ScenarioOf(run, "a lesson")));
    const auto byScenario = RunBatch({"run", "--scenario", path, "--max-steps", "100000", "--log", "-"});
    const auto byOptions =
        RunBatch({"run", "--mode", "demo", "--method", "selective", "--k", "7", "--blocks", "40", "--p", "999",
                  "--seed", "-5", "--delay", "45", "--window", "5", "--modulo", "10", "--answer-p", "999",
                  "--timeout", "70", "--corrupt", "9,0,4", "--lose", "2", "--max-steps", "100000", "--log", "-"});
    ASSERT_EQ(byOptions.exitCode, 0) << byOptions.output;
    EXPECT_EQ(byScenario.output, byOptions.output);
}

struct BadScenario {
    // `beside` holds the options placed after --scenario, and `message` is the part of the refusal
    // that must appear.
    std::string text; // the file's, or empty for a path that is none
    std::vector<std::string> beside;
    std::string message;
};

void PrintTo(const BadScenario& bad, std::ostream* out)
{
    *out << bad.text;
    process::PrintArgs(bad.beside, out);
}

class ScenarioRunRefuses : public testing::TestWithParam<BadScenario> {};

TEST_P(ScenarioRunRefuses, WithStatusTwoAndAMessageNamingTheOption)
{
    const BadScenario& bad = GetParam();
    // An empty text writes no file and points at a path that does not exist, so the read failure
    // reports the system's error text.
    const std::string path = bad.text.empty() ? "/no/such/scenario.json" : Written(bad.text);
    const auto outcome = RunBatch(Joined({"run", "--scenario", path}, bad.beside));
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find(bad.message), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("delivered="), std::string::npos) << outcome.output;
}

// This opens a JSON object with format, version and mode. Each case closes it with its own keys,
// so the one missing, extra or bad key is the file's only fault.
const std::string kHead = R"({"format": "rosoj-scenario", "version": 1, "mode": "experiment", )";

INSTANTIATE_TEST_SUITE_P(
    Files, ScenarioRunRefuses,
    testing::Values(
        BadScenario{"", {}, "--scenario: cannot read '/no/such/scenario.json': No such file or directory"},
        BadScenario{"mode=demo", {}, "--scenario: '"},
        BadScenario{"mode=demo", {}, "the scenario is not JSON"},
        BadScenario{R"({"version": 1})", {}, "the file is not a scenario"},
        BadScenario{kHead + R"("method": "wait", "k": 5, "blocks": 3, "seed": 1})", {}, "the scenario needs \"p\""},
        BadScenario{kHead + R"("method": "wait", "k": 5, "blocks": 3, "p": 99, "seed": 1, "speed": 2})",
                    {},
                    "the scenario has a key it should not: \"speed\""},
        BadScenario{kHead + R"("method": "fast", "k": 5, "blocks": 3, "p": 99, "seed": 1})",
                    {},
                    "\"method\": 'fast' is none of wait, goback, selective"},
        BadScenario{kHead + R"("method": "wait", "k": 1000001, "blocks": 3, "p": 99, "seed": 1})",
                    {},
                    "\"k\": '1000001' is out of range"},
        BadScenario{kHead + R"("method": "goback", "k": 5, "blocks": 3, "p": 99, "seed": 1, "window": 0})",
                    {},
                    "\"window\": '0' is not an integer from 1"},
        BadScenario{kHead + R"("method": "wait", "k": 5, "blocks": 3, "p": 99, "seed": 1, "lose": [-1]})",
                    {},
                    "\"lose\": '-1' is not an integer from 0"},
        BadScenario{kHead + R"("method": "wait", "k": 5, "blocks": 3, "p": 99, "seed": 1})",
                    {"--k", "6"},
                    "--k excludes --scenario"},
        BadScenario{kHead + R"("method": "wait", "k": 5, "blocks": 3, "p": 99, "seed": 1})",
                    {"--lose", "0"},
                    "--lose excludes --scenario"},
        // What the scenario sets is then checked as the options' values are: a lost answer needs a timer.
        BadScenario{kHead + R"("method": "wait", "k": 5, "blocks": 3, "p": 99, "seed": 1, "lose": [0]})",
                    {},
                    "--timeout"}));

TEST(ScenarioRun, TakesTheOptionsThatBelongToWhoeverRunsIt)
{
    // --max-steps is one option allowed beside --scenario. With a limit of 2 the three-block
    // lesson stops after two transmissions; the trailing space in "sent=2 " keeps sent=20 from
    // matching.
    const auto outcome = RunBatch({"run", "--scenario", Shipped("wait-lost-receipt-two-numbers"), "--max-steps", "2"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("sent=2 "), std::string::npos) << outcome.output;
}

} // namespace
