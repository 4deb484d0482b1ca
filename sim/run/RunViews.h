// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window as run control drives it, in four interfaces by what each serves: the controls'
// states (every control run control reads or sets, the largest of the four), the trace, the
// report and the hand-over to the UI thread. A view implements only the ones it shows; RunViews
// gathers the four that one run control drives, which the desktop window and the page each
// implement as one object.

#include "sim/base/Convert.h"
#include "sim/method/Trace.h"
#include "sim/run/Report.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sim {

// The inputs, the mode choice, the timer, Pause, Stop and the progress bar.
class RunControls {
public:
    virtual std::u16string InputText(Input input) const = 0;
    virtual bool DemonstrationSelected() const = 0;

    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual void SetTimerInterval(int milliseconds) = 0;
    virtual void SetPauseEnabled(bool enabled) = 0;
    virtual std::u16string PauseCaption() const = 0;
    virtual void SetPauseCaption(std::u16string_view caption) = 0;
    virtual void SetStopEnabled(bool enabled) = 0;

    virtual std::int64_t ProgressPosition() const = 0;
    virtual void SetProgressMaximum(std::int32_t maximum) = 0;
    virtual void SetProgressPosition(std::int64_t position) = 0;

protected:
    ~RunControls() = default;
};

// Column 1 of the station grids (see Trace.h).
class TraceView {
public:
    virtual void SetTraceCell(Station station, int row, std::u16string_view text) = 0;
    // The most characters of a text that a cell can show; a view that shows texts whole
    // elsewhere (the desktop's tooltips) keeps them whole.
    virtual std::size_t ShownLength() const { return kWholeText; }

protected:
    ~TraceView() = default;
};

// A run's end and a failure, as the user is told of them.
class ReportView {
public:
    // Writes the texts into the results dialog and the status bar, shows the dialog modally
    // and returns when the user has closed it.
    virtual void Report(const ReportTexts& texts) = 0;
    virtual void ShowError(std::u16string_view message) = 0;

protected:
    ~ReportView() = default;
};

class UiThread {
public:
    // From any thread: run `task` later on the UI thread; tasks run in the order posted.
    virtual void PostToUi(std::function<void()> task) = 0;
    // On the UI thread: run `task` on the UI thread after about `milliseconds`.
    virtual void PostToUiAfter(int milliseconds, std::function<void()> task) = 0;

protected:
    ~UiThread() = default;
};

struct RunViews {
    RunControls& controls;
    TraceView& trace;
    ReportView& report;
    UiThread& ui;
};

} // namespace sim
