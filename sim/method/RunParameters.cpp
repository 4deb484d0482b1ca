// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/RunParameters.h"

#include "sim/method/RunPolicy.h"

#include <algorithm>

namespace sim {

std::int64_t MethodRunParameters::SentLimit() const noexcept
{
    return std::min(maxSent, MostTransmissions(k, LongestWait()));
}

} // namespace sim
