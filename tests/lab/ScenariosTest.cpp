// SPDX-License-Identifier: GPL-3.0-or-later
// Scenarios in the lab: a run saved and read back is the same run, with its seed and chosen
// faults; every shipped lesson reads; a text that is no scenario, or one with a value the lab's
// fields cannot hold, gives its message.

#include "lab/core/Scenarios.h"
#include "lab/core/Texts.h"

#include "SetupOf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using labtest::SetupOf;

// Builds a Setup from typed inputs, saves it as scenario text and reads it back; the chosen faults
// and the seed's text must survive as typed, and the run must match once parsed.
TEST(LabScenario, ReadsBackTheRunItWasSavedFrom)
{
    lab::Inputs inputs;
    inputs.method = sim::Method::Selective;
    inputs.mode = sim::Mode::Demonstration;
    inputs.k = u"7";
    inputs.blocks = u"40";
    inputs.p = u"999";
    inputs.delay = u"1 000";
    // The delay is typed with a space between its digits, so the round trip is judged on the
    // parsed run below, not on the delay's text.
    inputs.seed = u"-12";
    inputs.window = u"5";
    inputs.modulo = u"10";
    inputs.answerP = u"199";
    inputs.timer = u"2000";
    // A non-empty fault list makes the run non-ideal, so the mechanics' fault fields travel
    // through the text along with window, modulo, answer p and timer.
    inputs.faults = {{0, 4, 9}, {2}};
    const lab::Setup saved = SetupOf(inputs);
    const auto read = lab::InputsOfScenario(lab::ScenarioText(saved));
    ASSERT_TRUE(std::holds_alternative<lab::Inputs>(read));
    const lab::Inputs& loaded = std::get<lab::Inputs>(read);
    EXPECT_EQ(loaded.faults, inputs.faults);
    EXPECT_EQ(loaded.seed, u"-12");
    // Comparing the parsed runs means any difference in how a loaded number is written does not
    // matter here, only the values it yields.
    EXPECT_EQ(SetupOf(loaded).run, saved.run);

    // The defaults stay defaults: empty fields, not values that happen to match.
    lab::Inputs plain;
    // Only the seed is set, so every other field keeps its default, and the saved text must bring
    // each one back as an empty field.
    plain.seed = u"3";
    const lab::Inputs back = std::get<lab::Inputs>(lab::InputsOfScenario(lab::ScenarioText(SetupOf(plain))));
    EXPECT_EQ(back, plain);
}

TEST(LabScenario, EveryShippedLessonReadsWithItsTitle)
{
    // Every shipped lesson must have text, a title key with a known text, and inputs that parse
    // into a run with at least one mechanic set and seed 1.
    for (const lab::ShippedScenario& shipped : lab::ShippedScenarios()) {
        const std::string_view text = lab::ShippedScenarioText(shipped.name);
        ASSERT_FALSE(text.empty()) << shipped.name;
        EXPECT_NE(lab::FindText(shipped.title), nullptr) << shipped.title;
        const auto read = lab::InputsOfScenario(text);
        ASSERT_TRUE(std::holds_alternative<lab::Inputs>(read)) << shipped.name;
        const lab::Setup setup = SetupOf(std::get<lab::Inputs>(read));
        EXPECT_FALSE(setup.run.mechanics.Ideal()) << shipped.name;
        EXPECT_EQ(setup.run.seed, 1) << shipped.name;
    }
    // An unknown lesson name yields empty text, not a failure.
    EXPECT_TRUE(lab::ShippedScenarioText("no-such-lesson").empty());
}

struct BadText {
    std::string text;
    lab::Message message;
};

// kHead opens the object with format, version 1 and mode, ending in a comma; kRun holds the last
// run fields with no trailing comma, so each case splices its own fields between them and closes
// with a brace.
const std::string kHead = R"({"format": "rosoj-scenario", "version": 1, "mode": "experiment", )";
const std::string kRun = R"("k": 5, "blocks": 3, "seed": 1)";

TEST(LabScenario, SaysWhyATextIsNotOneItTakes)
{
    // Each case pairs a broken text with the message key and arguments it must produce, such as
    // the offending key's name and value.
    const BadText cases[] = {
        {"{", {"error.scenario.json", {}}},
        {R"({"format": "rosoj-sweep"})", {"error.scenario.format", {}}},
        {R"({"format": "rosoj-scenario", "version": 2})", {"error.scenario.version", {u"2"}}},
        {kHead + R"("method": "wait", "p": 99, "colour": 1, )" + kRun + "}", {"error.scenario.key", {u"colour"}}},
        {kHead + R"("method": "wait", )" + kRun + "}", {"error.scenario.missing", {u"p"}}},
        {kHead + R"("method": "wait", "p": 99.5, )" + kRun + "}", {"error.scenario.whole", {u"p"}}},
        {kHead + R"("method": 3, "p": 99, )" + kRun + "}", {"error.scenario.text", {u"method"}}},
        {kHead + R"("method": "wait", "p": 99, "lose": [1, "2"], )" + kRun + "}", {"error.scenario.list", {u"lose"}}},
        {kHead + R"("method": "wait", "p": 99, "corrupt": [-1], )" + kRun + "}",
         {"error.scenario.list", {u"corrupt"}}},
        {kHead + R"("method": "fast", "p": 99, )" + kRun + "}", {"error.scenario.value", {u"method", u"fast"}}},
        // The lab's field of p holds the simulator's ten values only.
        {kHead + R"("method": "wait", "p": 100, )" + kRun + "}", {"error.scenario.value", {u"p", u"100"}}},
        {kHead + R"("method": "wait", "p": 99, "answer_p": 5, )" + kRun + "}",
         {"error.scenario.value", {u"answer_p", u"5"}}},
    };
    for (const BadText& c : cases) {
        const auto read = lab::InputsOfScenario(c.text);
        ASSERT_TRUE(std::holds_alternative<lab::Message>(read)) << c.text;
        const lab::Message& message = std::get<lab::Message>(read);
        EXPECT_STREQ(message.key, c.message.key) << c.text;
        EXPECT_NE(lab::FindText(message.key), nullptr) << message.key;
        // For malformed JSON the single argument is the parser's own wording, which is not fixed,
        // so only its count is checked.
        if (std::string_view(c.message.key) == "error.scenario.json")
            EXPECT_EQ(message.arguments.size(), 1u) << c.text; // the parser's words
        else
            EXPECT_EQ(message.arguments, c.message.arguments) << c.text;
    }
}

// A scenario's faults are a set: given in any order and twice, they are each taken once, in order.
TEST(LabScenario, TakesChosenFaultsAsASet)
{
    // The corrupt list [4, 1, 4] must come back as {1, 4}: sorted, with the duplicate taken once.
    const auto read = lab::InputsOfScenario(kHead + R"("method": "wait", "p": 99, "timeout": 10, "corrupt": [4, 1, 4], )" +
                                            kRun + "}");
    ASSERT_TRUE(std::holds_alternative<lab::Inputs>(read));
    EXPECT_EQ(std::get<lab::Inputs>(read).faults.corrupt, (std::vector<std::int64_t>{1, 4}));
}

// Each case is a function that changes the default inputs, the field the error must point at, and
// the message key expected.
struct BadSetting {
    void (*change)(lab::Inputs&);
    lab::Field field;
    const char* key;
};

// The settings are refused as the runner refuses them, at the field to change.
TEST(LabSetupMechanics, RefusesSettingsAtTheFieldToChange)
{
    const BadSetting cases[] = {
        {[](lab::Inputs& i) { i.window = u"0"; }, lab::Field::Window, "error.window.range"},
        {[](lab::Inputs& i) { i.window = u"x"; }, lab::Field::Window, "error.window.range"},
        {[](lab::Inputs& i) { i.modulo = u"0"; }, lab::Field::Modulo, "error.modulo.range"},
        {[](lab::Inputs& i) { i.timer = u"-1"; }, lab::Field::Timer, "error.timer.range"},
        {[](lab::Inputs& i) {
             // The timer is set as well, because answer p without a timer is refused as a missing
             // timer, as the case after this one shows; with it the integer check on answer p is
             // what fails.
             i.answerP = u"abc";
             i.timer = u"100";
         },
         lab::Field::AnswerP, "error.integer"},
        {[](lab::Inputs& i) { i.answerP = u"99"; }, lab::Field::Timer, "error.timer.needed"},
        {[](lab::Inputs& i) { i.faults.lose = {0}; }, lab::Field::Timer, "error.timer.needed"},
        {[](lab::Inputs& i) { i.timer = u"10"; }, lab::Field::Timer, "error.timer.delay"},
        {[](lab::Inputs& i) { i.window = u"2"; }, lab::Field::Window, "error.window.wait"},
        {[](lab::Inputs& i) {
             // Go-back needs more sequence numbers than one, so modulo 1 gives the too-few key,
             // while modulo 0 fails the range check for every method.
             i.method = sim::Method::GoBack;
             i.modulo = u"1";
         },
         lab::Field::Modulo, "error.modulo.few"},
    };
    for (const BadSetting& c : cases) {
        lab::Inputs inputs;
        // Every case starts from a delay of 20, which is why a timer of 10 is refused against the
        // delay while the timer of 100 above passes.
        inputs.delay = u"20";
        c.change(inputs);
        const auto read = lab::ReadSetup(inputs, 0);
        ASSERT_TRUE(std::holds_alternative<lab::InputError>(read)) << c.key;
        const lab::InputError& error = std::get<lab::InputError>(read);
        EXPECT_EQ(error.field, c.field) << c.key;
        EXPECT_STREQ(error.key, c.key);
        // Each refusal's key must have a text for the user to see.
        EXPECT_NE(lab::FindText(error.key), nullptr) << error.key;
    }
}

} // namespace
