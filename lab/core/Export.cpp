// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Export.h"

#include "sim/base/Random.h"
#include "sim/engine/MethodRun.h"
#include "sim/method/TransmissionCsv.h"

#include <algorithm>

namespace lab {

bool WriteLog(const Setup& setup, std::int64_t transmissions, const std::function<void(std::string_view)>& write,
              const std::atomic<bool>* stop, unsigned threads)
{
    sim::MethodRunParameters run = setup.run;
    run.maxSent = std::min(run.maxSent, transmissions);
    sim::ThreadGenerator().Seed(setup.seed);
    sim::TransmissionCsv csv(write);
    sim::EngineOptions options;
    options.threads = threads;
    options.stop = stop;
    options.fewerThreadsIfRefused = true;
    const sim::MethodOutcome outcome =
        sim::RunMethod(run, options, [&csv](const sim::Transmission& transmission) { csv.Add(transmission); });
    if (outcome.counts.sent < run.maxSent && !outcome.completed)
        return false;
    csv.Finish();
    return true;
}

} // namespace lab
