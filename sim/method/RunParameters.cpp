// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/RunParameters.h"

#include "sim/method/RunPolicy.h"

#include <algorithm>

namespace sim {

// Gives maxSent, or the transmissions sent so far plus those that still fit in time when that is
// fewer; comparing more with maxSent - sent keeps the sum from passing 2^63 - 1.
std::int64_t MethodRunParameters::SentLimit(const MethodCounts& sofar) const noexcept
{
    const std::int64_t more = TransmissionsThatFit(*this, sofar.time);
    return more > maxSent - sofar.sent ? maxSent : sofar.sent + more;
}

} // namespace sim
