#pragma once
// The parameters and counters of one run. The window holds one for the life of the process;
// Start resets it, the exchange step advances it, the Stop action and the report read it.
//
// Nrec, Nrep and StopRequest are atomics because an experiment's worker writes them while the
// UI thread may read them; the worker is their only writer then, so relaxed whole-value
// stores suffice. Nrep and StepNo are 64-bit: a run whose every block is re-requested makes
// 2^31 steps within minutes at full speed, and a 32-bit count would wrap.

#include <atomic>
#include <cstdint>

namespace sim {

struct RunRecord {
    std::int32_t N = 0;                 // blocks to deliver
    std::atomic<std::int64_t> Nrep{0};  // re-requests so far
    std::int32_t k = 0;                 // data field length in characters
    std::int32_t p = 0;                 // error parameter
    std::int64_t StepNo = 0;            // steps so far; selects the trace's row group
    std::atomic<std::int32_t> Nrec{0};  // blocks delivered (acknowledged)
    bool ErrorFlag = false;             // the last block sent arrived corrupted
    std::atomic<bool> StopRequest{false};
};

// The worker is the counters' only writer while it runs; these spell out the plain
// read-modify-write that needs no atomic instruction.
inline void Increment(std::atomic<std::int32_t>& counter)
{
    counter.store(static_cast<std::int32_t>(static_cast<std::uint32_t>(counter.load(std::memory_order_relaxed)) + 1u),
                  std::memory_order_relaxed);
}

inline void Increment(std::atomic<std::int64_t>& counter)
{
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

} // namespace sim
