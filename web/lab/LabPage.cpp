// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabPage.h"

#include "LabMessages.h"

#include "sim/base/Exception.h"
#include "sim/base/Text.h"

#include <string>
#include <utility>

namespace web::lab {
namespace {

using emscripten::val;

// The inputs typed or chosen as texts, by the names of the page's fields: an empty one is the
// setting's default (the list of pa has one, «нет», whose value is empty).
using Inputs = ::lab::Inputs;
// Both ReadInputs and ShowInputs walk this one table, so the nine typed fields always travel under
// the same names in both directions; a new typed field needs just one pair here.
constexpr std::pair<const char*, std::u16string Inputs::*> kTypedInputs[] = {
    {"k", &Inputs::k},           {"blocks", &Inputs::blocks},   {"p", &Inputs::p},
    {"delay", &Inputs::delay},   {"seed", &Inputs::seed},       {"window", &Inputs::window},
    {"modulo", &Inputs::modulo}, {"answerP", &Inputs::answerP}, {"timer", &Inputs::timer},
};

// The names the page's script knows the fields and states by.
const char* FieldName(::lab::Field field) noexcept
{
    // These names match the ones in kTypedInputs, so the page can find the field that the error
    // belongs to.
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
    case ::lab::Field::Window:
        return "window";
    case ::lab::Field::Modulo:
        return "modulo";
    case ::lab::Field::AnswerP:
        return "answerP";
    case ::lab::Field::Timer:
        return "timer";
    }
    // Reached only for a value outside the enumerators; it falls back to the first field.
    return "k";
}

} // namespace

// The key is copied as it stands, and the arguments are turned into UTF-8 texts in their original
// order, for the page to put in place.
val EncodeMessage(const ::lab::Message& message)
{
    val arguments = val::array();
    for (const std::u16string& argument : message.arguments)
        arguments.call<void>("push", sim::ToUtf8(argument));
    val encoded = val::object();
    encoded.set("key", std::string(message.key));
    encoded.set("arguments", arguments);
    return encoded;
}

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
    // Reached only for a value outside the enumerators.
    return "idle";
}

::lab::Inputs PageView::ReadInputs() const
{
    const val inputs = page_.Call<val>("readInputs");
    ::lab::Inputs read;
    // A method name the page sends that sim does not know reads as Wait rather than failing.
    read.method = sim::MethodNamed(inputs["method"].as<std::string>()).value_or(sim::Method::Wait);
    // Any mode other than "demonstration", including an empty one, reads as Experiment.
    read.mode = inputs["mode"].as<std::string>() == "demonstration" ? sim::Mode::Demonstration : sim::Mode::Experiment;
    for (const auto& [name, field] : kTypedInputs)
        read.*field = sim::FromUtf8(inputs[name].as<std::string>());
    return read;
}

void PageView::ShowInputs(const ::lab::Inputs& inputs)
{
    val shown = val::object();
    shown.set("method", std::string(sim::MethodName(inputs.method)));
    shown.set("mode", std::string(inputs.mode == sim::Mode::Demonstration ? "demonstration" : "experiment"));
    for (const auto& [name, field] : kTypedInputs)
        shown.set(name, sim::ToUtf8(inputs.*field));
    page_.Call("showInputs", shown);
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
    // The seed goes as a decimal text, so a 64-bit value beyond 2^53 reaches the script exactly.
    page_.Call("showSeed", std::to_string(seed));
}

void PageView::ShowInputError(const ::lab::InputError& error)
{
    // Worded on the page, in the language it shows: %1 the text as typed, %2 the field's caption.
    val shown = val::object();
    shown.set("field", std::string(FieldName(error.field)));
    shown.set("key", std::string(error.key));
    shown.set("argument", sim::ToUtf8(error.argument));
    shown.set("caption", std::string(::lab::FieldKey(error.field)));
    page_.Call("showInputError", shown);
}

void PageView::ShowMessage(const ::lab::Message& message)
{
    page_.Call("showMessage", EncodeMessage(message));
}

void PageView::ShowError(std::u16string_view message)
{
    page_.Call("showError", sim::ToUtf8(sim::WithFullStop(message)));
}

void PageView::RunChanged()
{
    page_.Call("runChanged");
}

void PageView::JournalChanged()
{
    page_.Call("journalChanged");
}

void WorkerRunHost::Launch(const ::lab::Setup& setup, ::lab::FullRunCallbacks callbacks)
{
    callbacks_ = std::move(callbacks);
    // Each launch gets a new number, and the worker's messages carry it back; Current then drops
    // late messages from an earlier worker that Stop already ended.
    ++run_;
    launched_ = true;
    // Both are cleared so that a Stop before the first progress message returns an empty tally and
    // no marks, not the previous run's.
    tally_ = {};
    recent_ = val::array();
    page_.Call("launchFullRun", static_cast<double>(run_), EncodeSetup(setup));
}

::lab::Snapshot WorkerRunHost::Stop()
{
    // The worker is ended only while a run is under way; a second Stop, or a Stop after Ended,
    // terminates nothing and returns the last state again.
    if (launched_)
        page_.Call("terminateFullRun");
    launched_ = false;
    return {tally_, DecodeMarks(recent_), sim::RunEnd::Stopped};
}

void WorkerRunHost::Progress(double run, const val& progress)
{
    // Messages from a stale run, or from any run after Stop or Ended, are ignored.
    if (!Current(run))
        return;
    tally_ = DecodeTally(progress["tally"]);
    // Kept as the script's array; it is decoded only in Stop, the one place that needs it.
    recent_ = progress["recent"];
    callbacks_.progress(tally_);
}

void WorkerRunHost::Ended(double run, const val& end)
{
    if (!Current(run))
        return;
    // This is cleared before the callbacks run, so a Stop they trigger does not terminate a
    // finished worker, and a repeated end message is ignored.
    launched_ = false;
    if (const auto failure = DecodeFailure(end))
        callbacks_.failed(*failure);
    else
        callbacks_.ended(DecodeEnded(end));
}

} // namespace web::lab
