// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/channel/Odds.h"

#include <cmath>

namespace sim {

HitShare CorruptionShare(Mode mode, std::int32_t p)
{
    const auto rule = CorruptionRule::For(mode, p);
    const std::int64_t magnitude = rule.Remainders();
    if (mode == Mode::Experiment)
        return {rule.HitsAmong(magnitude - 1).Count(), magnitude};
    // The 32768 Rand15 values run through the remainders 0 to magnitude - 1 in whole cycles and
    // then part of one more, so the low remainders may come once more often than the high ones.
    constexpr std::int64_t kRand15Values = 32768;
    const std::int64_t cycles = kRand15Values / magnitude;
    const std::int64_t rest = kRand15Values % magnitude;
    return {cycles * rule.HitsAmong(magnitude - 1).Count() + rule.HitsAmong(rest - 1).Count(), kRand15Values};
}

double IntactShare(double q, std::int32_t k)
{
    const std::int64_t draws = DrawCount(k);
    return draws == 0 ? 1.0 : std::exp(static_cast<double>(draws) * std::log1p(-q));
}

double ExpectedDrawsLookedAt(double q, std::int64_t positions)
{
    const auto n = static_cast<double>(positions);
    return q > 0 && n > 0 ? -std::expm1(n * std::log1p(-q)) / q : 0;
}

} // namespace sim
