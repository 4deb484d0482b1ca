// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabPage.h"

#include "LabMessages.h"

#include "sim/base/Exception.h"
#include "sim/base/Text.h"

#include <string>

namespace web::lab {
namespace {

using emscripten::val;

// The names the page's script knows the fields and states by.
const char* FieldName(::lab::Field field) noexcept
{
    switch (field) {
    case ::lab::Field::K:
        return "k";
    case ::lab::Field::Blocks:
        return "blocks";
    case ::lab::Field::P:
        return "p";
    case ::lab::Field::Delay:
        return "delay";
    case ::lab::Field::Seed:
        return "seed";
    }
    return "k";
}

} // namespace

const char* StateName(::lab::RunState state) noexcept
{
    switch (state) {
    case ::lab::RunState::Idle:
        return "idle";
    case ::lab::RunState::Running:
        return "running";
    case ::lab::RunState::Paused:
        return "paused";
    case ::lab::RunState::Full:
        return "full";
    case ::lab::RunState::Completed:
        return "completed";
    case ::lab::RunState::Stopped:
        return "stopped";
    }
    return "idle";
}

::lab::Inputs PageView::ReadInputs() const
{
    const val inputs = page_.Call<val>("readInputs");
    const auto text = [&inputs](const char* name) { return sim::FromUtf8(inputs[name].as<std::string>()); };
    ::lab::Inputs read;
    read.method = sim::MethodNamed(inputs["method"].as<std::string>()).value_or(sim::Method::Wait);
    read.mode = inputs["mode"].as<std::string>() == "demonstration" ? sim::Mode::Demonstration : sim::Mode::Experiment;
    read.k = text("k");
    read.blocks = text("blocks");
    read.p = text("p");
    read.delay = text("delay");
    read.seed = text("seed");
    return read;
}

void PageView::SetTicking(bool on, int milliseconds)
{
    page_.Call("setTicking", on, milliseconds);
}

void PageView::ShowState(::lab::RunState state)
{
    page_.Call("showState", std::string(StateName(state)));
}

void PageView::ShowSeed(std::int64_t seed)
{
    page_.Call("showSeed", std::to_string(seed));
}

void PageView::ShowInputError(const ::lab::InputError& error)
{
    // A catalogue text is worded on the page, in the language it shows; the simulator's own
    // message comes as the simulator's page shows it.
    val shown = val::object();
    shown.set("field", std::string(FieldName(error.field)));
    shown.set("key", error.key ? val(std::string(error.key)) : val::null());
    shown.set("argument", sim::ToUtf8(error.argument));
    shown.set("message", sim::ToUtf8(error.key ? std::u16string() : sim::WithFullStop(error.message)));
    page_.Call("showInputError", shown);
}

void PageView::ShowError(std::u16string_view message)
{
    page_.Call("showError", sim::ToUtf8(sim::WithFullStop(message)));
}

void PageView::RunChanged()
{
    page_.Call("runChanged");
}

void WorkerRunHost::Launch(const ::lab::Setup& setup, ::lab::FullRunCallbacks callbacks)
{
    callbacks_ = std::move(callbacks);
    ++run_;
    launched_ = true;
    counts_ = {};
    recent_ = val::array();
    page_.Call("launchFullRun", static_cast<double>(run_), EncodeSetup(setup));
}

::lab::Snapshot WorkerRunHost::Stop()
{
    if (launched_)
        page_.Call("terminateFullRun");
    launched_ = false;
    return {counts_, DecodeMarks(recent_), false};
}

void WorkerRunHost::Progress(double run, const val& progress)
{
    if (!Current(run))
        return;
    counts_ = DecodeCounts(progress["counts"]);
    recent_ = progress["recent"];
    callbacks_.progress(counts_);
}

void WorkerRunHost::Ended(double run, const val& end)
{
    if (!Current(run))
        return;
    launched_ = false;
    if (const auto failure = DecodeFailure(end))
        callbacks_.failed(*failure);
    else
        callbacks_.ended(DecodeEnded(end));
}

} // namespace web::lab
