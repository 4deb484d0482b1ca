// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/Sweep.h"

#include "sim/base/Random.h"
#include "sim/method/RunPolicy.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sweep {
namespace {

std::optional<std::string> WhyRowNotRun(const SweepPlan& plan, const SweepRow& row)
{
    if (plan.maxSteps)
        return std::nullopt;
    return sim::WhyNotRun(plan.mode, row.k, row.p, plan.blocks, row.method, row.delay);
}

} // namespace

void CheckPlan(const SweepPlan& plan)
{
    const std::size_t combinations = plan.methods.size() * plan.delays.size() * plan.ks.size() * plan.ps.size();
    if (combinations > kMaxCombinations) {
        throw std::invalid_argument(plan.timed ? "--method, --delay, --k, --p: " + std::to_string(combinations) +
                                            " combinations, more than " + std::to_string(kMaxCombinations)
                                               : "--k, --p: " + std::to_string(plan.ks.size()) + " × " +
                                            std::to_string(plan.ps.size()) + " combinations, more than " +
                                            std::to_string(kMaxCombinations));
    }
    const auto negative = std::find_if(plan.ks.begin(), plan.ks.end(), [](std::int32_t k) { return k < 0; });
    if (negative == plan.ks.end())
        return;
    for (const sim::Method method : plan.methods) {
        for (const std::int64_t delay : plan.delays) {
            if (const auto why = sim::WhyNotDataLength(method, delay, *negative))
                throw std::invalid_argument("--k: " + std::to_string(*negative) + " is below 0, and " + *why);
        }
    }
}

bool IsRun(const SweepPlan& plan, const SweepRow& row)
{
    return !WhyRowNotRun(plan, row);
}

std::vector<std::string> RowsNotRun(const SweepPlan& plan, const std::vector<SweepRow>& planned)
{
    std::vector<std::string> notices;
    for (const SweepRow& row : planned) {
        if (const auto why = WhyRowNotRun(plan, row)) {
            const std::string where = plan.timed
                ? std::string(sim::MethodName(row.method)) + ", R " + std::to_string(row.delay) + ", "
                : std::string();
            notices.push_back(where + "k " + std::to_string(row.k) + ", p " + std::to_string(row.p) + ": " + *why +
                              ", so it is not run; bound it with --max-steps");
        }
    }
    return notices;
}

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

std::int64_t RunSeed(const SweepPlan& plan, std::uint64_t row, std::uint64_t run) noexcept
{
    const auto base = static_cast<std::uint64_t>(plan.seed);
    // Wrapping past the largest seed is harmless: only the low 32 bits reach the generator.
    if (plan.commonSeeds)
        return static_cast<std::int64_t>(base + run);
    // The high half of the mix, the better mixed one, and a clock reading the window could see.
    return static_cast<std::int64_t>(sim::SplitMix64(sim::SplitMix64(sim::SplitMix64(base) ^ row) ^ run) >> 32);
}

} // namespace sweep
