// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Random.h"

#include <atomic>

namespace sim {
namespace {

std::int64_t SystemClock()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Atomic, so that SetClock on one thread and a seeding on another do not race.
std::atomic<ClockFunction> g_clock{&SystemClock};

} // namespace

void SetClock(ClockFunction clock) noexcept
{
    g_clock.store(clock ? clock : &SystemClock);
}

std::int64_t ClockSeconds() noexcept
{
    return g_clock.load()();
}

Generator& ThreadGenerator() noexcept
{
    // thread_local: each thread gets its own generator, made on its first call.
    thread_local Generator generator;
    return generator;
}

void SeedRandom() noexcept
{
    ThreadGenerator().Seed(ClockSeconds());
}

} // namespace sim
