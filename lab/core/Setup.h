// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's inputs, as a face reads them off its controls, and the run they set up. Bad input
// gives the field and its message: the simulator's own for text that is no integer, a text of
// the lab's catalogue (Texts.h, with the text as its argument) for a value out of range.
#include "sim/channel/Rule.h"
#include "sim/method/Method.h"
#include "sim/method/RunParameters.h"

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
    sim::MethodRunParameters run; // no step limit: the run ends at its N-th block or at its SentLimit

    sim::LineTiming Timing() const noexcept { return run.Timing(); }
};

// `clock` is the seed when the inputs leave it empty.
std::variant<Setup, InputError> ReadSetup(const Inputs& inputs, std::int64_t clock);

// A 64-bit field of the lab as a number: read as the runner reads its options (sim::ReadInt64),
// once the blanks a person may type around it and a leading plus are taken away. This is the one
// place where the lab takes more than the runner does.
std::optional<std::int64_t> ReadInt64(std::u16string_view text);
// A round trip R: such an integer from 0 to sim::kMaxDelay.
std::optional<std::int64_t> ReadDelay(std::u16string_view text);

} // namespace lab
