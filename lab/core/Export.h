// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's transmissions as CSV, the runner's --log format, for the lab's export: the run is
// made again from its seed up to the transmissions it had made, so a run of any length is
// written whole without being kept, and the text equals `rosoj-batch run … --log -`'s log.
#include "lab/core/Setup.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace lab {

// Writes the first `transmissions` transmissions of the run of `setup` through `write`, a chunk
// at a time, with the engine's `threads` (0: one per core). Returns false when `stop` ended it
// first.
bool WriteLog(const Setup& setup, std::int64_t transmissions, const std::function<void(std::string_view)>& write,
              const std::atomic<bool>* stop = nullptr, unsigned threads = 0);

} // namespace lab
