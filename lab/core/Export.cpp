// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Export.h"

#include "sim/engine/MethodRun.h"
#include "sim/method/TransmissionCsv.h"

#include <algorithm>

namespace lab {

bool WriteLog(const Setup& setup, std::int64_t transmissions, const std::function<void(std::string_view)>& write,
              const std::atomic<bool>* stop, unsigned threads)
{
    sim::MethodRunParameters run = setup.run;
    run.maxSent = std::min(run.maxSent, transmissions);
    sim::TransmissionCsv csv(write, run.mechanics);
    sim::RunWatch watch;
    watch.log = [&csv](const sim::Transmission& transmission, const sim::MethodCounts&) { csv.Add(transmission); };
    watch.stop = stop;
    if (sim::RunMethod(run, watch, {.threads = threads}).end == sim::RunEnd::Stopped)
        return false;
    csv.Finish();
    return true;
}

} // namespace lab
