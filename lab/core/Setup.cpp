// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Setup.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/method/RunPolicy.h"

#include <limits>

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

std::optional<std::int64_t> ReadInt64(std::u16string_view text) noexcept
{
    text = Trimmed(text);
    const bool negative = !text.empty() && text.front() == u'-';
    if (negative || (!text.empty() && text.front() == u'+'))
        text.remove_prefix(1);
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
    if (value > limit)
        return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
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

    const std::optional<std::int64_t> delay = ReadInt64(inputs.delay);
    if (!delay || *delay < 0 || *delay > sim::kMaxDelay)
        return OutOfRange(Field::Delay, "error.delay.range", inputs.delay);
    setup.run.delay = *delay;

    if (Trimmed(inputs.seed).empty()) {
        setup.seed = clock;
    } else {
        const std::optional<std::int64_t> seed = ReadInt64(inputs.seed);
        if (!seed)
            return OutOfRange(Field::Seed, "error.seed", inputs.seed);
        setup.seed = *seed;
    }
    setup.run.maxSent = sim::MostTransmissions(setup.run.k, setup.run.delay);
    return setup;
}

} // namespace lab
