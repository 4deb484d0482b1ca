// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hand-over of an experiment's display changes from its worker to the UI thread.
//
// The worker never waits for the UI: it keeps the latest state of the trace and the progress
// bar itself and merges it into this buffer only while the UI is ready for more (Wanted), and
// once more at the end. The buffer holds the last exchanges reported and the latest state of
// the bar, so its size does not depend on how many blocks went by, and the UI applies
// everything it finds at once. Each state carries its run's identity: the UI drops what
// belongs to a run that is no longer current (a stopped or restarted one).

#include "sim/method/Trace.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace sim {

struct DisplayState {
    std::uint64_t run = 0;
    RecentExchanges exchanges; // the last ones reported since the last hand-over
    std::optional<std::int32_t> progressMaximum;
    std::optional<std::int64_t> progressPosition;

    bool Empty() const noexcept;
    void MergeFrom(const DisplayState& newer); // the newer value of everything it holds wins
    void ClearChanges() noexcept;              // keeps the run's identity
};

class DisplayBuffer {
public:
    // Worker side: true while the UI is ready for another update.
    bool Wanted() const noexcept { return wanted_.load(std::memory_order_relaxed); }

    // Worker side: merges `state` in; true when the UI has not been told yet and must be.
    bool Publish(const DisplayState& state);

    // UI side: everything published since the last Take.
    DisplayState Take();

    // UI side: ready for another update (called at most about 60 times a second).
    void Reopen() noexcept { wanted_.store(true, std::memory_order_relaxed); }

    // UI side, with no worker running: forget whatever is pending.
    void Reset();

private:
    std::mutex mutex_;
    DisplayState pending_;
    bool notified_ = false;
    std::atomic<bool> wanted_{true};
};

} // namespace sim
