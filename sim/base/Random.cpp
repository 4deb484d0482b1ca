#include "sim/base/Random.h"

#include <atomic>

namespace sim {
namespace {

std::int64_t SystemClock()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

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
    thread_local Generator generator;
    return generator;
}

void SeedRandom() noexcept
{
    ThreadGenerator().Seed(ClockSeconds());
}

std::int32_t Rand15() noexcept
{
    return ThreadGenerator().Rand15();
}

std::int32_t Rand31() noexcept
{
    return ThreadGenerator().Rand31();
}

std::int32_t RandomN(std::int32_t n) noexcept
{
    return ThreadGenerator().RandomN(n);
}

} // namespace sim
