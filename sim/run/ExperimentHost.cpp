// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run/ExperimentHost.h"

#include "sim/base/Exception.h"

#include <exception>
#include <utility>

namespace sim {

// ThreadHost runs RunExperiment on one std::thread. A Completed end calls completed, any exception
// is turned into a message for failed, and a Stopped end calls neither. The destructor joins, so
// the host cannot go while its thread still runs.
ThreadHost::~ThreadHost()
{
    Join();
}

void ThreadHost::Launch(RunRecord& record, DisplayBuffer& buffer, ExperimentRun run, ExperimentCallbacks callbacks)
{
    // Record and buffer are held by reference and must outlive the thread; assigning over a
    // still-joinable thread_ calls std::terminate, so the previous run must be joined first.
    thread_ = std::thread([&record, &buffer, run = std::move(run), callbacks = std::move(callbacks)] {
        try {
            if (RunExperiment(record, buffer, run) == EngineEnd::Completed)
                callbacks.completed();
        } catch (...) {
            callbacks.failed(MessageOf(std::current_exception()));
        }
    });
}

void ThreadHost::Join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace sim
