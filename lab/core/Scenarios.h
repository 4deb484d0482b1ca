// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scenarios in the lab (sim/method/Scenario.h): the shown run saved with its seed and chosen
// faults, a file read back into the inputs, and the lessons that ship with the lab.
#include "lab/core/Setup.h"
#include "lab/core/Texts.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lab {

struct ShippedScenario {
    std::string_view name; // its file's, in data/scenarios, without ".json"
    const char* title;     // a key of the catalogue
};

// The classic lessons: a lost receipt with no number and with two numbers (wait, M = 1 and
// M = 2), go-back with W = M after lost receipts, selective with W = M / 2 + 1.
std::span<const ShippedScenario> ShippedScenarios() noexcept;
// The scenario's file as it ships; empty for a name that is not shipped.
std::string_view ShippedScenarioText(std::string_view name) noexcept;

std::string ScenarioText(const Setup& setup);
// The inputs a scenario sets, its faults among them; or why the text is not one the lab takes,
// which the values the lab's own fields cannot hold (a p off its list) are among. The values are
// not checked further: reading the inputs does that, at their fields.
std::variant<Inputs, Message> InputsOfScenario(std::string_view text);

} // namespace lab
