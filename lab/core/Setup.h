// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's inputs, as a face reads them off its controls, and the run they set up. Bad input
// gives the field and its message: the simulator's own for text that is no integer, a text of
// the lab's catalogue (Texts.h, with the text as its argument) for a value out of range.
#include "sim/engine/MethodRun.h"
#include "sim/method/Exchange.h"
#include "sim/method/Method.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lab {

struct Inputs {
    sim::Method method = sim::Method::Wait;
    sim::Mode mode = sim::Mode::Experiment;
    std::u16string k = u"5";
    std::u16string blocks = u"100";
    std::u16string p = u"99"; // one of the simulator's ten values (sim::kCorrespondence)
    std::u16string delay = u"0";
    std::u16string seed; // empty: the clock
};

enum class Field : std::uint8_t { K, Blocks, P, Delay, Seed };

struct InputError {
    Field field = Field::K;
    const char* key = nullptr; // a text of the catalogue with %1 for `argument`, or
    std::u16string argument;
    std::u16string message; // the simulator's message, when key is null
};

struct Setup {
    sim::MethodRunParameters run; // maxSent: the most whose time fits in 64 bits
    std::int64_t seed = 0;        // the generator is seeded as if the clock read this

    sim::LineTiming Timing() const noexcept { return sim::LineTiming::For(run.k, run.delay); }
};

// `clock` is the seed when the inputs leave it empty.
std::variant<Setup, InputError> ReadSetup(const Inputs& inputs, std::int64_t clock);

// A plain decimal 64-bit integer between blanks, as the runner's --seed and --delay take it.
std::optional<std::int64_t> ReadInt64(std::u16string_view text);
// A round trip R: such an integer from 0 to sim::kMaxDelay.
std::optional<std::int64_t> ReadDelay(std::u16string_view text);

} // namespace lab
