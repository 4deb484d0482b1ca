// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's transmissions as CSV, the runner's --log format, for the lab's export: the run is
// made again from its seed up to the transmissions it had made, so a run of any length is
// written whole without being kept, and the text equals `rosoj-batch run … --log -`'s log. A
// thread writes it in one call; a page's worker, whose helpers' verdicts come by message, in
// calls that each go as far as the verdicts there are.
#include "lab/core/Setup.h"

#include "sim/engine/ChunkPlan.h"
#include "sim/engine/MethodRun.h"
#include "sim/method/TransmissionCsv.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace lab {

// The first `transmissions` transmissions of the run of `setup`, written through `write` a chunk
// at a time, with the blocks' verdicts from `verdicts` (made from sim::BlocksPlan(setup.run)),
// which must outlive it, and the answers' line judged on the engine's `threads` (0: one per core).
class LogWriter {
public:
    LogWriter(const Setup& setup, std::int64_t transmissions, const std::function<void(std::string_view)>& write,
              sim::ChunkSource& verdicts, unsigned threads = 0);

    // Goes on until the log is written whole (true) or `stop` ended it first (false), or until
    // `verdicts` has nothing now, and gives nothing: a later call goes on from there.
    std::optional<bool> Advance(const std::atomic<bool>* stop);

private:
    sim::TransmissionCsv csv_;
    sim::MethodRun run_;
};

// The log in one call, on the crew of `threads`. Returns false when `stop` ended it first.
bool WriteLog(const Setup& setup, std::int64_t transmissions, const std::function<void(std::string_view)>& write,
              const std::atomic<bool>* stop = nullptr, unsigned threads = 0);

} // namespace lab
