#pragma once
// Which runs a runner without a step limit makes: none that can never end (NeverDelivers) and
// none that would take far too long.

#include "sim/method/Exchange.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// Beyond this many expected steps a run takes hours to days, and longer still just above it, so
// it is made only when a step limit bounds it.
inline constexpr double kMostExpectedSteps = 1e11;

// Why a run with no step limit is not made: none when it ends in reasonable time. The reason
// says that no block can ever be delivered (NeverDelivers), or what the run would take, in steps
// and in rough time.
std::optional<std::string> WhyNotRun(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks);

} // namespace sim
