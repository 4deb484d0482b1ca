// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Setup.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/base/Text.h"

#include <string>

namespace lab {
namespace {

bool Blank(char16_t c) noexcept
{
    return c == u' ' || c == u'\t';
}

std::u16string_view Trimmed(std::u16string_view text) noexcept
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The simulator's conversion, or its message; then, where the lab needs one, its lower bound.
std::variant<std::int32_t, InputError> Converted(sim::Input input, Field field, std::u16string_view text,
                                                 std::int32_t least = INT32_MIN, const char* below = nullptr)
{
    std::int32_t value = 0;
    try {
        value = sim::ConvertInput(input, text);
    } catch (const sim::Exception& error) {
        return InputError{field, nullptr, {}, error.Message()};
    }
    if (value < least)
        return InputError{field, below, std::u16string(text), {}};
    return value;
}

InputError OutOfRange(Field field, const char* key, std::u16string_view text)
{
    return InputError{field, key, std::u16string(text), {}};
}

} // namespace

std::optional<std::int64_t> ReadInt64(std::u16string_view text)
{
    text = Trimmed(text);
    if (text.size() > 1 && text.front() == u'+' && text[1] != u'-')
        text.remove_prefix(1);
    return sim::ReadInt64(text);
}

std::optional<std::int64_t> ReadDelay(std::u16string_view text)
{
    const std::optional<std::int64_t> delay = ReadInt64(text);
    if (!delay || *delay < 0 || *delay > sim::kMaxDelay)
        return std::nullopt;
    return delay;
}

std::variant<Setup, InputError> ReadSetup(const Inputs& inputs, std::int64_t clock)
{
    Setup setup;
    setup.run.method = inputs.method;
    setup.run.mode = inputs.mode;

    const auto k = Converted(sim::Input::DataLength, Field::K, inputs.k, 0, "error.k.negative");
    const auto blocks = Converted(sim::Input::BlockCount, Field::Blocks, inputs.blocks, 1, "error.blocks.few");
    const auto p = Converted(sim::Input::ErrorParameter, Field::P, inputs.p);
    for (const auto* field : {&k, &blocks, &p})
        if (const auto* error = std::get_if<InputError>(field))
            return *error;
    setup.run.k = std::get<std::int32_t>(k);
    setup.run.blocks = std::get<std::int32_t>(blocks);
    setup.run.p = std::get<std::int32_t>(p);

    const std::optional<std::int64_t> delay = ReadDelay(inputs.delay);
    if (!delay)
        return OutOfRange(Field::Delay, "error.delay.range", inputs.delay);
    setup.run.delay = *delay;

    if (Trimmed(inputs.seed).empty()) {
        setup.run.seed = clock;
    } else {
        const std::optional<std::int64_t> seed = ReadInt64(inputs.seed);
        if (!seed)
            return OutOfRange(Field::Seed, "error.seed", inputs.seed);
        setup.run.seed = *seed;
    }
    return setup;
}

} // namespace lab
