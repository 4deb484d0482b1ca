// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows of a real sweep, small enough to run within a test, for the plot's tests to draw.

#include "tools/sweep/Sweep.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace plotting {

inline std::vector<sweep::SweepRow> Rows(sim::Mode mode, std::vector<std::int32_t> ks, std::vector<std::int32_t> ps,
                                         std::int32_t runs, std::int32_t blocks = 300)
{
    const sweep::SweepPlan plan{.mode = mode,
                                .ks = std::move(ks),
                                .ps = std::move(ps),
                                .blocks = blocks,
                                .runs = runs,
                                .seed = 5,
                                .maxSteps = std::nullopt,
                                .jobs = 2};
    return sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {});
}

// The rows of `plan` as the sweep runs them.
inline std::vector<sweep::SweepRow> RowsOf(const sweep::SweepPlan& plan)
{
    return sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {});
}

// The k from `from` to `to`, `step` apart.
inline std::vector<std::int32_t> Span(std::int32_t from, std::int32_t to, std::int32_t step = 1)
{
    std::vector<std::int32_t> ks;
    for (std::int32_t k = from; k <= to; k += step)
        ks.push_back(k);
    return ks;
}

} // namespace plotting
