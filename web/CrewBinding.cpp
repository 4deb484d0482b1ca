// SPDX-License-Identifier: GPL-3.0-or-later
// Both sides of the page's crew in a worker's module: a job's crew in the worker that runs the
// job (CrewedJob), and a helper's judging of the shares it is dealt, from a plan made of the
// same inputs as the job's, so that its verdicts are the job's own.

#include "CrewedJob.h"

#include <emscripten/bind.h>

#include <utility>

namespace web {
namespace {

using emscripten::val;

val EncodePlan(const sim::PlanInputs& inputs)
{
    val plan = val::object();
    plan.set("mode", static_cast<int>(inputs.mode));
    plan.set("k", inputs.k);
    plan.set("p", inputs.p);
    plan.set("high", static_cast<std::uint32_t>(inputs.start >> 32));
    plan.set("low", static_cast<std::uint32_t>(inputs.start));
    return plan;
}

sim::PlanInputs DecodePlan(const val& plan)
{
    return {static_cast<sim::Mode>(plan["mode"].as<int>()), plan["k"].as<std::int32_t>(), plan["p"].as<std::int32_t>(),
            std::uint64_t{plan["high"].as<std::uint32_t>()} << 32 | plan["low"].as<std::uint32_t>()};
}

// The module's memory as 32-bit words, seen from the script; made anew for every copy, as the
// memory may have grown.
val HalvesOf(std::vector<std::uint64_t>& words)
{
    return val(emscripten::typed_memory_view(words.size() * 2, reinterpret_cast<std::uint32_t*>(words.data())));
}

// The verdicts of chunks first .. first + count - 1 of `plan`, in a buffer of their own that the
// helper hands over to its worker.
val JudgeShare(const val& plan, double first, double count)
{
    const sim::ChunkPlan chunks(DecodePlan(plan));
    std::vector<std::uint64_t> words(static_cast<std::size_t>(count) * chunks.Words());
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        chunks.Judge(static_cast<std::int64_t>(first) + static_cast<std::int64_t>(i), words.data() + i * chunks.Words());
    return val::global("Uint32Array").new_(HalvesOf(words));
}

} // namespace

CrewedJob::CrewedJob(const sim::ChunkPlan& plan, val mail)
    : mail_(std::move(mail)),
      plan_(EncodePlan(plan.Inputs())),
      crew_(plan, mail_["helpers"].as<int>(), *this)
{
}

val CrewedJob::Advance()
{
    crew_.Begin(kSlice);
    return Go();
}

double CrewedJob::Wait() const
{
    return std::chrono::duration<double, std::milli>(crew_.Wait()).count();
}

void CrewedJob::Joined(int helper)
{
    crew_.Joined(helper);
}

void CrewedJob::Lost(int helper)
{
    crew_.Lost(helper);
}

void CrewedJob::Judged(int helper, double first, double count, const val& words)
{
    received_.resize(static_cast<std::size_t>(count) * crew_.Plan().Words());
    if (words["length"].as<std::size_t>() != received_.size() * 2) {
        crew_.Lost(helper); // not verdicts of this plan: the helper has failed
        return;
    }
    HalvesOf(received_).call<void>("set", words);
    crew_.Judged(helper, static_cast<std::int64_t>(first), static_cast<std::int64_t>(count), received_.data());
}

void CrewedJob::Deal(int helper, std::int64_t first, std::int64_t count)
{
    mail_.call<void>("deal", helper, plan_, static_cast<double>(first), static_cast<double>(count));
}

} // namespace web

EMSCRIPTEN_BINDINGS(rosoj_crew)
{
    emscripten::class_<web::CrewedJob>("CrewedJob")
        .function("advance", &web::CrewedJob::Advance)
        .function("wait", &web::CrewedJob::Wait)
        .function("joined", &web::CrewedJob::Joined)
        .function("lost", &web::CrewedJob::Lost)
        .function("judged", &web::CrewedJob::Judged);
    emscripten::function("judgeShare", &web::JudgeShare);
}
