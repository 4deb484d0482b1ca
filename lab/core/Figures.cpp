// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Figures.h"

#include <cmath>

namespace lab {

RunFigures::RunFigures(const Setup& setup)
    : k_(setup.run.k),
      delay_(setup.run.delay),
      perBlock_(sim::Theory(setup.run.mode, setup.run.k, setup.run.p, 1, setup.run.method, setup.run.delay))
{
}

Figures RunFigures::Of(const sim::MethodCounts& counts) const
{
    Figures figures;
    figures.counts = counts;
    const auto delivered = static_cast<double>(counts.delivered);
    if (counts.sent > 0)
        figures.throughput = sim::MeasuredThroughput(k_, delay_, delivered, static_cast<double>(counts.rerequests),
                                                     static_cast<double>(counts.time));
    // The theory of the blocks delivered so far: each block's tries are independent of the rest.
    const sim::TheoryFigures& theory = perBlock_;
    figures.theoryThroughput = theory.throughput;
    figures.kOpt = theory.kOpt;
    figures.expectedRerequests = theory.rerequests * delivered;
    figures.rerequestsSd = theory.rerequestsSd * std::sqrt(delivered);
    if (counts.delivered > 0)
        figures.z = sim::DeviationInSds(static_cast<double>(counts.rerequests), figures.expectedRerequests,
                                        figures.rerequestsSd);
    return figures;
}

} // namespace lab
