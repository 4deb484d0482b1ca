// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random source: two linear congruential generators over one 64-bit state per thread.
// Rand15 steps the low word alone (s = s * 22695477 + 1); Rand31 steps the whole 64-bit value
// (S = S * 0x0000015A00004E35 + 1) and returns its high word cut to 31 bits. A thread that mixed
// both would see Rand31 continue from the low word Rand15 left: the state is really shared.

#include <cstdint>
#include <ctime>

namespace sim {

struct RandomState {
    std::uint32_t s = 1; // low word
    std::uint32_t h = 0; // high word

    friend bool operator==(const RandomState&, const RandomState&) = default;
};

// Rand31's step is S -> S * kRand31Multiplier + 1 on the 64-bit value S = h * 2^32 + s.
inline constexpr std::uint64_t kRand31Multiplier = 0x0000015A00004E35ull;

constexpr std::uint64_t Pack(RandomState state) noexcept
{
    return std::uint64_t{state.h} << 32 | state.s;
}

constexpr RandomState Unpack(std::uint64_t full) noexcept
{
    return {static_cast<std::uint32_t>(full), static_cast<std::uint32_t>(full >> 32)};
}

// A value type so that a block's draws can be replayed from a saved state.
class Generator {
public:
    Generator() = default;
    explicit Generator(RandomState state) : state_(state) {}

    // s takes the clock's low 32 bits, h is cleared, and one Rand15 draw is thrown away.
    void Seed(std::int64_t seconds) noexcept
    {
        state_.s = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds));
        state_.h = 0;
        Rand15();
    }

    std::int32_t Rand15() noexcept
    {
        state_.s = state_.s * 22695477u + 1u;
        return static_cast<std::int32_t>((state_.s >> 16) & 0x7FFFu);
    }

    std::int32_t Rand31() noexcept
    {
        state_ = Unpack(Pack(state_) * kRand31Multiplier + 1u);
        return static_cast<std::int32_t>(state_.h & 0x7FFFFFFFu);
    }

    // 0 to |n| - 1; n = 0 gives 0 without a draw.
    std::int32_t RandomN(std::int32_t n) noexcept
    {
        return n == 0 ? 0 : Rand31() % n; // the dividend is never negative, so neither is the result
    }

    RandomState State() const noexcept { return state_; }

private:
    RandomState state_;
};

// SplitMix64's output for the state `x`: z = x + 0x9E3779B97F4A7C15, z = (z ^ z >> 30) *
// 0xBF58476D1CE4E5B9, z = (z ^ z >> 27) * 0x94D049BB133111EB, z ^ z >> 31, all modulo 2^64 (the
// first value of Java's new SplittableRandom(x).nextLong()). It makes seeds of seeds: the
// sweep's rows' and the answers' generator's.
constexpr std::uint64_t SplitMix64(std::uint64_t x) noexcept
{
    std::uint64_t z = x + 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// The calendar clock in whole seconds. Replaceable so that a test or the batch runner can
// seed "as if the clock read T"; a null function restores the real clock.
using ClockFunction = std::int64_t (*)();
void SetClock(ClockFunction clock) noexcept;
std::int64_t ClockSeconds() noexcept;

// The calling thread's own generator; every thread starts at s = 1, h = 0.
Generator& ThreadGenerator() noexcept;

// Seeds the calling thread's generator from ClockSeconds(); the step and the engine then draw
// from ThreadGenerator().
void SeedRandom() noexcept;

} // namespace sim
