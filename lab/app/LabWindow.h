// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's window, side by side: the inputs (the protocol's mechanics among them), under them
// the run's controls and the theory of the inputs (the preview); the run's own figures, or the
// three methods' side by side; and the work: the ladder diagram (or three, one a method, side by
// side) with its legend, the stations' state and the diagram's text twin (the table), and under
// them the chart and the journal of runs. Across the top, the faults a lecturer chooses for the
// next step and the list of those chosen.
// File (exports, scenarios, the journal, exit), Scenarios (the lessons that ship with the lab),
// Language and Theory in the menu bar. It opens at 1280 × 720, or the screen's size where that
// is smaller, where every figure is in view; the inputs scroll where the window is too low.
//
// The window is the lab's view (lab::LabView): its controls forward to lab::LabControl, which
// decides everything and tells the window what to show. A full run goes on a worker thread
// (lab::FullRunThread) whose progress reaches the window through queued calls. The window repaints
// at most about 30 times a second however often the run changes: the first change shows at
// once, later ones within the same 33 ms together at its end. The journal is kept in the
// user's data folder after every change and read back when the window opens.
#include "lab/app/Language.h"

#include "lab/core/LabControl.h"
#include "lab/core/FullRunThread.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <atomic>
#include <memory>
#include <string_view>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTableView;
class QToolBar;

namespace labui {

class ChartView;
class DiagramLegend;
class DiagramView;
class FiguresPanel;
class HelpView;
class InputsPanel;
class JournalModel;
class StationsPanel;
class TransmissionModel;

class LabWindow final : public QMainWindow, private lab::LabView {
public:
    explicit LabWindow(Translation& translation);
    ~LabWindow() override;

    void setLanguage(Language language);
    // The exports and the scenarios' files without their file dialogs: the File menu's actions
    // after the dialog.
    void exportLogTo(const QString& path);
    void exportChartTo(const QString& path);
    void exportJournalTo(const QString& path);
    void saveScenarioTo(const QString& path);
    void openScenarioFrom(const QString& path);
    const lab::LabControl& control() const { return *control_; }
    // Where the journal is kept between sessions.
    static QString journalPath();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // lab::LabView
    lab::Inputs ReadInputs() const override;
    void ShowInputs(const lab::Inputs& inputs) override;
    void SetTicking(bool on, int milliseconds) override;
    void ShowState(lab::RunState state) override;
    void ShowSeed(std::int64_t seed) override;
    void ShowInputError(const lab::InputError& error) override;
    void ShowMessage(const lab::Message& message) override;
    void ShowError(std::u16string_view message) override;
    void RunChanged() override;
    void JournalChanged() override;

    QWidget* buildControls();
    void buildFaults();
    QWidget* buildDiagrams();
    QWidget* buildLayout();
    void buildMenus();
    void connectControls();
    void orderTabs();
    void refresh();
    void showPanels();
    void showViews();
    void showFaults();
    void retranslate();
    void showRunState();
    void showPace();
    void showTheory();
    void copyJournal();
    void showJournal();
    void keepJournal();
    void restoreJournal();
    // A file of the run shown, the transmissions or the scenario, written by `write`.
    void chooseRunFile(const QString& title, const QString& suffix, void (LabWindow::*write)(const QString&));
    void chooseChartFile(bool svg);
    void chooseJournalFile();
    void chooseScenarioToOpen();
    // While the export that `stop` stops runs, everything but Exit waits; nullptr when it has returned.
    void holdForExport(std::atomic<bool>* stop);
    void openShippedScenario(std::string_view name);
    void post(std::function<void()> task);

    Translation& translation_;
    InputsPanel* inputs_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* step_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* full_ = nullptr;
    QLabel* paceLabel_ = nullptr;
    QSlider* pace_ = nullptr;
    QLabel* state_ = nullptr;
    QAction* corruptNext_ = nullptr;
    QAction* loseNext_ = nullptr;
    QAction* clearFaults_ = nullptr;
    QToolBar* faultsBar_ = nullptr;
    QLabel* faults_ = nullptr;
    FiguresPanel* preview_ = nullptr;
    FiguresPanel* run_ = nullptr;
    QWidget* single_ = nullptr; // the run shown's diagram with its caption
    DiagramView* diagram_ = nullptr;
    QLabel* diagramLabel_ = nullptr;
    QWidget* lanes_ = nullptr; // the three lanes' diagrams, each with its caption
    std::array<DiagramView*, lab::kLanes> laneDiagrams_{};
    std::array<QLabel*, lab::kLanes> laneLabels_{};
    DiagramLegend* legend_ = nullptr;
    QWidget* beside_ = nullptr; // the stations over the table, beside the run shown's diagram
    QLabel* stationsLabel_ = nullptr;
    StationsPanel* stations_ = nullptr;
    ChartView* chart_ = nullptr;
    QLabel* tableLabel_ = nullptr;
    QTableView* table_ = nullptr;
    TransmissionModel* model_ = nullptr;
    QLabel* journalLabel_ = nullptr;
    QTableView* journal_ = nullptr;
    JournalModel* journalModel_ = nullptr;
    HelpView* help_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* scenariosMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QAction* exportLog_ = nullptr;
    QAction* exportPng_ = nullptr;
    QAction* exportSvg_ = nullptr;
    QAction* saveScenario_ = nullptr;
    QAction* openScenario_ = nullptr;
    std::vector<QAction*> shippedScenarios_; // in the order of lab::ShippedScenarios
    QAction* exportJournal_ = nullptr;
    QAction* copyJournal_ = nullptr;
    QAction* clearJournal_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* russian_ = nullptr;
    QAction* english_ = nullptr;
    QAction* theory_ = nullptr;
    QActionGroup* languages_ = nullptr;
    QActionGroup* heldInExport_ = nullptr; // the menus' actions but Exit and the languages
    QTimer tick_;
    QTimer repaint_;       // the 33 ms after a refresh, in which changes wait
    bool pending_ = false; // a change came in that time
    lab::RunState shownState_ = lab::RunState::Idle;
    std::atomic<bool>* exportStop_ = nullptr; // the running export's, which closing the window sets
    bool closeAfterExport_ = false;
    lab::FullRunThread host_;
    std::unique_ptr<lab::LabControl> control_; // after host_: it stops the host's run first
};

} // namespace labui
