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
// Fewer steps may still take days when each draws many characters: beyond this expected time,
// in seconds, a run is made only when a step limit bounds it.
inline constexpr double kMostExpectedSeconds = 6 * 3600;

// Why a run with no step limit is not made: none when it ends in reasonable time. The reason
// says that no block can ever be delivered (NeverDelivers), or what the run would take, in steps
// and in rough time: more than kMostExpectedSteps, or more than kMostExpectedSeconds at about
// the speed measured for that k and mode.
std::optional<std::string> WhyNotRun(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks);

} // namespace sim
