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

} // namespace sweep
