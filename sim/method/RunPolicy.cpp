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

} // namespace

std::optional<std::string> WhyNotRun(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    if (blocks > 0 && NeverDelivers(mode, k, p))
        return "no block can ever be delivered (P = 0)";
    const double steps = ExpectedSteps(mode, k, p, blocks);
    if (steps <= kMostExpectedSteps)
        return std::nullopt;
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
