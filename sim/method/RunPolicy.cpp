#include "sim/method/RunPolicy.h"

#include "sim/method/Theory.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace sim {
namespace {

// Three significant digits, as a rough figure deserves.
std::string Number(double value)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3g", value);
    return text.data();
}

// "5 hours": a duration to the nearest of its largest unit, as rough as the speed behind it.
std::string RoughDuration(double seconds)
{
    const std::pair<double, const char*> units[] = {
        {365.25 * 86400, "years"}, {86400, "days"}, {3600, "hours"}, {60, "minutes"}};
    for (const auto& [length, name] : units) {
        if (seconds >= 2 * length)
            return Number(seconds / length) + " " + name;
    }
    return Number(seconds) + " seconds";
}

// Seconds that an exchange step takes, roughly: a cost of its own and one for each character
// drawn, measured with rosoj-batch run on two cores of an ordinary machine (the experiment's
// engine on both). The engine draws a block's characters only up to the first corrupted one;
// the demonstration steps through every character.
double SecondsPerStep(Mode mode, std::int32_t k, std::int32_t p)
{
    const auto characters = static_cast<double>(DrawCount(k));
    if (mode == Mode::Demonstration)
        return 20e-9 + 3.5e-9 * characters;
    const double q = CorruptionShare(mode, p).Value();
    // Of n characters, 1 + (1 - q) + ... + (1 - q)^(n - 1) are drawn on average; none of none.
    const double drawn = q > 0 && characters > 0 ? -std::expm1(characters * std::log1p(-q)) / q : characters;
    return 4e-9 + 0.27e-9 * drawn;
}

} // namespace

std::optional<std::string> WhyNotRun(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    if (blocks > 0 && NeverDelivers(mode, k, p))
        return "no block can ever be delivered (P = 0)";
    const double steps = ExpectedSteps(mode, k, p, blocks);
    if (steps <= kMostExpectedSteps) {
        const double perStep = SecondsPerStep(mode, k, p);
        if (steps * perStep <= kMostExpectedSeconds)
            return std::nullopt;
        return "delivering " + std::to_string(blocks) + " blocks of " + std::to_string(k) +
            " characters is expected to take " + Number(steps) + " exchange steps, some " +
            RoughDuration(steps * perStep) + " at about " + Number(1 / perStep) + " steps a second";
    }
    if (!std::isfinite(steps))
        return "a block arrives intact with a chance P below 1e-308, so delivering " + std::to_string(blocks) +
            " blocks is expected to take more than 10^308 exchange steps";
    // About what the engine makes on one core of an ordinary machine when nearly every block fails.
    constexpr double kStepsPerSecond = 1e8;
    return "delivering " + std::to_string(blocks) + " blocks is expected to take " + Number(steps) +
        " exchange steps (N / P, with P = " + Number(blocks / steps) +
        " the chance that a block arrives intact), some " + RoughDuration(steps / kStepsPerSecond) +
        " at 10^8 steps a second";
}

} // namespace sim
