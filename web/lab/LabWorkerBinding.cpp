// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's side of its Web Worker: a full run at the engine's speed, and a run's log made again
// from its seed for the export. Each is one call that returns when it is done; the worker hears
// nothing meanwhile, so the page stops it by ending the worker, and keeps what it last posted.

#include "LabMessages.h"

#include "lab/core/Export.h"
#include "lab/core/FullRun.h"

#include "sim/base/Exception.h"

#include <emscripten/bind.h>

#include <exception>

#include <string>

namespace web::lab {
namespace {

using emscripten::val;

// Enough of the newest transmissions for the diagram's stretch of a run stopped at any moment.
constexpr std::size_t kPostedMarks = 256;

// The job's result, or its failure.
template <class Job>
val Guarded(Job&& job)
{
    try {
        return job();
    } catch (...) {
        return EncodeFailure(sim::MessageOf(std::current_exception()));
    }
}

// Posts { progress: { tally, recent } } about 30 times a second, and returns the ended
// message with every kept transmission.
val FullRun(const val& setupMessage, const val& post)
{
    const ::lab::Setup setup = DecodeSetup(setupMessage);
    return EncodeEnded(
        ::lab::RunFull(setup, nullptr, [&post](const ::lab::Tally& tally, const ::lab::History& history) {
            val progress = val::object();
            progress.set("tally", EncodeTally(tally));
            progress.set("recent", EncodeMarks(history, kPostedMarks));
            val message = val::object();
            message.set("progress", progress);
            post(message);
        }));
}

// Posts { chunk } for each piece of the CSV, in order, and returns {}.
val Log(const val& setupMessage, double transmissions, const val& post)
{
    ::lab::WriteLog(DecodeSetup(setupMessage), static_cast<std::int64_t>(transmissions),
                    [&post](std::string_view text) {
                        val message = val::object();
                        message.set("chunk", std::string(text));
                        post(message);
                    });
    return val::object();
}

val RunFull(const val& setupMessage, const val& post)
{
    return Guarded([&] { return FullRun(setupMessage, post); });
}

val WriteLog(const val& setupMessage, double transmissions, const val& post)
{
    return Guarded([&] { return Log(setupMessage, transmissions, post); });
}

} // namespace
} // namespace web::lab

EMSCRIPTEN_BINDINGS(rosoj_lab_worker)
{
    emscripten::function("runFull", &web::lab::RunFull);
    emscripten::function("writeLog", &web::lab::WriteLog);
}
