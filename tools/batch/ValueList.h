#pragma once
// The values of a list option of the sweep command, --k and --p.

#include <cstdint>
#include <string_view>
#include <vector>

namespace batch {

// Items "a" or "from:to[:step]" (step 1 by default) separated by commas, each value read by
// `read`. Throws std::invalid_argument naming the fault: an empty item, a reversed range, a step
// that is not positive, more than sweep::kMaxCombinations values.
std::vector<std::int32_t> ParseList(std::string_view text, std::int32_t (*read)(std::string_view));

} // namespace batch
