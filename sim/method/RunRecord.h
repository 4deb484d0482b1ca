// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parameters and counters of one run. Run control holds one for the life of its window
// (and every runner or test makes its own): Start resets it, the exchange step and the engine
// advance it, the Stop action and the report read it.
//
// Nrec, Nrep and StopRequest are atomics because an experiment's worker writes them while the
// UI thread may read them. The worker is their only writer then; it moves both counters under
// a sequence number, so that a reader always gets a pair that belongs to a whole number of
// blocks (ReadCounts). Nrep and StepNo are 64-bit: a run whose every block is re-requested
// makes 2^31 steps within minutes at full speed, and a 32-bit count would wrap.

#include <atomic>
#include <cstdint>

namespace sim {

// The two counts of a run, as one read gives them.
struct RunResults {
    std::int32_t delivered = 0;  // Nrec
    std::int64_t rerequests = 0; // Nrep

    friend bool operator==(const RunResults&, const RunResults&) = default;
};

struct RunRecord {
    std::int32_t N = 0;                // blocks to deliver
    std::atomic<std::int64_t> Nrep{0}; // re-requests so far
    std::int32_t k = 0;                // data field length in characters
    std::int32_t p = 0;                // error parameter
    std::int64_t StepNo = 0;           // steps so far; selects the trace's row group
    std::atomic<std::int32_t> Nrec{0}; // blocks delivered (acknowledged)
    bool ErrorFlag = false;            // the last block sent arrived corrupted
    std::atomic<bool> StopRequest{false};

    // Writer side (one thread at a time): adds blocks to both counters as one change. The
    // version is odd while the pair is being changed; release stores keep the odd version
    // before the new counts, and the even one after them.
    void AddCounts(std::int32_t delivered, std::int64_t rerequested) noexcept
    {
        const std::uint32_t version = countsVersion_.load(std::memory_order_relaxed);
        countsVersion_.store(version + 1, std::memory_order_relaxed);
        const auto nrec = static_cast<std::uint32_t>(Nrec.load(std::memory_order_relaxed));
        Nrec.store(static_cast<std::int32_t>(nrec + static_cast<std::uint32_t>(delivered)), std::memory_order_release);
        Nrep.store(Nrep.load(std::memory_order_relaxed) + rerequested, std::memory_order_release);
        countsVersion_.store(version + 2, std::memory_order_release);
    }

    // Any thread: a pair of counts that some whole number of blocks left. Acquire loads keep
    // the second look at the version after the counts.
    RunResults ReadCounts() const noexcept
    {
        for (;;) {
            const std::uint32_t before = countsVersion_.load(std::memory_order_acquire);
            const RunResults counts{Nrec.load(std::memory_order_acquire), Nrep.load(std::memory_order_acquire)};
            if (before % 2 == 0 && countsVersion_.load(std::memory_order_relaxed) == before)
                return counts;
        }
    }

private:
    std::atomic<std::uint32_t> countsVersion_{0};
};

} // namespace sim
