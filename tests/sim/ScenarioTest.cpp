// SPDX-License-Identifier: GPL-3.0-or-later
// A scenario's file: a run's parameters written and read back unchanged, the defaults as null,
// and each text that is not a scenario named by what is wrong with it.

#include "sim/method/Scenario.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(Scenario, ReadsBackTheRunItWasWrittenFrom)
{
    // Every field is set to an extreme value, and one mechanic to 0, so the round trip has to keep
    // each field exactly.
    sim::MethodRunParameters run;
    run.method = sim::Method::GoBack;
    run.mode = sim::Mode::Demonstration;
    run.k = 1'000'000;
    run.blocks = 2'147'483'647;
    run.p = 99999;
    run.delay = 1'000'000'000'000;
    run.seed = std::numeric_limits<std::int64_t>::min();
    run.mechanics.window = 7;
    run.mechanics.timer = 0;
    run.mechanics.lose = {0, 3};
    const sim::Scenario written = sim::ScenarioOf(run, "Возврат на N");
    const auto read = sim::ReadScenario(sim::ScenarioJson(written));
    ASSERT_TRUE(std::holds_alternative<sim::Scenario>(read));
    EXPECT_EQ(std::get<sim::Scenario>(read), written);
    const std::string text = sim::ScenarioJson(written);
    // `modulo` was never set, so it is written as null.
    EXPECT_NE(text.find("\"modulo\": null"), std::string::npos) << text;
    // A timer of 0 is written as the number 0 under the key "timeout", not as null, so it reads
    // back as 0 and not as a default.
    EXPECT_NE(text.find("\"timeout\": 0"), std::string::npos) << text;
}

// One text that must fail to read: the reason expected, and the key the fault must name, which is
// empty when the fault is with the whole text.
struct Bad {
    std::string text;
    sim::ScenarioFault::Why why;
    std::string key;
};

// A valid opening shared by the cases: format, method and mode. Each case appends its own keys and
// the closing brace.
const std::string kHead = R"({"format": "rosoj-scenario", "method": "wait", "mode": "demo", )";

TEST(Scenario, NamesWhatIsWrongWithAText)
{
    using Why = sim::ScenarioFault::Why;
    // An invalid UTF-8 byte counts as not JSON, and a JSON array is valid JSON but not a scenario.
    // The version must be a number, and 2 is refused too. Keys are case sensitive: "Window" is
    // unknown, though "window" is read. The number 1e2 is not whole although it equals 100. A seed
    // of 2^63 is one past the int64 range. The text "60" is a string, not a number.
    const Bad cases[] = {
        {"", Why::NotJson, ""},
        {"{\"format\": \"rosoj-scenario\", \"title\": \"\xff\"}", Why::NotJson, ""},
        {"[1, 2]", Why::NotScenario, ""},
        {R"({"format": "rosoj-scenario", "version": "1"})", Why::Version, "version"},
        {R"({"format": "rosoj-scenario", "version": 2})", Why::Version, "version"},
        {kHead + R"("k": 5, "blocks": 3, "p": 99, "seed": 1, "Window": 2})", Why::UnknownKey, "Window"},
        {kHead + R"("k": 5, "p": 99, "seed": 1})", Why::Missing, "blocks"},
        {kHead + R"("k": 5, "blocks": 3, "p": 99})", Why::Missing, "seed"},
        {kHead + R"("k": 5, "blocks": 3, "p": 1e2, "seed": 1})", Why::NotWhole, "p"},
        {kHead + R"("k": 5, "blocks": 3, "p": 99, "seed": 9223372036854775808})", Why::NotWhole, "seed"},
        {kHead + R"("k": 5, "blocks": 3, "p": 99, "seed": 1, "timeout": "60"})", Why::NotWhole, "timeout"},
        {kHead + R"("k": 5, "blocks": 3, "p": 99, "seed": 1, "title": 7})", Why::NotText, "title"},
        {kHead + R"("k": 5, "blocks": 3, "p": 99, "seed": 1, "corrupt": 3})", Why::NotList, "corrupt"},
        {kHead + R"("k": 5, "blocks": 3, "p": 99, "seed": 1, "lose": [0.5]})", Why::NotList, "lose"},
    };
    for (const Bad& c : cases) {
        const auto read = sim::ReadScenario(c.text);
        ASSERT_TRUE(std::holds_alternative<sim::ScenarioFault>(read)) << c.text;
        const sim::ScenarioFault& fault = std::get<sim::ScenarioFault>(read);
        EXPECT_EQ(fault.why, c.why) << c.text;
        EXPECT_EQ(fault.key, c.key) << c.text;
        // Every fault has a description to show, whatever its reason.
        EXPECT_FALSE(sim::DescribeFault(fault).empty());
    }
}

// Only what a run needs must be there: no title, no version, no delay, and null for a default.
TEST(Scenario, TakesTheLeastARunNeeds)
{
    const auto read =
        sim::ReadScenario(kHead + R"("k": -3, "blocks": 3, "p": 99, "seed": -1, "window": null, "lose": null})");
    ASSERT_TRUE(std::holds_alternative<sim::Scenario>(read));
    const sim::Scenario& scenario = std::get<sim::Scenario>(read);
    EXPECT_EQ(scenario.k, -3); // the values are each reader's to judge
    EXPECT_EQ(scenario.delay, 0);
    EXPECT_EQ(scenario.seed, -1);
    EXPECT_FALSE(scenario.window);
    EXPECT_TRUE(scenario.lose.empty());
}

} // namespace
