// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an experiment's exchanges run while the UI thread stays free. Run control launches an
// experiment through a host, on its own record and display buffer, and hears of its end through
// the host's callbacks. The default host is a thread of this process (ThreadHost). A host whose
// worker shares no memory with the UI (a browser's Web Worker) runs the exchanges on a copy of
// the record and keeps run control's counters and buffer up to date from the worker's messages.

#include "sim/method/RunRecord.h"
#include "sim/run/DisplayBuffer.h"
#include "sim/run/Experiment.h"

#include <functional>
#include <string>
#include <thread>

namespace sim {

struct ExperimentCallbacks {
    std::function<void()> completed;                   // N blocks delivered, no stop requested
    std::function<void(const std::u16string&)> failed; // the message of what the run threw
};

class ExperimentHost {
public:
    virtual ~ExperimentHost() = default;

    // Runs RunExperiment(record, buffer, run) away from the UI thread; one of the callbacks
    // runs when it ends other than on a stop request. Returns at once.
    virtual void Launch(RunRecord& record, DisplayBuffer& buffer, ExperimentRun run, ExperimentCallbacks callbacks) = 0;
    // After the record's StopRequest was set: returns once the experiment has ended, which
    // it does after the block it is on.
    virtual void Join() = 0;
    // Launched and not joined yet.
    virtual bool Running() const noexcept = 0;
};

class ThreadHost final : public ExperimentHost {
public:
    ~ThreadHost() override;
    void Launch(RunRecord& record, DisplayBuffer& buffer, ExperimentRun run, ExperimentCallbacks callbacks) override;
    void Join() override;
    bool Running() const noexcept override { return thread_.joinable(); }

private:
    std::thread thread_;
};

} // namespace sim
