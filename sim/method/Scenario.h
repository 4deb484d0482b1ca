// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scenario: a run's settings, seed and chosen faults in a small JSON file, which the lab saves
// and loads in either face and the runner runs (`rosoj-batch run --scenario FILE`), so that a
// lesson shown once can be shown again, transmission for transmission. Reading a file checks its
// shape only (whole numbers where numbers go); each reader then takes the values as it takes its
// own fields and options, so that the lab shows a bad value at its field and the runner names it
// as its option.
//
//   { "format": "rosoj-scenario", "version": 1, "title": "…",
//     "method": "wait", "mode": "experiment", "k": 20, "blocks": 3, "p": 99999, "delay": 60,
//     "seed": 1, "window": null, "modulo": 2, "answer_p": null, "timeout": 60,
//     "corrupt": [], "lose": [0] }
//
// method and mode as the runner names them; null, or a key left out, is the setting's default
// (unlimited, none); "title" is for people and no run reads it.

#include "sim/method/RunParameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sim {

struct Scenario {
    std::string title;
    std::string method = "wait";
    std::string mode = "experiment";
    std::int64_t k = 0;
    std::int64_t blocks = 1;
    std::int64_t p = 99;
    std::int64_t delay = 0;
    std::int64_t seed = 0;
    std::optional<std::int64_t> window, modulo, answerP, timer;
    std::vector<std::int64_t> corrupt, lose;

    friend bool operator==(const Scenario&, const Scenario&) = default;
};

// What is wrong with a text that is read as a scenario, and where.
struct ScenarioFault {
    enum class Why : std::uint8_t {
        NotJson,      // `detail`: the parser's words, with the place
        NotScenario,  // no object with "format": "rosoj-scenario"
        Version,      // a version this program does not know
        UnknownKey,   // `key`
        Missing,      // `key`: method, mode, k, blocks, p and seed are needed
        NotWhole,     // `key`: a number with no fraction nor exponent, from -2^63 to 2^63 - 1
        NotText,      // `key`
        NotList,      // `key`: a list of whole numbers
    };
    Why why = Why::NotJson;
    std::string key;
    std::string detail;
};

std::variant<Scenario, ScenarioFault> ReadScenario(std::string_view text);
// The scenario of a run: its parameters but the step limit, which belongs to whoever runs it.
Scenario ScenarioOf(const MethodRunParameters& run, std::string title = {});
std::string ScenarioJson(const Scenario& scenario);
// In the runner's words.
std::string DescribeFault(const ScenarioFault& fault);

} // namespace sim
