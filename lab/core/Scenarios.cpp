// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Scenarios.h"

#include "lab/core/Format.h"

#include "sim/base/Text.h"
#include "sim/channel/Correspondence.h"
#include "sim/method/Scenario.h"

#include <algorithm>
#include <array>

namespace lab {
namespace {

// The four shipped lessons, in the order the header describes them; each name is also looked up by
// ShippedScenarioText, and each title is a catalogue key.
constexpr std::array<ShippedScenario, 4> kShipped = {{
    {"wait-lost-receipt-one-number", "scenario.wait-lost-receipt-one-number"},
    {"wait-lost-receipt-two-numbers", "scenario.wait-lost-receipt-two-numbers"},
    {"goback-window-equals-numbers", "scenario.goback-window-equals-numbers"},
    {"selective-window-over-half", "scenario.selective-window-over-half"},
}};

// Each reason the reader gives becomes a catalogue key with its arguments: JSON and version faults
// carry the reader's detail, key faults carry the offending key, and a text that is no scenario
// carries none. NotList leaves the switch and shares the final return, which also catches any
// value outside the listed cases.
Message FaultMessage(const sim::ScenarioFault& fault)
{
    const std::u16string key = sim::FromUtf8(fault.key);
    switch (fault.why) {
    case sim::ScenarioFault::Why::NotJson:
        return {"error.scenario.json", {sim::FromUtf8(fault.detail)}};
    case sim::ScenarioFault::Why::NotScenario:
        return {"error.scenario.format", {}};
    case sim::ScenarioFault::Why::Version:
        return {"error.scenario.version", {sim::FromUtf8(fault.detail)}};
    case sim::ScenarioFault::Why::UnknownKey:
        return {"error.scenario.key", {key}};
    case sim::ScenarioFault::Why::Missing:
        return {"error.scenario.missing", {key}};
    case sim::ScenarioFault::Why::NotWhole:
        return {"error.scenario.whole", {key}};
    case sim::ScenarioFault::Why::NotText:
        return {"error.scenario.text", {key}};
    case sim::ScenarioFault::Why::NotList:
        break;
    }
    return {"error.scenario.list", {key}};
}

// Whether p is one of the values the lab's list of p offers.
bool Listed(std::int64_t p)
{
    // p is compared as its whole-number text with each entry's p, so it is listed only when the
    // two texts are equal.
    const std::u16string text = Whole(p);
    return std::any_of(sim::kCorrespondence.begin(), sim::kCorrespondence.end(),
                       [&text](const sim::Correspondence& entry) { return entry.p == text; });
}

std::u16string Typed(const std::optional<std::int64_t>& value)
{
    // An absent optional value becomes an empty field.
    return value ? Whole(*value) : std::u16string();
}

// A list of faults as the runner takes it: in any order, each number once; none below 0.
std::optional<std::vector<std::int64_t>> FaultList(std::vector<std::int64_t> numbers)
{
    // One negative number refuses the whole list; otherwise the list is sorted and its repeats
    // dropped, so {5, 2, 5} becomes {2, 5} and an empty list stays empty. Session relies on this
    // order: Choose inserts with lower_bound, and Step walks the corrupt list forward with
    // forced_.
    if (std::any_of(numbers.begin(), numbers.end(), [](std::int64_t number) { return number < 0; }))
        return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

} // namespace

std::span<const ShippedScenario> ShippedScenarios() noexcept
{
    return kShipped;
}

std::string ScenarioText(const Setup& setup)
{
    return sim::ScenarioJson(sim::ScenarioOf(setup.run));
}

std::variant<Inputs, Message> InputsOfScenario(std::string_view text)
{
    const auto read = sim::ReadScenario(text);
    if (const auto* fault = std::get_if<sim::ScenarioFault>(&read))
        return FaultMessage(*fault);
    const sim::Scenario& scenario = std::get<sim::Scenario>(read);
    const auto value = [](std::string_view key, std::u16string shown) {
        return Message{"error.scenario.value", {sim::FromUtf8(key), std::move(shown)}};
    };
    Inputs inputs;
    // The checks go method, mode, p, answer_p, then both fault lists, and the first that fails is
    // the one reported. Inputs is returned only when all of them pass.
    const std::optional<sim::Method> method = sim::MethodNamed(scenario.method);
    if (!method)
        return value("method", sim::FromUtf8(scenario.method));
    inputs.method = *method;
    // Only these two mode texts are taken; "demo" selects Demonstration and "experiment" selects
    // Experiment.
    if (scenario.mode != "demo" && scenario.mode != "experiment")
        return value("mode", sim::FromUtf8(scenario.mode));
    inputs.mode = scenario.mode == "demo" ? sim::Mode::Demonstration : sim::Mode::Experiment;
    if (!Listed(scenario.p))
        return value("p", Whole(scenario.p));
    if (scenario.answerP && !Listed(*scenario.answerP))
        return value("answer_p", Whole(*scenario.answerP));
    const auto corrupt = FaultList(scenario.corrupt);
    const auto lose = FaultList(scenario.lose);
    if (!corrupt)
        return Message{"error.scenario.list", {u"corrupt"}};
    if (!lose)
        return Message{"error.scenario.list", {u"lose"}};
    // The numbers go back into the fields as text, as if typed, so reading the inputs checks them
    // there.
    inputs.k = Whole(scenario.k);
    inputs.blocks = Whole(scenario.blocks);
    inputs.p = Whole(scenario.p);
    inputs.delay = Whole(scenario.delay);
    inputs.seed = Whole(scenario.seed);
    inputs.window = Typed(scenario.window);
    inputs.modulo = Typed(scenario.modulo);
    inputs.answerP = Typed(scenario.answerP);
    inputs.timer = Typed(scenario.timer);
    // The corrupt list comes first and the lose list second.
    inputs.faults = {*corrupt, *lose};
    return inputs;
}

} // namespace lab
