// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/Sweep.h"

#include "sim/base/Random.h"
#include "sim/method/RunPolicy.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string>

namespace sweep {
namespace {

// Why a planned row is not run, as its notice says it: its settings never go together, or
// without a step limit it would not end in reasonable time.
std::optional<std::string> WhyRowNotRun(const SweepPlan& plan, const SweepRow& row)
{
    // A fault in the settings is reported even with --max-steps; a step limit only spares rows
    // that would run too long.
    if (const auto fault = sim::SettingsFaultOf(row.method, row.delay, row.mechanics))
        return sim::WhyNotSettings(*fault) + ", so it is not run";
    if (plan.maxSteps)
        return std::nullopt;
    if (const auto why = sim::WhyNotRun(row.Parameters()))
        return *why + ", so it is not run; bound it with --max-steps";
    return std::nullopt;
}

template <typename T>
std::string SettingText(const std::optional<T>& value)
{
    // An unset setting reads "none", as in "W none".
    return value ? std::to_string(*value) : "none";
}

// Where a notice's row stands among the lists: its method, R and settings where the sweep has
// them, then k and p.
std::string RowPlace(const SweepPlan& plan, const SweepRow& row)
{
    std::string place;
    // The method and R lead only in a timed sweep, and the settings only when the sweep lists
    // them. A plain sweep's place is just "k 10, p 5".
    if (plan.timed)
        place = std::string(sim::MethodName(row.method)) + ", R " + std::to_string(row.delay) + ", ";
    if (plan.mechanics) {
        const sim::Mechanics& m = row.mechanics;
        place += "W " + SettingText(m.window) + ", M " + SettingText(m.modulo) + ", pa " + SettingText(m.answerP) +
            ", T " + SettingText(m.timer) + ", ";
    }
    return place + "k " + std::to_string(row.k) + ", p " + std::to_string(row.p);
}

// The settings of the rows, W outermost, then M, pa, and T innermost.
std::vector<sim::Mechanics> SettingsOf(const SweepPlan& plan)
{
    // With W outermost and T innermost, consecutive entries differ in T first. An empty list gives
    // no settings, and so no rows. Corruption and loss are left empty here.
    std::vector<sim::Mechanics> settings;
    for (const auto& window : plan.windows) {
        for (const auto& modulo : plan.modulos) {
            for (const auto& answerP : plan.answerPs) {
                for (const auto& timer : plan.timers)
                    settings.push_back({.window = window,
                                        .modulo = modulo,
                                        .answerP = answerP,
                                        .timer = timer,
                                        .corrupt = {},
                                        .lose = {}});
            }
        }
    }
    return settings;
}

} // namespace

sim::MethodRunParameters SweepRow::Parameters(std::int64_t runSeed, std::optional<std::int64_t> maxSteps) const
{
    // With no step limit maxSent is INT64_MAX, in effect no bound.
    return {.method = method,
            .mode = mode,
            .blocks = blocks,
            .k = k,
            .p = p,
            .delay = delay,
            .maxSent = maxSteps.value_or(INT64_MAX),
            .seed = runSeed,
            .mechanics = mechanics};
}

void CheckPlan(const SweepPlan& plan)
{
    // Each list that multiplies the number of rows, including lists of one.
    const std::size_t sizes[] = {plan.methods.size(),  plan.delays.size(), plan.windows.size(), plan.modulos.size(),
                                 plan.answerPs.size(), plan.timers.size(), plan.ks.size(),      plan.ps.size()};
    // In a double, whose rounding cannot bring a product of lists of up to 10000 values each below the bound.
    const double combinations = std::accumulate(std::begin(sizes), std::end(sizes), 1.0, std::multiplies<>());
    if (combinations > kMaxCombinations) {
        const std::string most = ", more than " + std::to_string(kMaxCombinations);
        // A sweep that lists settings names all eight lists with their sizes, such as "2 × 1 × 3 ×
        // 1 × 1 × 1 × 50 × 40 combinations".
        if (plan.mechanics) {
            std::string product;
            for (const std::size_t size : sizes)
                (product += product.empty() ? "" : " × ") += std::to_string(size);
            throw std::invalid_argument("--method, --delay, --window, --modulo, --answer-p, --timeout, --k, --p: " +
                                        product + " combinations" + most);
        }
        // A timed sweep gives the product as one number, and a plain one gives k × p, since its
        // other lists hold one value each.
        throw std::invalid_argument(
            plan.timed ? "--method, --delay, --k, --p: " + std::to_string(static_cast<std::size_t>(combinations)) +
                    " combinations" + most
                       : "--k, --p: " + std::to_string(plan.ks.size()) + " × " + std::to_string(plan.ps.size()) +
                    " combinations" + most);
    }
    // Only the first negative k is tested, against each method and R. It is refused once
    // WhyNotDataLength gives a reason for any pair; where no pair gives one, negative k stay in
    // the plan.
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
    // Notices in the order of the planned rows, one for each row that will not run.
    std::vector<std::string> notices;
    for (const SweepRow& row : planned) {
        if (const auto why = WhyRowNotRun(plan, row))
            notices.push_back(RowPlace(plan, row) + ": " + *why);
    }
    return notices;
}

std::vector<SweepRow> PlannedRows(const SweepPlan& plan)
{
    const std::vector<sim::Mechanics> settings = SettingsOf(plan);
    std::vector<SweepRow> rows;
    // Method outermost and p innermost: consecutive rows differ in p first. The row count is the
    // product that CheckPlan bounds, so 2 methods, 1 R, 1 setting, 50 k and 40 p give 4000 rows.
    for (const sim::Method method : plan.methods) {
        for (const std::int64_t delay : plan.delays) {
            for (const sim::Mechanics& mechanics : settings) {
                for (const std::int32_t k : plan.ks) {
                    for (const std::int32_t p : plan.ps) {
                        SweepRow row{.mode = plan.mode,
                                     .method = method,
                                     .delay = delay,
                                     .mechanics = mechanics,
                                     .k = k,
                                     .p = p,
                                     .blocks = plan.blocks,
                                     .runs = plan.runs,
                                     .seed = plan.seed,
                                     .theory = {},
                                     .measured = std::nullopt};
                        // The theory is computed once per planned row, whether it will run or not.
                        row.theory = sim::Theory(row.Parameters());
                        rows.push_back(std::move(row));
                    }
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
