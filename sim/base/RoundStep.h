// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The round steps of a chart's axis: 1, 2 or 5 times a power of ten, as a reader counts.

#include <cmath>

namespace sim {

// The smallest such step at or above `least`, which is above 0.
inline double RoundStep(double least)
{
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= least)
            return factor * power;
    }
    return 10 * power;
}

} // namespace sim
