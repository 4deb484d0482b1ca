// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/RunPolicy.h"

#include "sim/method/Theory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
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
// drawn, measured with rosoj-batch run on two cores of an ordinary machine (the engine on both,
// which judges either rule's draws alike). The engine draws a block's characters only up to the
// first corrupted one, and none where no character can be corrupted.
double SecondsPerStep(Mode mode, std::int32_t k, std::int32_t p)
{
    return 4e-9 + 0.27e-9 * ExpectedDrawsLookedAt(CorruptionShare(mode, p).Value(), DrawCount(k));
}

} // namespace

std::optional<std::string> WhyNotDataLength(Method method, std::int64_t delay, std::int32_t k)
{
    if (k >= 0 || (method == Method::Wait && delay == 0))
        return std::nullopt;
    return "goback, selective and any --delay above 0 need k of 0 or more, so that a block of k + 6 characters fills "
           "a slot of the line";
}

std::int64_t MostTransmissions(std::int32_t k, std::int64_t delay)
{
    const std::int64_t length = DrawCount(std::max(k, 0));
    return (std::numeric_limits<std::int64_t>::max() - delay) / (delay + 2 * length);
}

double ExpectedSeconds(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method,
                       std::int64_t delay)
{
    return ExpectedTransmissions(method, mode, k, p, blocks, delay) * SecondsPerStep(mode, k, p);
}

std::optional<Refusal> RefusalOf(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method,
                                 std::int64_t delay)
{
    if (blocks > 0 && NeverDelivers(mode, k, p))
        return Refusal{Refusal::Why::NeverDelivers};
    const double transmissions = ExpectedTransmissions(method, mode, k, p, blocks, delay);
    const double log10Intact =
        static_cast<double>(DrawCount(k)) * std::log1p(-CorruptionShare(mode, p).Value()) / std::log(10.0);
    if (transmissions <= kMostExpectedSteps && transmissions <= static_cast<double>(MostTransmissions(k, delay))) {
        const double seconds = transmissions * SecondsPerStep(mode, k, p);
        if (seconds <= kMostExpectedSeconds)
            return std::nullopt;
        return Refusal{Refusal::Why::TooLong, transmissions, seconds, 1 / SecondsPerStep(mode, k, p), log10Intact};
    }
    if (transmissions > kMostExpectedSteps) {
        // About what the engine makes on one core of an ordinary machine when nearly every block fails.
        constexpr double kStepsPerSecond = 1e8;
        return Refusal{Refusal::Why::TooManyTransmissions, transmissions, transmissions / kStepsPerSecond,
                       kStepsPerSecond, log10Intact};
    }
    return Refusal{Refusal::Why::TimeOverflow, transmissions, 0, 0, log10Intact};
}

std::optional<std::string> WhyNotRun(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method,
                                     std::int64_t delay)
{
    const std::optional<Refusal> refusal = RefusalOf(mode, k, p, blocks, method, delay);
    if (!refusal)
        return std::nullopt;
    const char* unit = method == Method::Wait ? " exchange steps" : " transmissions";
    const std::string rate =
        " at about " + Number(refusal->rate) + (method == Method::Wait ? " steps a second" : " transmissions a second");
    switch (refusal->why) {
    case Refusal::Why::NeverDelivers:
        return "no block can ever be delivered (P = 0)";
    case Refusal::Why::TooLong:
        return "delivering " + std::to_string(blocks) + " blocks of " + std::to_string(k) +
            " characters is expected to take " + Number(refusal->transmissions) + unit + ", some " +
            RoughDuration(refusal->seconds) + rate;
    case Refusal::Why::TooManyTransmissions:
    case Refusal::Why::TimeOverflow:
        break;
    }
    if (!std::isfinite(refusal->transmissions))
        return "a block arrives intact with a chance P below 1e-308, so delivering " + std::to_string(blocks) +
            " blocks is expected to take more than 10^308" + unit;
    const double intact = IntactShare(CorruptionShare(mode, p).Value(), k);
    const std::int64_t lag = LineTiming::For(std::max(k, 0), delay).lag;
    const std::string expected = "delivering " + std::to_string(blocks) + " blocks is expected to take " +
        Number(refusal->transmissions) + unit +
        (method == Method::GoBack ? " (N / P and the (1 - P) / P blocks dropped after each failure, h or fewer near "
                                    "the end, with h = " +
                 std::to_string(lag) + " and P = "
                                  : std::string(" (N / P, with P = ")) +
        Number(intact) + " the chance that a block arrives intact)";
    if (refusal->why == Refusal::Why::TooManyTransmissions)
        return expected + ", some " + RoughDuration(refusal->seconds) +
            (method == Method::Wait ? " at 10^8 steps a second" : " at 10^8 transmissions a second");
    return expected + ", and its time in character times would pass 2^63 - 1, the most that the counts hold";
}

} // namespace sim
