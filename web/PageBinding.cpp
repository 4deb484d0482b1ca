// SPDX-License-Identifier: GPL-3.0-or-later
// The page's main thread: the core's run control, bound to the page's script. The page's
// handlers call Page's methods; run control drives the page through PageWindow and runs
// experiments in the Web Worker through WorkerHost.

#include "PageWindow.h"
#include "WorkerMessages.h"

#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/base/Text.h"
#include "sim/channel/Correspondence.h"
#include "sim/method/Trace.h"
#include "sim/run/RunControl.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace web {

using emscripten::val;

std::u16string PageWindow::InputText(sim::Input input) const
{
    return sim::FromUtf8(Call<std::string>("inputText", static_cast<int>(input)));
}

bool PageWindow::DemonstrationSelected() const
{
    return Call<bool>("demonstrationSelected");
}

void PageWindow::SetTimerEnabled(bool enabled)
{
    Call("setTimerEnabled", enabled);
}

void PageWindow::SetTimerInterval(int milliseconds)
{
    Call("setTimerInterval", milliseconds);
}

void PageWindow::SetPauseEnabled(bool enabled)
{
    Call("setPauseEnabled", enabled);
}

std::u16string PageWindow::PauseCaption() const
{
    return sim::FromUtf8(Call<std::string>("pauseCaption"));
}

void PageWindow::SetPauseCaption(std::u16string_view caption)
{
    Call("setPauseCaption", sim::ToUtf8(caption));
}

void PageWindow::SetStopEnabled(bool enabled)
{
    Call("setStopEnabled", enabled);
}

std::int64_t PageWindow::ProgressPosition() const
{
    return static_cast<std::int64_t>(Call<double>("progressPosition"));
}

void PageWindow::SetProgressMaximum(std::int32_t maximum)
{
    Call("setProgressMaximum", maximum);
}

void PageWindow::SetProgressPosition(std::int64_t position)
{
    Call("setProgressPosition", static_cast<double>(position));
}

std::size_t PageWindow::ShownLength() const
{
    // No character of the grids' font is narrower than a CSS pixel, so a cell shows at most one
    // character a pixel of its width, the last one cut. Only those are drawn and cross to the
    // page: a block of a million characters costs it no more than one of a hundred.
    return static_cast<std::size_t>(std::max(traceRoom_, 0)) + 1;
}

void PageWindow::SetTraceCell(sim::Station station, int row, std::u16string_view text)
{
    Call("setTraceCell", static_cast<int>(station), row, sim::ToUtf8(text));
}

void PageWindow::Report(const sim::ReportTexts& texts)
{
    val report = val::object();
    report.set("delivered", sim::ToUtf8(texts.delivered));
    report.set("rerequests", sim::ToUtf8(texts.rerequests));
    report.set("deliveredPanel", sim::ToUtf8(texts.deliveredPanel));
    report.set("rerequestsPanel", sim::ToUtf8(texts.rerequestsPanel));
    Call("report", report);
}

void PageWindow::ShowError(std::u16string_view message)
{
    Call("showError", sim::ToUtf8(sim::WithFullStop(message)));
}

void PageWindow::PostToUi(std::function<void()> task)
{
    posted_.push_back(std::move(task));
    Call("postToUi");
}

void PageWindow::PostToUiAfter(int milliseconds, std::function<void()> task)
{
    const int id = nextDelayed_++;
    delayed_.emplace(id, std::move(task));
    Call("postToUiAfter", milliseconds, id);
}

void PageWindow::RunPosted()
{
    if (posted_.empty())
        return;
    std::function<void()> task = std::move(posted_.front());
    posted_.pop_front();
    Guard(task);
}

void PageWindow::RunDelayed(int id)
{
    const auto found = delayed_.find(id);
    if (found == delayed_.end())
        return;
    std::function<void()> task = std::move(found->second);
    delayed_.erase(found);
    Guard(task);
}

void PageWindow::Guard(const std::function<void()>& work)
{
    sim::Guard(work, [this](std::u16string_view message) { ShowError(message); });
}

void WorkerHost::Launch(sim::RunRecord& record, sim::DisplayBuffer& buffer, sim::ExperimentRun run,
                        sim::ExperimentCallbacks callbacks)
{
    record_ = &record;
    buffer_ = &buffer;
    run_ = std::move(run);
    callbacks_ = std::move(callbacks);
    launched_ = true;
    ended_ = false;
    stopSent_ = false;
    val start = val::object();
    start.set("run", static_cast<double>(run_.id));
    start.set("n", record.N);
    start.set("k", record.k);
    start.set("p", record.p);
    start.set("seconds", static_cast<double>(sim::ClockSeconds()));
    start.set("progressBase", static_cast<double>(run_.progressBase));
    window_.Call("launchWorker", start);
}

void WorkerHost::Join()
{
    // The worker shares nothing with the page, so ending it at once loses nothing but the
    // block it is on, which the page would drop anyway.
    if (launched_ && !ended_)
        window_.Call("terminateWorker");
    launched_ = false;
}

bool WorkerHost::Current(std::uint64_t run) const
{
    return launched_ && !ended_ && run == run_.id;
}

void WorkerHost::Displayed(const val& message)
{
    if (!Current(RunOf(message)))
        return;
    const sim::RunResults counts = DecodeCounts(message);
    const sim::RunResults known = record_->ReadCounts();
    record_->AddCounts(counts.delivered - known.delivered, counts.rerequests - known.rerequests);
    if (buffer_->Publish(DecodeDisplay(message)) && run_.notify)
        run_.notify();
    // The stop request lives in the page's record; the worker hears of it by message.
    if (record_->StopRequest.load() && !stopSent_) {
        stopSent_ = true;
        window_.Call("stopWorker");
    }
}

void WorkerHost::Ended(const val& message)
{
    const WorkerEnded ended = DecodeEnded(message);
    if (!Current(ended.run))
        return;
    ended_ = true;
    switch (ended.end) {
    case WorkerEnd::Completed:
        callbacks_.completed();
        return;
    case WorkerEnd::Stopped:
        record_->StopRequest.store(false); // obeyed, as a worker thread clears it
        return;
    case WorkerEnd::Failed:
        callbacks_.failed(ended.failure);
        return;
    }
}

void WorkerHost::Failed(const std::u16string& message)
{
    if (!launched_ || ended_)
        return;
    ended_ = true;
    callbacks_.failed(message);
}

// What the page's handlers call.
class Page {
public:
    explicit Page(val page) : window_(std::move(page)), host_(window_), run_(window_.Views(), host_) {}

    void Start()
    {
        window_.Guard([this] { run_.Start(); });
    }
    void Tick()
    {
        window_.Guard([this] { run_.Tick(); });
    }
    void Pause()
    {
        window_.Guard([this] { run_.Pause(); });
    }
    void SliderMoved(int position)
    {
        window_.Guard([this, position] { run_.SliderMoved(position); });
    }
    void Stop()
    {
        window_.Guard([this] { run_.StopAction(); });
    }
    void RunPosted() { window_.RunPosted(); }
    void RunDelayed(int id) { window_.RunDelayed(id); }
    void WorkerDisplayed(const val& message)
    {
        window_.Guard([&] { host_.Displayed(message); });
    }
    void WorkerEnded(const val& message)
    {
        window_.Guard([&] { host_.Ended(message); });
    }
    void WorkerFailed(const std::string& message)
    {
        window_.Guard([&] { host_.Failed(sim::FromUtf8(message)); });
    }

private:
    PageWindow window_;
    WorkerHost host_;
    sim::RunControl run_;
};

} // namespace web

namespace {

using emscripten::val;

// The role label of a station grid's row, for the page's preparation of the grids.
std::string RoleLabel(int station, int row)
{
    return sim::ToUtf8(sim::RoleLabel(static_cast<sim::Station>(station), row));
}

// The correspondence table's rows as [probability, p], for the table and the list of p.
val Correspondence()
{
    val rows = val::array();
    for (const sim::Correspondence& entry : sim::kCorrespondence) {
        val row = val::array();
        row.call<void>("push", sim::ToUtf8(entry.probability));
        row.call<void>("push", sim::ToUtf8(entry.p));
        rows.call<void>("push", row);
    }
    return rows;
}

} // namespace

EMSCRIPTEN_BINDINGS(rosoj_page)
{
    emscripten::function("roleLabel", &RoleLabel);
    emscripten::function("correspondence", &Correspondence);
    emscripten::function("pageCalls", &web::CallNames<web::kPageCalls>);
    emscripten::constant("traceRows", sim::kTraceRows);
    emscripten::class_<web::Page>("Page")
        .constructor<emscripten::val>()
        .function("start", &web::Page::Start)
        .function("tick", &web::Page::Tick)
        .function("pause", &web::Page::Pause)
        .function("sliderMoved", &web::Page::SliderMoved)
        .function("stop", &web::Page::Stop)
        .function("runPosted", &web::Page::RunPosted)
        .function("runDelayed", &web::Page::RunDelayed)
        .function("workerDisplayed", &web::Page::WorkerDisplayed)
        .function("workerEnded", &web::Page::WorkerEnded)
        .function("workerFailed", &web::Page::WorkerFailed);
}
