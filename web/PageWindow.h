// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's main window as run control sees it. Every call goes to the page's script (the
// object given at construction, see page.js), which owns the controls, the timer, the dialogs
// and the experiment's Web Worker. Texts cross as UTF-8.

#include "PageCalls.h"

#include "sim/run/ExperimentHost.h"
#include "sim/run/RunViews.h"

#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace web {

// The page object's methods that the core calls (PageCalls.h); page.js checks its window object
// against them at start-up.
inline constexpr std::array<std::string_view, 20> kPageCalls = {
    // sim::RunControls
    "inputText", "demonstrationSelected", "setTimerEnabled", "setTimerInterval", "setPauseEnabled", "pauseCaption",
    "setPauseCaption", "setStopEnabled", "progressPosition", "setProgressMaximum", "setProgressPosition",
    // sim::TraceView, and the width of a trace cell, asked once
    "setTraceCell", "traceCellRoom",
    // sim::ReportView
    "report", "showError",
    // sim::UiThread
    "postToUi", "postToUiAfter",
    // WorkerHost
    "launchWorker", "stopWorker", "terminateWorker"};

class PageWindow final : public sim::RunControls, public sim::TraceView, public sim::ReportView, public sim::UiThread {
public:
    explicit PageWindow(emscripten::val page) : page_(std::move(page)), traceRoom_(Call<int>("traceCellRoom")) {}

    sim::RunViews Views() { return {*this, *this, *this, *this}; }

    std::u16string InputText(sim::Input input) const override;
    bool DemonstrationSelected() const override;
    void SetTimerEnabled(bool enabled) override;
    void SetTimerInterval(int milliseconds) override;
    void SetPauseEnabled(bool enabled) override;
    std::u16string PauseCaption() const override;
    void SetPauseCaption(std::u16string_view caption) override;
    void SetStopEnabled(bool enabled) override;
    std::int64_t ProgressPosition() const override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int64_t position) override;
    void SetTraceCell(sim::Station station, int row, std::u16string_view text) override;
    std::size_t ShownLength() const override;
    void Report(const sim::ReportTexts& texts) override;
    void ShowError(std::u16string_view message) override;
    void PostToUi(std::function<void()> task) override;
    void PostToUiAfter(int milliseconds, std::function<void()> task) override;

    // The page's script calls these back: the oldest posted task, and a delayed one by its number.
    void RunPosted();
    void RunDelayed(int id);

    // Runs a handler's work; a failure that leaves it goes to the error box.
    void Guard(const std::function<void()>& work);

    template <class Result = void, class... Args>
    Result Call(CallName<kPageCalls> method, Args&&... args) const
    {
        return page_.Call<Result>(method, std::forward<Args>(args)...);
    }

private:
    PageObject<kPageCalls> page_;
    int traceRoom_; // CSS pixels
    std::deque<std::function<void()>> posted_;
    std::map<int, std::function<void()>> delayed_;
    int nextDelayed_ = 0;
};

// Experiments in the page's Web Worker. The worker has a record of its own; its messages bring
// the counts and the display state, which this host writes into run control's record and
// buffer on the page's main thread, as a worker thread of the desktop would have done itself.
class WorkerHost final : public sim::ExperimentHost {
public:
    explicit WorkerHost(PageWindow& window) : window_(window) {}

    void Launch(sim::RunRecord& record, sim::DisplayBuffer& buffer, sim::ExperimentRun run,
                sim::ExperimentCallbacks callbacks) override;
    void Join() override;
    bool Running() const noexcept override { return launched_; }

    // A display message from the worker.
    void Displayed(const emscripten::val& message);
    // The worker's ended message.
    void Ended(const emscripten::val& message);
    // The worker failed, outside its run's own failures: the run ends with its message.
    void Failed(const std::u16string& message);

private:
    bool Current(std::uint64_t run) const;

    PageWindow& window_;
    sim::RunRecord* record_ = nullptr;
    sim::DisplayBuffer* buffer_ = nullptr;
    sim::ExperimentRun run_;
    sim::ExperimentCallbacks callbacks_;
    bool launched_ = false;
    bool ended_ = false;
    bool stopSent_ = false;
};

} // namespace web
