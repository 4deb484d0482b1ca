// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Setup.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/method/RunPolicy.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace lab {
namespace {

// A space, a tab, and the spaces that group digits: no-break, thin and narrow no-break.
bool Blank(char16_t c) noexcept
{
    // Only these five code units count as blanks; any other space character, such as an em space,
    // is not stripped, so a number that holds one comes back from WithoutBlanks unchanged.
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u2009' || c == u'\u202F';
}

// The simulator's reading of an integer, then, where the lab needs them, its bounds.
std::variant<std::int32_t, InputError> Converted(sim::Input input, Field field, std::u16string_view text,
                                                 std::int32_t least = INT32_MIN, const char* below = nullptr)
{
    std::int32_t value = 0;
    try {
        // Blanks are taken away before the simulator reads the text, so "1 000" reaches
        // sim::StrToInt as "1000". Any sim::Exception it throws becomes error.integer at this
        // field.
        value = sim::StrToInt(WithoutBlanks(text));
    } catch (const sim::Exception&) {
        // The message carries the text as typed, not the stripped form, so the user sees exactly
        // what they entered.
        return InputError{field, "error.integer", std::u16string(text)};
    }
    // The upper bound on k is tested before `least`, and only for DataLength; no other input gets
    // an upper bound here.
    if (input == sim::Input::DataLength && value > sim::kMaxDataLength)
        return InputError{field, "error.k.range", std::u16string(text)};
    // With the default `least` of INT32_MIN no value can fail this test, so `below` is read only
    // when a caller passes a bound, as ReadSetup does for k (0) and N (1). For example, blocks "0"
    // gives error.blocks.few.
    if (value < least)
        return InputError{field, below, std::u16string(text)};
    return value;
}

// A setting of the mechanics: empty for its default, else a whole number from `least` to `most`.
std::variant<std::optional<std::int64_t>, InputError> Setting(Field field, std::u16string_view text, const char* key,
                                                              std::int64_t least, std::int64_t most)
{
    // Text that is empty or only blanks means the default, and it comes back as an empty optional
    // rather than an error.
    if (WithoutBlanks(text).empty())
        return std::optional<std::int64_t>();
    const std::optional<std::int64_t> value = ReadInt64(text);
    // Both bounds are inclusive. Unreadable text, a value below `least` and a value above `most`
    // all give the same `key`.
    if (!value || *value < least || *value > most)
        return InputError{field, key, std::u16string(text)};
    return value;
}

// The runner's refusal of settings that do not go together, at the field that says most.
InputError SettingsError(sim::SettingsFault fault, const Inputs& inputs)
{
    // Each fault the runner reports is placed at the field the user should change, with that
    // field's typed text as %1.
    switch (fault) {
    case sim::SettingsFault::LostWithoutTimer:
        return {Field::Timer, "error.timer.needed", inputs.timer};
    case sim::SettingsFault::WaitTimerBelowDelay:
        return {Field::Timer, "error.timer.delay", inputs.timer};
    case sim::SettingsFault::WindowForWait:
        return {Field::Window, "error.window.wait", inputs.window};
    case sim::SettingsFault::TooFewNumbers:
        return {Field::Modulo, "error.modulo.few", inputs.modulo};
    case sim::SettingsFault::WindowBelowOne:
        // WindowBelowOne takes the shared return after the switch, which also covers any value
        // outside the listed faults.
        break;
    case sim::SettingsFault::NegativeTimer:
        return {Field::Timer, "error.timer.range", inputs.timer};
    }
    return {Field::Window, "error.window.range", inputs.window};
}

} // namespace

const char* FieldKey(Field field) noexcept
{
    // The list is indexed by the enumerator's value, so it must keep the order of enum Field: K is
    // 0 and Timer is 8, nine entries for nine enumerators.
    static constexpr std::array<const char*, 9> kKeys = {"k",      "blocks", "p",       "delay", "seed",
                                                         "window", "modulo", "answerP", "timer"};
    return kKeys[static_cast<std::size_t>(field)];
}

std::u16string WithoutBlanks(std::u16string_view text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    // Inside, blanks only between groups of three digits after the first one to three: "1 000".
    const std::size_t digits = text.size() > 0 && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    std::u16string kept(text.substr(0, digits));
    std::size_t run = 0; // digits since the last blank
    // This becomes true once any inner blank has been accepted; from then on every group must be
    // exactly three digits.
    bool grouped = false;
    for (std::size_t i = digits; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (Blank(c)) {
            // A blank is refused after another blank or the sign (run 0), after a first group
            // longer than three, or after a later group that is not three. "12 345" passes, while
            // "1234 567" and "1 23 456" come back unchanged.
            if (run == 0 || run > 3 || (grouped && run != 3))
                return std::u16string(text);
            grouped = true;
            run = 0;
        } else if (c >= u'0' && c <= u'9') {
            kept.push_back(c);
            ++run;
        } else {
            return std::u16string(text); // not a plain number: the reader says what is wrong
        }
    }
    // The last group is checked here, since no blank follows it. "12 345 678" becomes "12345678",
    // "1 00" is returned as "1 00", and text with no inner blank, such as " -42 ", becomes "-42".
    return grouped && run != 3 ? std::u16string(text) : kept;
}

std::optional<std::int64_t> ReadInt64(std::u16string_view text)
{
    std::u16string kept = WithoutBlanks(text);
    // A single leading plus is dropped unless a minus follows it, so "+7" reads as 7, while "+-7"
    // and a lone "+" reach sim::ReadInt64 as typed.
    if (kept.size() > 1 && kept.front() == u'+' && kept[1] != u'-')
        kept.erase(0, 1);
    return sim::ReadInt64(kept);
}

std::optional<std::int64_t> ReadDelay(std::u16string_view text)
{
    const std::optional<std::int64_t> delay = ReadInt64(text);
    // Both ends are inclusive: 0 and sim::kMaxDelay are accepted, while -1 and anything unreadable
    // are not.
    if (!delay || *delay < 0 || *delay > sim::kMaxDelay)
        return std::nullopt;
    return delay;
}

std::variant<sim::Mechanics, InputError> ReadMechanics(const Inputs& inputs)
{
    sim::Mechanics mechanics;
    // Window and modulo have no upper bound of their own; the largest int64 only completes the
    // range check.
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    const auto window = Setting(Field::Window, inputs.window, "error.window.range", 1, kMost);
    const auto modulo = Setting(Field::Modulo, inputs.modulo, "error.modulo.range", 1, kMost);
    // The timer shares the round trip's range, from 0 up to sim::kMaxDelay.
    const auto timer = Setting(Field::Timer, inputs.timer, "error.timer.range", 0, sim::kMaxDelay);
    // All three are read before any is reported, and the first error in the order window, modulo,
    // timer wins.
    for (const auto* field : {&window, &modulo, &timer})
        if (const auto* error = std::get_if<InputError>(field))
            return *error;
    mechanics.window = std::get<std::optional<std::int64_t>>(window);
    mechanics.modulo = std::get<std::optional<std::int64_t>>(modulo);
    mechanics.timer = std::get<std::optional<std::int64_t>>(timer);
    // An empty pa leaves mechanics.answerP as constructed. Otherwise pa is read as an error
    // parameter, with no lower bound of the lab's own.
    if (!WithoutBlanks(inputs.answerP).empty()) {
        const auto answerP = Converted(sim::Input::ErrorParameter, Field::AnswerP, inputs.answerP);
        if (const auto* error = std::get_if<InputError>(&answerP))
            return *error;
        mechanics.answerP = std::get<std::int32_t>(answerP);
    }
    // Chosen faults are copied here without any check.
    mechanics.corrupt = inputs.faults.corrupt;
    mechanics.lose = inputs.faults.lose;
    return mechanics;
}

std::variant<Setup, InputError> ReadSetup(const Inputs& inputs, std::int64_t clock)
{
    Setup setup;
    setup.run.method = inputs.method;
    setup.run.mode = inputs.mode;

    // k must be at least 0 and N at least 1; p gets no lower bound of the lab's own.
    const auto k = Converted(sim::Input::DataLength, Field::K, inputs.k, 0, "error.k.negative");
    const auto blocks = Converted(sim::Input::BlockCount, Field::Blocks, inputs.blocks, 1, "error.blocks.few");
    const auto p = Converted(sim::Input::ErrorParameter, Field::P, inputs.p);
    // Errors among k, N and p are reported in that order, before delay, seed and the mechanics are
    // looked at.
    for (const auto* field : {&k, &blocks, &p})
        if (const auto* error = std::get_if<InputError>(field))
            return *error;
    setup.run.k = std::get<std::int32_t>(k);
    setup.run.blocks = std::get<std::int32_t>(blocks);
    setup.run.p = std::get<std::int32_t>(p);

    const std::optional<std::int64_t> delay = ReadDelay(inputs.delay);
    if (!delay)
        return InputError{Field::Delay, "error.delay.range", inputs.delay};
    setup.run.delay = *delay;

    // An empty or all-blank seed takes `clock`, so two calls with different clocks set up
    // different runs.
    if (WithoutBlanks(inputs.seed).empty()) {
        setup.run.seed = clock;
    } else {
        const std::optional<std::int64_t> seed = ReadInt64(inputs.seed);
        if (!seed)
            return InputError{Field::Seed, "error.seed", inputs.seed};
        setup.run.seed = *seed;
    }

    const auto mechanics = ReadMechanics(inputs);
    if (const auto* error = std::get_if<InputError>(&mechanics))
        return *error;
    setup.run.mechanics = std::get<sim::Mechanics>(mechanics);
    // Combinations are judged only after every field has been read alone, and SettingsError turns
    // the runner's verdict into a field error.
    if (const auto fault = sim::SettingsFaultOf(setup.run.method, setup.run.delay, setup.run.mechanics))
        return SettingsError(*fault, inputs);
    return setup;
}

bool SetsUp(const Inputs& inputs, const Setup& setup)
{
    // An empty seed would take the clock, so such inputs never count as setting up a given run.
    if (WithoutBlanks(inputs.seed).empty())
        return false;
    // The clock passed here is never used, since the seed field is not empty.
    const auto read = ReadSetup(inputs, 0);
    const auto* same = std::get_if<Setup>(&read);
    // Inputs that fail to read never match; otherwise only the run parameters are compared.
    return same && same->run == setup.run;
}

} // namespace lab
