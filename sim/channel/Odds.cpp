// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/channel/Odds.h"

#include <cmath>

namespace sim {

HitShare CorruptionShare(Mode mode, std::int32_t p)
{
    const auto rule = CorruptionRule::For(mode, p);
    // The generator's values, equally likely (32768 of Rand15, 2^31 of Rand31), run through the
    // remainders 0 to d - 1 in whole cycles and then part of one more, so the low remainders may
    // come once more often than the high ones.
    const std::int64_t values = mode == Mode::Demonstration ? std::int64_t{1} << 15 : std::int64_t{1} << 31;
    const std::int64_t magnitude = rule.Remainders();
    const std::int64_t cycles = values / magnitude;
    const std::int64_t rest = values % magnitude;
    return {cycles * rule.HitsAmong(magnitude - 1).Count() + rule.HitsAmong(rest - 1).Count(), values};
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
