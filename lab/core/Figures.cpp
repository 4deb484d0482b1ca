// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Figures.h"

#include <cmath>

namespace lab {

RunFigures::RunFigures(const Setup& setup)
    : k_(setup.run.k),
      perBlock_(sim::Theory(setup.run.mode, setup.run.k, setup.run.p, 1, setup.run.method, setup.run.delay))
{
}

Figures RunFigures::Of(const sim::MethodCounts& counts) const
{
    Figures figures;
    figures.counts = counts;
    if (counts.time > 0)
        figures.throughput = static_cast<double>(k_) * static_cast<double>(counts.delivered) /
            static_cast<double>(counts.time);
    // The theory of the blocks delivered so far: each block's tries are independent of the rest.
    const sim::TheoryFigures& theory = perBlock_;
    const double delivered = static_cast<double>(counts.delivered);
    figures.theoryThroughput = theory.throughput;
    figures.kOpt = theory.kOpt;
    figures.expectedRerequests = theory.rerequests * delivered;
    figures.rerequestsSd = theory.rerequestsSd * std::sqrt(delivered);
    if (counts.delivered > 0 && figures.rerequestsSd > 0 && std::isfinite(figures.rerequestsSd))
        figures.z = (static_cast<double>(counts.rerequests) - figures.expectedRerequests) / figures.rerequestsSd;
    return figures;
}

void Count(sim::MethodCounts& counts, const sim::Transmission& transmission, sim::Method method,
           sim::LineTiming timing) noexcept
{
    ++counts.sent;
    counts.delivered += transmission.fate == sim::Fate::Delivered;
    counts.rerequests += transmission.fate == sim::Fate::ReRequested;
    counts.discarded += transmission.fate == sim::Fate::Discarded;
    counts.time = method == sim::Method::Wait ? (transmission.slot + 1) * (timing.length + timing.delay)
                                              : timing.AnswerTime(transmission.slot);
}

} // namespace lab
