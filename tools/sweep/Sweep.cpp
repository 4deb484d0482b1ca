#include "tools/sweep/Sweep.h"

namespace sweep {

std::vector<SweepRow> PlannedRows(const SweepPlan& plan)
{
    std::vector<SweepRow> rows;
    for (std::int32_t k : plan.ks) {
        for (std::int32_t p : plan.ps) {
            rows.push_back({.mode = plan.mode,
                            .k = k,
                            .p = p,
                            .blocks = plan.blocks,
                            .runs = plan.runs,
                            .seed = plan.seed,
                            .theory = sim::Theory(plan.mode, k, p, plan.blocks),
                            .measured = std::nullopt});
        }
    }
    return rows;
}

} // namespace sweep
