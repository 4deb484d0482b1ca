// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's page as its run control sees it. Every call goes to the page's script (the object
// given at construction, see lab.js), which owns the controls, the timer, the error box and the
// Web Worker where full runs go. Texts cross as UTF-8.
#include "PageCalls.h"

#include "lab/core/LabControl.h"
#include "sim/base/Exception.h"

#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace web::lab {

// The page object's methods that the core calls (PageCalls.h); lab.js checks its object against
// them at start-up.
inline constexpr std::array<std::string_view, 12> kLabCalls = {
    // ::lab::LabView
    "readInputs", "showInputs", "setTicking", "showState", "showSeed", "showInputError", "showMessage", "showError", "runChanged",
    "journalChanged",
    // WorkerRunHost
    "launchFullRun", "terminateFullRun"};

using LabObject = PageObject<kLabCalls>;

class PageView final : public ::lab::LabView {
public:
    explicit PageView(emscripten::val page) : page_(std::move(page)) {}

    ::lab::Inputs ReadInputs() const override;
    void ShowInputs(const ::lab::Inputs& inputs) override;
    void SetTicking(bool on, int milliseconds) override;
    void ShowState(::lab::RunState state) override;
    void ShowSeed(std::int64_t seed) override;
    void ShowInputError(const ::lab::InputError& error) override;
    void ShowMessage(const ::lab::Message& message) override;
    void ShowError(std::u16string_view message) override;
    void RunChanged() override;
    void JournalChanged() override;

private:
    LabObject page_;
};

// Full runs in a Web Worker, one worker a run. The worker cannot hear a stop while it runs, so
// Stop ends it and the run ends as the worker's last progress message left it.
class WorkerRunHost final : public ::lab::FullRunHost {
public:
    explicit WorkerRunHost(emscripten::val page) : page_(std::move(page)) {}

    void Launch(const ::lab::Setup& setup, ::lab::FullRunCallbacks callbacks) override;
    ::lab::Snapshot Stop() override;

    // The worker's messages, for the run of the given number.
    void Progress(double run, const emscripten::val& progress);
    void Ended(double run, const emscripten::val& end);

private:
    bool Current(double run) const noexcept { return launched_ && run == static_cast<double>(run_); }

    LabObject page_;
    ::lab::FullRunCallbacks callbacks_;
    std::uint64_t run_ = 0;
    bool launched_ = false;
    ::lab::Tally tally_;                                // of the last progress message
    emscripten::val recent_ = emscripten::val::array(); // its marks, decoded only if a stop needs them
};

// A text of the catalogue with its arguments, as the page words it: { key, arguments }.
emscripten::val EncodeMessage(const ::lab::Message& message);

// "idle", "running", "paused", "full", "completed" or "stopped": the page's names of the states.
const char* StateName(::lab::RunState state) noexcept;

// What the page's handlers call, and what its painting reads.
class LabPage {
public:
    explicit LabPage(emscripten::val page) : view_(page), host_(page), control_(view_, host_) {}

    ::lab::LabControl& Control() noexcept { return control_; }
    WorkerRunHost& Host() noexcept { return host_; }
    // Runs a handler's work; a failure that leaves it goes to the error box.
    template <class Work>
    void Guard(Work&& work)
    {
        sim::Guard(work, [this](std::u16string_view message) { view_.ShowError(message); });
    }

private:
    PageView view_;
    WorkerRunHost host_;
    ::lab::LabControl control_;
};

} // namespace web::lab
