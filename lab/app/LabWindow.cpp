// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/LabWindow.h"

#include "lab/app/ChartView.h"
#include "lab/app/DiagramView.h"
#include "lab/app/Exports.h"
#include "lab/app/FiguresPanel.h"
#include "lab/app/HelpView.h"
#include "lab/app/InputsPanel.h"
#include "lab/app/JournalModel.h"
#include "lab/app/LabText.h"
#include "lab/app/StationsPanel.h"
#include "lab/app/TransmissionModel.h"

#include "lab/core/Scenarios.h"

#include "gui/ErrorBox.h"
#include "gui/QtText.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

// At least 33 ms pass between refreshes of a going run, so it is drawn about 30 times a second at
// most.
constexpr int kRepaintMilliseconds = 33;
// The size a lab's projector or laptop shows whole; the window opens at it, or at the screen's
// size where that is smaller.
constexpr QSize kDefaultSize(1280, 720);

// A labelled part of the window: its caption above it.
QWidget* captioned(QLabel* caption, QWidget* part, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    // The buddy lets the caption's mnemonic move focus to the part it names.
    caption->setBuddy(part);
    caption->setWordWrap(true); // a narrow part's caption takes two lines rather than its width
    layout->addWidget(caption);
    // The part takes all the height the caption does not need.
    layout->addWidget(part, 1);
    return box;
}

// A column of panels, as wide as its widest line needs, that scrolls down where the window is
// too low. It is no stop of the keyboard's: the fields in it are, and it scrolls to each.
class Column final : public QScrollArea {
public:
    Column(const QString& name, const std::vector<QWidget*>& parts, QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(name);
        auto* content = new QWidget(this);
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(4, 4, 4, 4);
        for (QWidget* part : parts)
            layout->addWidget(part);
        // The stretch under the parts keeps them at the top when the column is taller than they
        // are.
        layout->addStretch(1);
        setWidget(content);
        // A resizable widget follows the viewport's width. The horizontal bar is off, since the
        // width hint below already covers the content.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
    }

    // Wide enough for the content's minimum width plus a vertical scroll bar, so the content never
    // needs scrolling sideways. The height is the scroll area's own small minimum, so the column
    // may be lower than its content and scroll.
    QSize minimumSizeHint() const override
    {
        return {widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width(),
                QScrollArea::minimumSizeHint().height()};
    }
    // It prefers the content's full height, so a splitter with room shows the column without
    // scrolling.
    QSize sizeHint() const override { return {minimumSizeHint().width(), widget()->sizeHint().height()}; }
};

// Parts one under another, each with its share of the height that is left.
QWidget* stacked(const std::vector<std::pair<QWidget*, int>>& parts, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const auto& [part, stretch] : parts)
        layout->addWidget(part, stretch);
    return box;
}

// Builds a read-only table with no row numbers, whose last column fills the width left.
QTableView* tableOf(QAbstractItemModel* model, const QString& name, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setObjectName(name);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QString laneName(std::size_t lane)
{
    // The lane index picks the method from sim::kMethods. Its name builds the lane diagram's
    // object name and the figure columns' suffix.
    return QLatin1StringView(sim::MethodName(sim::kMethods[lane]));
}

} // namespace

LabWindow::LabWindow(Translation& translation)
    : translation_(translation), host_([this](std::function<void()> task) { post(std::move(task)); })
{
    setObjectName(u"LabWindow"_s);
    inputs_ = new InputsPanel(this);
    // The inputs panel exists before the control, because the control's constructor can call back
    // into this view. During that call control_ is still null, and RunChanged checks for it.
    control_ = std::make_unique<lab::LabControl>(static_cast<lab::LabView&>(*this), host_);
    preview_ = new FiguresPanel(lab::Text("preview"), this);
    preview_->setObjectName(u"preview"_s);
    run_ = new FiguresPanel(lab::Text("figures"), this);
    run_->setObjectName(u"figures"_s);
    // The remark label that setRemark fills while the shown figures are not the current run's.
    run_->remark()->setObjectName(u"stale"_s);
    chart_ = new ChartView(*control_, this);
    chart_->setObjectName(u"chart"_s);
    model_ = new TransmissionModel(this);
    table_ = tableOf(model_, u"transmissions"_s, this);
    // Fixed sizes: sizing 4096 rows to their contents on every refresh would cost more than
    // the rest of the window's repaint.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // A column is as wide as eight zeros in the table's font.
    table_->horizontalHeader()->setDefaultSectionSize(table_->fontMetrics().horizontalAdvance(u"00000000"_s));
    journalModel_ = new JournalModel(*control_, this);
    journal_ = tableOf(journalModel_, u"journal"_s, this);
    stations_ = new StationsPanel(this);
    stations_->setObjectName(u"stations"_s);
    help_ = new HelpView(this);

    // The menus come first, since the journal's context menu and its Ctrl+C below use their
    // actions.
    buildMenus();
    // The File menu's journal actions are also the journal's own menu, and Ctrl+C in it copies it whole.
    journal_->setContextMenuPolicy(Qt::ActionsContextMenu);
    journal_->addActions({exportJournal_, copyJournal_, clearJournal_});
    auto* copy = new QShortcut(QKeySequence::Copy, journal_);
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, copyJournal_, &QAction::trigger);
    // buildFaults, buildLayout and its buildControls create the actions and buttons that
    // connectControls, ShowState and orderTabs use, so they must run first.
    buildFaults();
    setCentralWidget(buildLayout());
    connectControls();
    repaint_.setSingleShot(true);
    repaint_.setInterval(kRepaintMilliseconds);
    // setLanguage retranslates the whole window and shows the panels, so every widget must already
    // exist.
    setLanguage(translation_.current());
    showJournal();
    restoreJournal();
    // ShowState sets each button, action and input from the control's current controls.
    ShowState(lab::RunState::Idle);
    // Runs once the panels hold their first fields. showPanels calls it again when those fields
    // change.
    orderTabs();
    // boundedTo takes the smaller value in each dimension: an available 1366×728 gives 1280×720,
    // and 1024×700 stays 1024×700.
    resize(kDefaultSize.boundedTo(screen()->availableSize()));
}

LabWindow::~LabWindow() = default;

QWidget* LabWindow::buildLayout()
{
    // The inputs scroll where the window is too low; the controls and the preview stay in view.
    QWidget* setup =
        stacked({{new Column(u"setupColumn"_s, {inputs_}, this), 1}, {buildControls(), 0}, {preview_, 0}}, this);
    auto* run = new Column(u"runColumn"_s, {run_}, this);
    stationsLabel_ = new QLabel(this);
    // The stations scroll only down and are not a keyboard stop.
    auto* stations = new QScrollArea(this);
    stations->setWidget(stations_);
    stations->setWidgetResizable(true);
    stations->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stations->setFocusPolicy(Qt::NoFocus);
    QWidget* stationsBox = captioned(stationsLabel_, stations, this);
    tableLabel_ = new QLabel(this);
    QWidget* tableBox = captioned(tableLabel_, table_, this);
    journalLabel_ = new QLabel(this);
    // Each part gets its stretch factor, and none can be collapsed, so dragging a handle never
    // hides a part.
    const auto split = [this](Qt::Orientation orientation, const std::vector<std::pair<QWidget*, int>>& parts) {
        auto* splitter = new QSplitter(orientation, this);
        for (const auto& [part, stretch] : parts) {
            splitter->addWidget(part);
            splitter->setStretchFactor(splitter->count() - 1, stretch);
            splitter->setCollapsible(splitter->count() - 1, false);
        }
        return splitter;
    };
    // The diagram beside the stations over its text twin, the chart beside the journal; the
    // columns keep their width and the diagram takes most of what is left.
    beside_ = split(Qt::Vertical, {{stationsBox, 3}, {tableBox, 2}});
    QSplitter* views = split(Qt::Horizontal, {{buildDiagrams(), 3}, {beside_, 2}});
    QSplitter* results = split(Qt::Horizontal, {{chart_, 1}, {captioned(journalLabel_, journal_, this), 1}});
    // The setup and run columns have stretch 0 and keep their width. The views and results take
    // what is left.
    return split(Qt::Horizontal, {{setup, 0}, {run, 0}, {split(Qt::Vertical, {{views, 3}, {results, 2}}), 1}});
}

QWidget* LabWindow::buildDiagrams()
{
    // std::nullopt makes this the single run's diagram. Each lane diagram below gets its lane
    // index instead.
    diagram_ = new DiagramView(*control_, std::nullopt, this);
    diagram_->setObjectName(u"diagram"_s);
    diagramLabel_ = new QLabel(this);
    single_ = captioned(diagramLabel_, diagram_, this);
    lanes_ = new QWidget(this);
    // The captions in a row of their own, so that the three diagrams start at one height and a
    // moment lies at one height in each.
    auto* grid = new QGridLayout(lanes_);
    grid->setContentsMargins(2, 2, 2, 2);
    // One grid column for each lane: its caption in row 0, its diagram in row 1.
    for (std::size_t lane = 0; lane < lab::kLanes; ++lane) {
        laneDiagrams_[lane] = new DiagramView(*control_, lane, this);
        laneDiagrams_[lane]->setObjectName(u"diagram_"_s + laneName(lane));
        laneLabels_[lane] = new QLabel(this);
        laneLabels_[lane]->setWordWrap(true);
        laneLabels_[lane]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        laneLabels_[lane]->setBuddy(laneDiagrams_[lane]);
        const auto column = static_cast<int>(lane);
        grid->addWidget(laneLabels_[lane], 0, column);
        grid->addWidget(laneDiagrams_[lane], 1, column);
        grid->setColumnStretch(column, 1);
    }
    // Only the diagrams' row takes extra height, so the captions stay as low as they need.
    grid->setRowStretch(1, 1);
    // Hidden until showViews finds side-by-side lanes. It then shows either single_ or lanes_,
    // never both.
    lanes_->hide();
    legend_ = new DiagramLegend(this);
    legend_->setObjectName(u"legend"_s);
    return stacked({{single_, 1}, {lanes_, 1}, {legend_, 0}}, this);
}

QWidget* LabWindow::buildControls()
{
    auto* controls = new QWidget(this);
    auto* grid = new QGridLayout(controls);
    grid->setContentsMargins(4, 0, 4, 0);
    // Function keys, free in every keyboard layout, in the buttons' order.
    const std::tuple<QPushButton**, const char*, Qt::Key> buttons[] = {{&start_, "start", Qt::Key_F5},
                                                                       {&pause_, "pause", Qt::Key_F6},
                                                                       {&step_, "step", Qt::Key_F7},
                                                                       {&stop_, "stop", Qt::Key_F8},
                                                                       {&full_, "full", Qt::Key_F9}};
    int column = 0;
    for (const auto& [button, name, key] : buttons) {
        *button = new QPushButton(controls);
        (*button)->setObjectName(QString::fromLatin1(name));
        // A shortcut of the window's rather than the button's, which would animate a click and
        // swallow the presses that come within its animation: Step held down steps each time.
        // The controls own it, so that it waits with them while they are held.
        auto* shortcut = new QShortcut(QKeySequence(key), controls);
        // A press of the key clicks the button, so the button's clicked signal runs the control's
        // action.
        connect(shortcut, &QShortcut::activated, *button, &QPushButton::click);
        (*button)->setToolTip(QKeySequence(key).toString(QKeySequence::NativeText));
        // Three buttons to a row: indices 0 to 4 give Start, Pause, Step on row 0 and Stop, Full
        // on row 1. The state label takes the free cell at row 1, column 2.
        grid->addWidget(*button, column / 3, column % 3);
        ++column;
    }
    paceLabel_ = new QLabel(controls);
    pace_ = new QSlider(Qt::Horizontal, controls);
    pace_->setObjectName(u"pace"_s);
    // Pace runs from 1 to 1000 and moves 50 on a page step, which Ctrl+Left and Ctrl+Right
    // trigger.
    pace_->setRange(1, 1000);
    pace_->setPageStep(50);
    // The slider starts at the control's pace. connectControls is not yet connected here, so
    // SetPace is not sent back.
    pace_->setValue(control_->Pace());
    pace_->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Left).toString(QKeySequence::NativeText) + u" / "_s +
                      QKeySequence(Qt::CTRL | Qt::Key_Right).toString(QKeySequence::NativeText));
    paceLabel_->setBuddy(pace_);
    grid->addWidget(paceLabel_, 2, 0, 1, 2);
    grid->addWidget(pace_, 2, 2);
    state_ = new QLabel(controls);
    state_->setObjectName(u"state"_s);
    state_->setAlignment(Qt::AlignCenter);
    grid->addWidget(state_, 1, 2); // beside Stop and Full run, which it follows
    for (const auto& [key, step] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), controls);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            // triggerAction moves the slider one page step and emits valueChanged, which sends the
            // new pace to the control.
            pace_->triggerAction(step < 0 ? QSlider::SliderPageStepSub : QSlider::SliderPageStepAdd);
        });
    }
    return controls;
}

void LabWindow::buildFaults()
{
    // Across the window's top, where the three buttons and the list fit whatever the columns
    // leave; its buttons are stops of the keyboard's after Step, whose next transmission they change.
    faultsBar_ = addToolBar(QString());
    faultsBar_->setObjectName(u"faultsBar"_s);
    faultsBar_->setMovable(false);
    faultsBar_->setFloatable(false);
    faultsBar_->setContextMenuPolicy(Qt::PreventContextMenu); // it is not one a reader may hide
    faultsBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto& [action, name, fault] :
         {std::tuple{&corruptNext_, "corruptNext", &lab::LabControl::CorruptNext},
          std::tuple{&loseNext_, "loseNext", &lab::LabControl::LoseNext},
          std::tuple{&clearFaults_, "clearFaults", &lab::LabControl::ClearFaults}}) {
        *action = faultsBar_->addAction(QString(), this,
                                        [this, fault] { gui::guard([this, fault] { ((*control_).*fault)(); }); });
        (*action)->setObjectName(QString::fromLatin1(name));
        QWidget* button = faultsBar_->widgetForAction(*action);
        button->setObjectName(QString::fromLatin1(name));
        // Tool buttons take no focus by default. TabFocus makes them keyboard stops, which
        // orderTabs places after Step.
        button->setFocusPolicy(Qt::TabFocus);
    }
    faultsBar_->addSeparator();
    faults_ = new QLabel(faultsBar_);
    faults_->setObjectName(u"faults"_s);
    faultsBar_->addWidget(faults_);
}

void LabWindow::buildMenus()
{
    // Creates an untitled action whose trigger runs the given callable inside gui::guard. All
    // titles come from retranslate.
    const auto add = [this](QMenu* menu, auto action) {
        return menu->addAction(QString(), this, [this, action] { gui::guard([this, action] { action(); }); });
    };
    fileMenu_ = menuBar()->addMenu(QString());
    exportLog_ = add(fileMenu_, [this] { chooseRunFile(LAB_TEXT("export.log"), u"csv"_s, &LabWindow::exportLogTo); });
    exportPng_ = add(fileMenu_, [this] { chooseChartFile(false); });
    exportSvg_ = add(fileMenu_, [this] { chooseChartFile(true); });
    // Ctrl+S, or the platform's Save keys, exports the log.
    exportLog_->setShortcut(QKeySequence::Save);
    fileMenu_->addSeparator();
    saveScenario_ =
        add(fileMenu_, [this] { chooseRunFile(LAB_TEXT("scenario.save"), u"json"_s, &LabWindow::saveScenarioTo); });
    openScenario_ = add(fileMenu_, [this] { chooseScenarioToOpen(); });
    openScenario_->setShortcut(QKeySequence::Open);
    fileMenu_->addSeparator();
    exportJournal_ = add(fileMenu_, [this] { chooseJournalFile(); });
    copyJournal_ = add(fileMenu_, [this] { copyJournal(); });
    clearJournal_ = add(fileMenu_, [this] { control_->ClearJournal(); });
    fileMenu_->addSeparator();
    // Exit is added directly, outside add, and is left out of heldInExport_ below, so it stays
    // usable during an export.
    exit_ = fileMenu_->addAction(QString(), this, [this] { close(); });
    exit_->setShortcut(QKeySequence::Quit);
    exit_->setShortcutContext(Qt::ApplicationShortcut); // also in the export's progress dialog
    scenariosMenu_ = menuBar()->addMenu(QString());
    for (const lab::ShippedScenario& scenario : lab::ShippedScenarios())
        shippedScenarios_.push_back(add(scenariosMenu_, [this, name = scenario.name] { openShippedScenario(name); }));
    languageMenu_ = menuBar()->addMenu(QString());
    languages_ = new QActionGroup(this);
    russian_ = add(languageMenu_, [this] { setLanguage(Language::Russian); });
    english_ = add(languageMenu_, [this] { setLanguage(Language::English); });
    for (QAction* action : {russian_, english_}) {
        action->setCheckable(true);
        // An exclusive group, so checking one language unchecks the other.
        languages_->addAction(action);
    }
    theory_ = menuBar()->addAction(QString(), this, [this] { gui::guard([this] { showTheory(); }); });
    theory_->setShortcut(QKeySequence::HelpContents);
    // A group's switch keeps each action's own state: what the run enables meanwhile waits for it.
    heldInExport_ = new QActionGroup(this);
    // With no exclusion, the group only switches its actions on and off together.
    heldInExport_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // Every File and Scenarios action except Exit and the separators, plus the theory action.
    for (const QMenu* menu : {fileMenu_, scenariosMenu_})
        for (QAction* action : menu->actions())
            if (action != exit_ && !action->isSeparator())
                heldInExport_->addAction(action);
    heldInExport_->addAction(theory_);
}

void LabWindow::connectControls()
{
    // Connects a button's click to a LabControl member, run inside gui::guard.
    const auto forward = [this](QPushButton* button, void (lab::LabControl::*action)()) {
        connect(button, &QPushButton::clicked, this,
                [this, action] { gui::guard([this, action] { ((*control_).*action)(); }); });
    };
    forward(start_, &lab::LabControl::Start);
    forward(pause_, &lab::LabControl::PauseOrResume);
    forward(step_, &lab::LabControl::Step);
    forward(stop_, &lab::LabControl::Stop);
    forward(full_, &lab::LabControl::Full);
    connect(pace_, &QSlider::valueChanged, this, [this](int value) {
        gui::guard([this, value] {
            // The control takes the new pace before the label shows it.
            control_->SetPace(value);
            showPace();
        });
    });
    connect(inputs_, &InputsPanel::changed, this, [this] { gui::guard([this] { control_->InputsChanged(); }); });
    connect(inputs_, &InputsPanel::sideBySideToggled, this, [this](bool on) {
        gui::guard([this, on] {
            control_->SetSideBySide(on);
            // The check box shows the state the control actually took, which need not be the one
            // asked for.
            inputs_->showSideBySide(control_->SideBySideOn());
        });
    });
    // Each tick_ timeout advances the control. SetTicking starts it, stops it and sets its
    // interval.
    connect(&tick_, &QTimer::timeout, this, [this] { gui::guard([this] { control_->Tick(); }); });
    connect(&repaint_, &QTimer::timeout, this, [this] {
        gui::guard([this] {
            // A refresh that ran when the timer started already drew everything, unless a change
            // arrived meanwhile.
            if (pending_)
                refresh();
        });
    });
}

void LabWindow::post(std::function<void()> task)
{
    // A queued call runs the task on this window's thread once control returns to the event loop,
    // inside gui::guard.
    QMetaObject::invokeMethod(
        this, [task = std::move(task)] { gui::guard(task); }, Qt::QueuedConnection);
}

lab::Inputs LabWindow::ReadInputs() const
{
    return inputs_->read();
}

void LabWindow::ShowInputs(const lab::Inputs& inputs)
{
    inputs_->show(inputs);
}

void LabWindow::SetTicking(bool on, int milliseconds)
{
    // setInterval restarts a running QTimer with the new interval, so start is only needed when
    // the timer is stopped.
    tick_.setInterval(milliseconds);
    if (on && !tick_.isActive())
        tick_.start();
    else if (!on)
        tick_.stop();
}

void LabWindow::ShowState(lab::RunState state)
{
    // Kept for RunChanged, which throttles only a going run, and for showRunState's texts.
    shownState_ = state;
    const lab::Controls controls = control_->CurrentControls();
    start_->setEnabled(controls.start);
    pause_->setEnabled(controls.pause);
    step_->setEnabled(controls.step);
    stop_->setEnabled(controls.stop);
    full_->setEnabled(controls.full);
    exportLog_->setEnabled(controls.exportLog);
    corruptNext_->setEnabled(controls.corruptNext);
    loseNext_->setEnabled(controls.loseNext);
    clearFaults_->setEnabled(controls.clearFaults);
    saveScenario_->setEnabled(controls.saveScenario);
    // Opening a scenario replaces the inputs, so it is allowed only while the inputs are.
    openScenario_->setEnabled(controls.inputs);
    for (QAction* scenario : shippedScenarios_)
        scenario->setEnabled(controls.inputs);
    inputs_->setEditable(controls.inputs);
    // The check box follows the control here too, without emitting a toggle.
    inputs_->showSideBySide(control_->SideBySideOn());
    showRunState();
    showFaults();
}

void LabWindow::showRunState()
{
    pause_->setText(shownState_ == lab::RunState::Paused ? LAB_TEXT("resume") : LAB_TEXT("pause"));
    static constexpr lab::TextSource kStates[] = {lab::Text("state.idle"),      lab::Text("state.running"),
                                                  lab::Text("state.paused"),    lab::Text("state.full"),
                                                  lab::Text("state.completed"), lab::Text("state.stopped")};
    // The state's enum value indexes kStates, so the array keeps RunState's order: idle, running,
    // paused, full, completed, stopped.
    state_->setText(labui::text(kStates[static_cast<std::size_t>(shownState_)]));
}

void LabWindow::showFaults()
{
    const lab::Faults& chosen = control_->ChosenFaults();
    QStringList items;
    // Each chosen transmission fills the %1 of fault.corrupt, and each chosen answer the %1 of
    // fault.lose. With none chosen, faults.none is shown after the caption.
    for (const std::int64_t transmission : chosen.corrupt)
        items << LAB_TEXT("fault.corrupt").arg(transmission);
    for (const std::int64_t answer : chosen.lose)
        items << LAB_TEXT("fault.lose").arg(answer);
    faults_->setText(LAB_TEXT("faults") + u": "_s + (items.isEmpty() ? LAB_TEXT("faults.none") : items.join(u", "_s)));
    // The tooltip repeats the whole list, which the bar may cut short.
    faults_->setToolTip(faults_->text());
}

void LabWindow::showPace()
{
    paceLabel_->setText(LAB_TEXT("pace") + u": "_s + QString::number(pace_->value()));
}

void LabWindow::ShowSeed(std::int64_t seed)
{
    inputs_->showSeed(seed);
}

void LabWindow::ShowInputError(const lab::InputError& error)
{
    gui::showErrorMessage(gui::toU16(inputErrorText(error)));
    QWidget* field = inputs_->field(error.field);
    // Focus moves to the refused field. A line edit also has its text selected, so typing replaces
    // it. A combo box only takes focus.
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

void LabWindow::ShowMessage(const lab::Message& message)
{
    gui::showErrorMessage(gui::toU16(messageText(message)));
}

void LabWindow::ShowError(std::u16string_view message)
{
    gui::showErrorMessage(message);
}

void LabWindow::JournalChanged()
{
    showJournal();
    keepJournal();
}

void LabWindow::showJournal()
{
    journalModel_->reset();
    // After the reset, columns fit their new contents and the newest row comes into view.
    journal_->resizeColumnsToContents();
    journal_->scrollToBottom();
    const bool rows = !control_->CurrentJournal().Rows().empty();
    // Copy and Clear are offered only when the journal has rows. Export stays available.
    copyJournal_->setEnabled(rows);
    clearJournal_->setEnabled(rows);
}

void LabWindow::RunChanged()
{
    if (!control_)
        return; // from the control's constructor: the window shows it all once it is built
    // Only a going run is drawn at the repaint's pace; a step, a pause or the end shows at once.
    const bool going = shownState_ == lab::RunState::Running || shownState_ == lab::RunState::Full;
    // While a run goes and a refresh happened less than 33 ms ago, the change is only marked. The
    // repaint timer's timeout draws it. Example: changes at 0, 10 and 20 ms give a refresh at 0
    // and one at 33.
    if (going && repaint_.isActive()) {
        pending_ = true;
        return;
    }
    refresh();
}

void LabWindow::refresh()
{
    pending_ = false;
    // Restarted on every refresh, so the next throttled refresh comes no sooner than 33 ms after
    // this one.
    repaint_.start();
    showPanels();
    showViews();
    chart_->update();
}

// The single run's diagram, stations and table, or the three lanes' diagrams.
void LabWindow::showViews()
{
    // A non-null Lanes means the three methods run side by side.
    const bool lanes = control_->Lanes() != nullptr;
    const lab::Setup* shown = control_->Shown();
    single_->setVisible(!lanes);
    beside_->setVisible(!lanes);
    lanes_->setVisible(lanes);
    if (lanes) {
        for (DiagramView* lane : laneDiagrams_)
            lane->refresh();
        legend_->showFor({std::begin(sim::kMethods), std::end(sim::kMethods)});
        return;
    }
    // With nothing shown yet, a default Geometry is used.
    const lab::Geometry geometry = shown ? lab::Geometry::Of(*shown) : lab::Geometry{};
    model_->show(control_->Recent(), geometry);
    diagram_->refresh();
    // The table scrolls to its newest row only while the diagram follows the run.
    if (diagram_->following())
        table_->scrollToBottom();
    // The legend is for the shown run's method or, before any run, for the method chosen in the
    // inputs.
    legend_->showFor({shown ? shown->run.method : inputs_->read().method});
    // The stations are told whether the geometry has a modulo above zero and whether the method is
    // Selective.
    stations_->show(control_->CurrentStations(), geometry.modulo > 0, geometry.method == sim::Method::Selective);
}

void LabWindow::showPanels()
{
    bool newRun = false;
    if (control_->Lanes()) {
        std::vector<FigureColumn> columns;
        for (std::size_t lane = 0; lane < lab::kLanes; ++lane)
            columns.push_back({control_->LanePanel(lane), u"_"_s + laneName(lane), methodText(sim::kMethods[lane])});
        newRun = run_->show(columns);
    } else {
        newRun = run_->show(control_->RunPanel());
    }
    run_->setRemark(control_->ShownIsStale() ? LAB_TEXT("figures.stale") : QString());
    const bool newPreview = preview_->show(control_->PreviewPanel());
    // New fields have no keyboard place yet, so the whole order is rebuilt.
    if (newRun || newPreview)
        orderTabs();
}

void LabWindow::setLanguage(Language language)
{
    translation_.use(language);
    // The control writes its numbers again in the new language.
    control_->SetLanguage(language); // its numbers, shown again
    retranslate(); // also when the translator did not change, as for Russian at the start
}

void LabWindow::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when the installed translator changes. setLanguage also retranslates
    // directly.
    if (event->type() == QEvent::LanguageChange)
        gui::guard([this] { retranslate(); });
    QMainWindow::changeEvent(event);
}

void LabWindow::retranslate()
{
    const QString title = LAB_TEXT("title");
    QGuiApplication::setApplicationDisplayName(title); // the error boxes' title
    setWindowTitle(title);
    inputs_->retranslate();
    showPanels();
    model_->retranslate();
    journalModel_->reset();
    start_->setText(LAB_TEXT("start"));
    step_->setText(LAB_TEXT("step"));
    stop_->setText(LAB_TEXT("stop"));
    full_->setText(LAB_TEXT("full"));
    pace_->setAccessibleName(LAB_TEXT("pace"));
    corruptNext_->setText(LAB_TEXT("fault.corrupt.next"));
    loseNext_->setText(LAB_TEXT("fault.lose.next"));
    clearFaults_->setText(LAB_TEXT("faults.clear"));
    faultsBar_->setWindowTitle(LAB_TEXT("faults"));
    showFaults();
    showPace();
    showRunState();
    diagramLabel_->setText(LAB_TEXT("diagram"));
    for (std::size_t lane = 0; lane < lab::kLanes; ++lane) {
        const QString method = methodText(sim::kMethods[lane]);
        laneLabels_[lane]->setText(method);
        laneDiagrams_[lane]->setAccessibleName(LAB_TEXT("diagram") + u": "_s + method);
        laneDiagrams_[lane]->setAccessibleDescription(LAB_TEXT("figures"));
    }
    diagram_->setAccessibleName(LAB_TEXT("diagram"));
    diagram_->setAccessibleDescription(LAB_TEXT("transmissions.table"));
    stationsLabel_->setText(LAB_TEXT("stations"));
    stations_->setAccessibleName(LAB_TEXT("stations"));
    stations_->retranslate();
    tableLabel_->setText(LAB_TEXT("transmissions.table"));
    table_->setAccessibleName(LAB_TEXT("transmissions.table"));
    journalLabel_->setText(LAB_TEXT("journal"));
    journal_->setAccessibleName(LAB_TEXT("journal"));
    chart_->setAccessibleName(LAB_TEXT("chart"));
    fileMenu_->setTitle(LAB_TEXT("file"));
    exportLog_->setText(LAB_TEXT("export.log"));
    exportPng_->setText(LAB_TEXT("export.png"));
    exportSvg_->setText(LAB_TEXT("export.svg"));
    saveScenario_->setText(LAB_TEXT("scenario.save"));
    openScenario_->setText(LAB_TEXT("scenario.load"));
    exportJournal_->setText(LAB_TEXT("journal.export"));
    copyJournal_->setText(LAB_TEXT("journal.copy"));
    clearJournal_->setText(LAB_TEXT("journal.clear"));
    exit_->setText(LAB_TEXT("exit"));
    scenariosMenu_->setTitle(LAB_TEXT("scenarios"));
    for (std::size_t i = 0; i < shippedScenarios_.size(); ++i)
        shippedScenarios_[i]->setText(keyText(lab::ShippedScenarios()[i].title));
    languageMenu_->setTitle(LAB_TEXT("language"));
    russian_->setText(LAB_TEXT("language.russian"));
    english_->setText(LAB_TEXT("language.english"));
    (translation_.current() == Language::Russian ? russian_ : english_)->setChecked(true);
    theory_->setText(LAB_TEXT("help"));
    // A closed help view is loaded when showTheory opens it. Only an open one is reloaded here.
    if (help_->isVisible())
        help_->load(translation_.current());
    showViews(); // the legend's and the stations' words
    for (DiagramView* view : laneDiagrams_)
        view->viewport()->update();
    diagram_->viewport()->update();
    chart_->update();
}

void LabWindow::orderTabs()
{
    // As the window reads: the inputs, the run's controls and the faults for the next step, the
    // panels, the diagrams and the tables.
    std::vector<QWidget*> order = inputs_->fields();
    order.insert(order.end(), {start_, pause_, step_, stop_, full_, pace_});
    for (QAction* fault : {corruptNext_, loseNext_, clearFaults_})
        order.push_back(faultsBar_->widgetForAction(fault));
    for (const FiguresPanel* panel : {preview_, run_})
        for (QWidget* field : panel->fields())
            order.push_back(field);
    order.push_back(diagram_);
    order.insert(order.end(), laneDiagrams_.begin(), laneDiagrams_.end());
    order.insert(order.end(), {table_, journal_});
    // Chains each widget to the next, so Tab walks the list from start to end.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void LabWindow::copyJournal()
{
    // The journal's table, written in the control's current language, replaces the clipboard's
    // text.
    QGuiApplication::clipboard()->setText(gui::toQString(control_->CurrentJournal().Table(control_->CurrentLanguage())));
}

void LabWindow::showTheory()
{
    // Loads the theory on every opening, so it matches the current language.
    help_->load(translation_.current());
    help_->show();
    help_->raise();
}

} // namespace labui
