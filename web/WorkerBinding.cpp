// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment's side of the page, run inside its Web Worker: the core's engine, its blocks
// judged on the page's crew (CrewedJob.h), in slices of a few milliseconds, so that the worker's
// event loop hears its helpers and a stop request between them. Display changes are coalesced
// here and posted at most about 60 times a second, and once more when the run ends.

#include "CrewedJob.h"
#include "WorkerMessages.h"

#include "sim/base/Exception.h"
#include "sim/base/Random.h"
#include "sim/engine/Engine.h"
#include "sim/run/RunControl.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>

namespace web {
namespace {

using emscripten::val;

// The page's clock, in whole seconds, as it read when the run began: the worker is seeded as
// if it had read the page's clock itself.
std::int64_t g_pageSeconds = 0;
std::int64_t PageClock()
{
    return g_pageSeconds;
}

class PostedDisplay final : public sim::TraceSink {
public:
    PostedDisplay(val post, std::uint64_t run, std::int64_t progressBase)
        : post_(std::move(post)), progressBase_(progressBase)
    {
        pending_.run = run;
        latest_.run = run;
    }

    void SetMaximum(std::int32_t maximum) { pending_.progressMaximum = maximum; }

    bool Wanted() const { return emscripten_get_now() - lastPost_ >= sim::kDisplayPeriod; }
    void Show(std::int64_t step, const sim::BlockTrace& block) override { latest_.exchanges.Show(step, block); }

    // The engine's last exchanges are in; the record as they left it.
    void Shown(const sim::RunRecord& record)
    {
        latest_.progressPosition = progressBase_ + record.Nrec.load(std::memory_order_relaxed);
        pending_.MergeFrom(latest_);
        latest_.ClearChanges();
        counts_ = record.ReadCounts();
        if (Wanted())
            Post();
    }

    void Post()
    {
        post_(EncodeDisplay(pending_, counts_));
        pending_.ClearChanges();
        lastPost_ = emscripten_get_now();
    }

private:
    val post_;
    std::int64_t progressBase_;
    sim::DisplayState pending_; // merged since the last post
    sim::DisplayState latest_;  // of the current slice
    sim::RunResults counts_;
    double lastPost_ = -1e9;
};

// The worker's generator seeded as if it had read the page's clock, `seconds`, itself; the run's
// chunks from there.
sim::ChunkPlan SeededPlan(double seconds, std::int32_t k, std::int32_t p)
{
    g_pageSeconds = static_cast<std::int64_t>(seconds);
    sim::SetClock(&PageClock);
    sim::SeedRandom();
    sim::RunRecord record;
    record.k = k;
    record.p = p;
    return sim::EnginePlan(record, {});
}

class ExperimentWorker final : public CrewedJob {
public:
    // `post` receives the display messages; the run's identity and parameters come from the page,
    // `mail` from the worker's crew.
    ExperimentWorker(val post, double run, std::int32_t n, std::int32_t k, std::int32_t p, double seconds,
                     double progressBase, val mail)
        : CrewedJob(SeededPlan(seconds, k, p), std::move(mail)),
          run_(static_cast<std::uint64_t>(run)),
          display_(std::move(post), run_, static_cast<std::int64_t>(progressBase))
    {
        record_.N = n;
        record_.k = k;
        record_.p = p;
        display_.SetMaximum(std::max(n, 0));
    }

    void RequestStop() { record_.StopRequest.store(true); }

private:
    val Go() override
    {
        try {
            sim::EngineOptions options;
            options.wanted = [this] { return display_.Wanted(); };
            options.shown = [this](const sim::RunRecord& record) { display_.Shown(record); };
            const sim::EngineEnd end = sim::RunEngine(record_, display_, Verdicts(), options);
            if (end == sim::EngineEnd::Waiting)
                return val::null();
            display_.Post();
            return EncodeEnded({run_, end == sim::EngineEnd::Completed ? WorkerEnd::Completed : WorkerEnd::Stopped, {}});
        } catch (...) {
            return EncodeEnded({run_, WorkerEnd::Failed, sim::MessageOf(std::current_exception())});
        }
    }

    std::uint64_t run_;
    sim::RunRecord record_;
    PostedDisplay display_;
};

} // namespace
} // namespace web

EMSCRIPTEN_BINDINGS(rosoj_worker)
{
    emscripten::class_<web::ExperimentWorker, emscripten::base<web::CrewedJob>>("ExperimentWorker")
        .constructor<emscripten::val, double, std::int32_t, std::int32_t, std::int32_t, double, double,
                     emscripten::val>()
        .function("requestStop", &web::ExperimentWorker::RequestStop);
}
