// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's side of its Web Worker, for one job: a full run at the engine's speed, or a run's log
// made again from its seed for the export. Each judges its blocks on the page's crew
// (CrewedJob.h) and goes in slices of a few milliseconds, so that the worker hears its helpers
// between them; the page stops a job by ending the worker, and keeps what it last posted.

#include "CrewedJob.h"
#include "LabMessages.h"

#include "lab/core/Export.h"
#include "lab/core/FullRun.h"

#include "sim/base/Exception.h"
#include "sim/engine/MethodRun.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

namespace web::lab {
namespace {

using emscripten::val;

// Enough of the newest transmissions for the diagram's stretch of a run stopped at any moment.
constexpr std::size_t kPostedMarks = 256;

// A slice's result, or the job's failure.
template <class Slice>
val Guarded(Slice&& slice)
{
    try {
        return slice();
    } catch (...) {
        return EncodeFailure(sim::MessageOf(std::current_exception()));
    }
}

// Posts { progress: { tally, recent } } about 30 times a second, and ends with the ended message
// with every kept transmission.
class FullRunJob final : public CrewedJob {
public:
    FullRunJob(const val& setup, val post, val mail) : FullRunJob(DecodeSetup(setup), std::move(post), std::move(mail))
    {
    }

private:
    FullRunJob(const ::lab::Setup& setup, val post, val mail)
        : CrewedJob(sim::BlocksPlan(setup.run), std::move(mail)),
          post_(std::move(post)),
          run_(setup, Verdicts(), [this](const ::lab::Tally& tally, const ::lab::History& history) {
              Progress(tally, history);
          }, {.threads = 1})
    {
    }

    void Progress(const ::lab::Tally& tally, const ::lab::History& history)
    {
        val progress = val::object();
        progress.set("tally", EncodeTally(tally));
        progress.set("recent", EncodeMarks(history, kPostedMarks));
        val message = val::object();
        message.set("progress", progress);
        post_(message);
    }

    val Go() override
    {
        return Guarded([this] {
            const std::optional<::lab::Snapshot> end = run_.Advance(nullptr);
            return end ? EncodeEnded(*end) : val::null();
        });
    }

    val post_;
    ::lab::FullRun run_;
};

// Posts { chunk } for each piece of the CSV, in order, as its bytes in a Uint8Array of their own,
// which the worker hands on to the download without a copy; and ends with {}.
class LogJob final : public CrewedJob {
public:
    LogJob(const val& setup, double transmissions, val post, val mail)
        : LogJob(DecodeSetup(setup), transmissions, std::move(post), std::move(mail))
    {
    }

private:
    LogJob(const ::lab::Setup& setup, double transmissions, val post, val mail)
        : CrewedJob(sim::BlocksPlan(setup.run), std::move(mail)),
          post_(std::move(post)),
          writer_(setup, static_cast<std::int64_t>(transmissions), [this](std::string_view text) { Write(text); },
                  Verdicts(), 1)
    {
    }

    void Write(std::string_view text)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        val message = val::object();
        message.set("chunk", val(emscripten::typed_memory_view(text.size(), bytes)).call<val>("slice"));
        post_(message);
    }

    val Go() override
    {
        return Guarded([this] { return writer_.Advance(nullptr).has_value() ? val::object() : val::null(); });
    }

    val post_;
    ::lab::LogWriter writer_;
};

} // namespace
} // namespace web::lab

EMSCRIPTEN_BINDINGS(rosoj_lab_worker)
{
    emscripten::class_<web::lab::FullRunJob, emscripten::base<web::CrewedJob>>("FullRunJob")
        .constructor<const emscripten::val&, emscripten::val, emscripten::val>();
    emscripten::class_<web::lab::LogJob, emscripten::base<web::CrewedJob>>("LogJob")
        .constructor<const emscripten::val&, double, emscripten::val, emscripten::val>();
}
