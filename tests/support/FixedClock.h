// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The generator's clock held at one reading for as long as the object lives, so that a test
// that fails half-way still leaves the real clock to the next one.

#include "sim/base/Random.h"

#include <atomic>
#include <cstdint>

class FixedClock {
public:
    explicit FixedClock(std::int64_t seconds)
    {
        Reading().store(seconds);
        sim::SetClock([] { return Reading().load(); });
    }
    ~FixedClock() { sim::SetClock(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    // Atomic: a worker thread may read the clock while the test's thread sets it.
    static std::atomic<std::int64_t>& Reading()
    {
        static std::atomic<std::int64_t> reading{0};
        return reading;
    }
};
