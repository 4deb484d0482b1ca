// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's inputs, as a face reads them off its controls, and the run they set up. Bad input
// gives the field and a message of the lab's catalogue (Texts.h): %1 the text as typed, %2 the
// field's caption (FieldKey), so that a message is in the lab's language whatever the field.
#include "sim/channel/Rule.h"
#include "sim/method/Method.h"
#include "sim/method/RunParameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lab {

// Faults chosen for a run: transmissions forced corrupted and answers forced lost, by their
// numbers from 0 (sim::Mechanics).
struct Faults {
    std::vector<std::int64_t> corrupt;
    std::vector<std::int64_t> lose;

    bool Empty() const noexcept { return corrupt.empty() && lose.empty(); }
    friend bool operator==(const Faults&, const Faults&) = default;
};

struct Inputs {
    sim::Method method = sim::Method::Wait;
    sim::Mode mode = sim::Mode::Experiment;
    std::u16string k = u"5";
    std::u16string blocks = u"100";
    std::u16string p = u"99"; // one of the simulator's ten values (sim::kCorrespondence)
    std::u16string delay = u"0";
    std::u16string seed; // empty: the clock
    // The protocol's mechanics, each empty for its default: an unlimited window and numbering, an
    // ideal return line (pa one of p's values otherwise), no timer.
    std::u16string window;
    std::u16string modulo;
    std::u16string answerP;
    std::u16string timer;
    Faults faults; // chosen while stepping or loaded with a scenario, never typed

    friend bool operator==(const Inputs&, const Inputs&) = default;
};

enum class Field : std::uint8_t { K, Blocks, P, Delay, Seed, Window, Modulo, AnswerP, Timer };

// The catalogue's key of the field's caption.
const char* FieldKey(Field field) noexcept;

struct InputError {
    Field field = Field::K;
    const char* key = nullptr; // a text of the catalogue
    std::u16string argument;   // %1: the text as typed
};

struct Setup {
    sim::MethodRunParameters run; // no step limit: the run ends at its N-th block or at its SentLimit

    sim::LineTiming Timing() const noexcept { return run.Timing(); }
};

// The mechanics of the inputs, faults included, each setting read alone.
std::variant<sim::Mechanics, InputError> ReadMechanics(const Inputs& inputs);

// `clock` is the seed when the inputs leave it empty. Settings of the mechanics that do not go
// together are refused as the runner refuses them, at the field to change.
std::variant<Setup, InputError> ReadSetup(const Inputs& inputs, std::int64_t clock);

// Whether the inputs set up exactly the run of `setup`, its seed included: an empty seed field
// asks for the clock's, so for another run.
bool SetsUp(const Inputs& inputs, const Setup& setup);

// A number typed into a field of the lab, as the runner reads it (k, N and p as the simulator's
// window reads them, sim::ConvertInput; R and the seed as plain 64-bit integers, sim::ReadInt64),
// once the blanks a person may type around it and between its groups of three digits ("1 000",
// also with a no-break or thin space) and a leading plus are taken away. This is the one place
// where the lab takes more than the runner; any other text is left as typed, for the reader to
// refuse.
std::u16string WithoutBlanks(std::u16string_view text);
std::optional<std::int64_t> ReadInt64(std::u16string_view text);
// A round trip R: such an integer from 0 to sim::kMaxDelay.
std::optional<std::int64_t> ReadDelay(std::u16string_view text);

} // namespace lab
