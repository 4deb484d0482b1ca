// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window for run control without Qt: it records what run control sets, queues what the
// worker posts to the "UI thread" (the test's thread), and lets the test pump that queue.

#include "sim/method/Trace.h"
#include "sim/run/RunControl.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class FakeWindow final : public sim::RunControls, public sim::TraceView, public sim::ReportView, public sim::UiThread {
public:
    // Inputs
    std::u16string n = u"3000", p = u"99", k = u"5";
    bool demo = true;

    // Controls
    bool timerEnabled = false;
    int timerInterval = 0;
    int timerRestarts = 0; // changes that restarted a running timer's period
    bool pauseEnabled = false;
    std::u16string pauseCaption = u"Пауза";
    bool stopEnabled = false;
    std::int32_t progressMaximum = 100;
    std::int64_t progressPosition = 0;
    sim::TraceTable trace;

    std::vector<sim::ReportTexts> reports;
    std::vector<std::u16string> errors;
    std::atomic<int> posts{0};          // tasks posted so far, from any thread
    std::function<void()> duringReport; // runs while the "modal dialog" is open

    std::u16string InputText(sim::Input input) const override;
    bool DemonstrationSelected() const override { return demo; }
    void SetTimerEnabled(bool enabled) override;
    void SetTimerInterval(int milliseconds) override;
    void SetPauseEnabled(bool enabled) override { pauseEnabled = enabled; }
    std::u16string PauseCaption() const override { return pauseCaption; }
    void SetPauseCaption(std::u16string_view caption) override { pauseCaption = caption; }
    void SetStopEnabled(bool enabled) override { stopEnabled = enabled; }
    std::int64_t ProgressPosition() const override { return progressPosition; }
    void SetProgressMaximum(std::int32_t maximum) override { progressMaximum = maximum; }
    void SetProgressPosition(std::int64_t position) override { progressPosition = position; }
    void SetTraceCell(sim::Station station, int row, std::u16string_view text) override
    {
        trace.SetTraceCell(station, row, text);
    }
    void Report(const sim::ReportTexts& texts) override;
    void ShowError(std::u16string_view message) override { errors.emplace_back(message); }
    void PostToUi(std::function<void()> task) override;
    void PostToUiAfter(int milliseconds, std::function<void()> task) override;

    sim::RunViews Views() { return {*this, *this, *this, *this}; }

    // Runs the queued tasks until `done` holds (checked between tasks); waits for the worker's
    // posts in between. Returns false if `done` did not come true within the given seconds.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 30);
    // Runs whatever is queued now, without waiting.
    void PumpPending();
    // Forgets queued tasks (they may refer to a run control that is gone).
    void DropPending();

    const std::u16string& Cell(sim::Station station, int row) const { return trace.Cell(station, row); }
    bool TraceEmpty() const { return trace.Empty(); }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};
