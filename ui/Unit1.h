// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TROSOJForm: the main window of the "РОС-ОЖ" simulator. Its layout is Unit1.ui; this class
// fills it, binds its events to the handlers below and lends it to the run control.
//
//   top left       kEdit (k), NEdit (N) and pComboBox (p), each under its label;
//                  TrackBar, the demonstration's pace, under Label8
//   middle left    RadioGroup1's frame with DemoRB and ExpRB laid over it: the mode
//   top right      PGrid, the correspondence table of p and bit error probabilities
//   middle         SenderGrid (Station A) and RecieverGrid (Station B): the trace of the last
//                  four exchanges, role labels in column 0
//   bottom         Start, Pause, Stop, ProgressBar1 (an experiment's delivered blocks) and
//                  StatusBar1, whose first two panels keep the last report's counts
//   menu           File > Exit
//   not visible    Timer, which paces a demonstration and finishes an experiment
//
// Run control (Start, the tick, Pause, the slider, the Stop action, the experiment worker) is
// sim::RunControl's; the handlers forward to it, and it drives the window through the four
// interfaces of sim::RunViews. Every handler that can fail runs inside gui::guard, so a failure
// shows the error box and the window carries on. Enter clicks Start unless a push button has the focus; Esc clicks Stop
// while Stop is enabled. The size is fixed: 549 x 615 pixels of client area under the menu bar.

#include "ui/GridDelegate.h"

#include "sim/run/RunControl.h"

#include <QMainWindow>

#include <memory>

class QChar;
class QTableWidget;

namespace Ui {
class TROSOJForm;
}

namespace gui {
class PacedTimer;
}

class TROSOJForm : public QMainWindow,
                   private sim::RunControls,
                   private sim::TraceView,
                   private sim::ReportView,
                   private sim::UiThread {
    Q_OBJECT

public:
    explicit TROSOJForm(QWidget* parent = nullptr);
    ~TROSOJForm() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Handlers, bound in the constructor.
    void FormCreate();
    void PGridDrawCell(gui::CellCanvas& Sender, int ACol, int ARow, const QRect& Rect, QStyle::State State);
    void SenderGridDrawCell(gui::CellCanvas& Sender, int ACol, int ARow, const QRect& Rect, QStyle::State State);
    void RecieverGridDrawCell(gui::CellCanvas& Sender, int ACol, int ARow, const QRect& Rect, QStyle::State State);
    void StartClick();
    void TimerTimer();
    void pComboBoxKeyPress(QChar& Key);
    void PauseClick();
    void StopClick();
    void TrackBarChange();
    void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);
    void Exit1Click();

    void prepareStationGrid(QTableWidget& grid, sim::Station station);
    QTableWidget& stationGrid(sim::Station station) const;

    // sim::RunControls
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
    // sim::TraceView
    void SetTraceCell(sim::Station station, int row, std::u16string_view text) override;
    // sim::ReportView
    void Report(const sim::ReportTexts& texts) override;
    void ShowError(std::u16string_view message) override;
    // sim::UiThread
    void PostToUi(std::function<void()> task) override;
    void PostToUiAfter(int milliseconds, std::function<void()> task) override;

    std::unique_ptr<Ui::TROSOJForm> ui;
    gui::PacedTimer* Timer;
    // Last, so that it goes first: a running worker is stopped and joined while the window is whole.
    sim::RunControl run_;
};

extern TROSOJForm* ROSOJForm;
