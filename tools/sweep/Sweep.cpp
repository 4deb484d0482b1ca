// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/Sweep.h"

namespace sweep {

std::vector<SweepRow> PlannedRows(const SweepPlan& plan)
{
    std::vector<SweepRow> rows;
    for (const sim::Method method : plan.methods) {
        for (const std::int64_t delay : plan.delays) {
            for (const std::int32_t k : plan.ks) {
                for (const std::int32_t p : plan.ps) {
                    rows.push_back({.mode = plan.mode,
                                    .method = method,
                                    .delay = delay,
                                    .k = k,
                                    .p = p,
                                    .blocks = plan.blocks,
                                    .runs = plan.runs,
                                    .seed = plan.seed,
                                    .theory = sim::Theory(plan.mode, k, p, plan.blocks, method, delay),
                                    .measured = std::nullopt});
                }
            }
        }
    }
    return rows;
}

std::uint64_t SplitMix64(std::uint64_t x) noexcept
{
    std::uint64_t z = x + 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::int64_t RunSeed(const SweepPlan& plan, std::uint64_t row, std::uint64_t run) noexcept
{
    const auto base = static_cast<std::uint64_t>(plan.seed);
    // Wrapping past the largest seed is harmless: only the low 32 bits reach the generator.
    if (plan.commonSeeds)
        return static_cast<std::int64_t>(base + run);
    // The high half of the mix, the better mixed one, and a clock reading the window could see.
    return static_cast<std::int64_t>(SplitMix64(SplitMix64(SplitMix64(base) ^ row) ^ run) >> 32);
}

} // namespace sweep
