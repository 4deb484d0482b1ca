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
#include "lab/app/TransmissionModel.h"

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
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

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
    caption->setBuddy(part);
    layout->addWidget(caption);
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
        layout->addStretch(1);
        setWidget(content);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize minimumSizeHint() const override
    {
        return {widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width(),
                QScrollArea::minimumSizeHint().height()};
    }
    QSize sizeHint() const override { return {minimumSizeHint().width(), widget()->sizeHint().height()}; }
};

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

} // namespace

LabWindow::LabWindow(Translation& translation)
    : translation_(translation), host_([this](std::function<void()> task) { post(std::move(task)); })
{
    setObjectName(u"LabWindow"_s);
    inputs_ = new InputsPanel(this);
    control_ = std::make_unique<lab::LabControl>(static_cast<lab::LabView&>(*this), host_);
    preview_ = new FiguresPanel(lab::Text("preview"), this);
    preview_->setObjectName(u"preview"_s);
    run_ = new FiguresPanel(lab::Text("figures"), this);
    run_->setObjectName(u"figures"_s);
    run_->remark()->setObjectName(u"stale"_s);
    diagram_ = new DiagramView(*control_, this);
    diagram_->setObjectName(u"diagram"_s);
    chart_ = new ChartView(*control_, this);
    chart_->setObjectName(u"chart"_s);
    model_ = new TransmissionModel(this);
    table_ = tableOf(model_, u"transmissions"_s, this);
    // Fixed sizes: sizing 4096 rows to their contents on every refresh would cost more than
    // the rest of the window's repaint.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setDefaultSectionSize(table_->fontMetrics().horizontalAdvance(u"00000000"_s));
    journalModel_ = new JournalModel(*control_, this);
    journal_ = tableOf(journalModel_, u"journal"_s, this);
    help_ = new HelpView(this);

    buildMenus();
    // The File menu's journal actions are also the journal's own menu, and Ctrl+C in it copies it whole.
    journal_->setContextMenuPolicy(Qt::ActionsContextMenu);
    journal_->addActions({exportJournal_, copyJournal_, clearJournal_});
    auto* copy = new QShortcut(QKeySequence::Copy, journal_);
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, copyJournal_, &QAction::trigger);
    setCentralWidget(buildLayout());
    connectControls();
    repaint_.setSingleShot(true);
    repaint_.setInterval(kRepaintMilliseconds);
    setLanguage(translation_.current());
    showJournal();
    restoreJournal();
    ShowState(lab::RunState::Idle);
    orderTabs();
    resize(kDefaultSize.boundedTo(screen()->availableSize()));
}

LabWindow::~LabWindow() = default;

QWidget* LabWindow::buildLayout()
{
    auto* setup = new Column(u"setupColumn"_s, {inputs_, buildControls(), preview_}, this);
    auto* run = new Column(u"runColumn"_s, {run_}, this);
    diagramLabel_ = new QLabel(this);
    tableLabel_ = new QLabel(this);
    journalLabel_ = new QLabel(this);
    const auto split = [this](Qt::Orientation orientation, const std::vector<std::pair<QWidget*, int>>& parts) {
        auto* splitter = new QSplitter(orientation, this);
        for (const auto& [part, stretch] : parts) {
            splitter->addWidget(part);
            splitter->setStretchFactor(splitter->count() - 1, stretch);
            splitter->setCollapsible(splitter->count() - 1, false);
        }
        return splitter;
    };
    // The diagram beside its text twin, the chart beside the journal; the columns keep their
    // width and the diagram takes most of what is left.
    QSplitter* views = split(Qt::Horizontal, {{captioned(diagramLabel_, diagram_, this), 5},
                                              {captioned(tableLabel_, table_, this), 2}});
    QSplitter* results = split(Qt::Horizontal, {{chart_, 1}, {captioned(journalLabel_, journal_, this), 1}});
    QSplitter* work = split(Qt::Vertical, {{views, 3}, {results, 2}});
    return split(Qt::Horizontal, {{setup, 0}, {run, 0}, {work, 1}});
}

QWidget* LabWindow::buildControls()
{
    auto* controls = new QWidget(this);
    auto* grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);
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
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, *button, &QPushButton::click);
        (*button)->setToolTip(QKeySequence(key).toString(QKeySequence::NativeText));
        grid->addWidget(*button, column / 3, column % 3);
        ++column;
    }
    paceLabel_ = new QLabel(controls);
    pace_ = new QSlider(Qt::Horizontal, controls);
    pace_->setObjectName(u"pace"_s);
    pace_->setRange(1, 1000);
    pace_->setPageStep(50);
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
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            pace_->triggerAction(step < 0 ? QSlider::SliderPageStepSub : QSlider::SliderPageStepAdd);
        });
    }
    return controls;
}

void LabWindow::buildMenus()
{
    fileMenu_ = menuBar()->addMenu(QString());
    exportLog_ = fileMenu_->addAction(QString(), this, [this] { gui::guard([this] { chooseLogFile(); }); });
    exportPng_ = fileMenu_->addAction(QString(), this, [this] { gui::guard([this] { chooseChartFile(false); }); });
    exportSvg_ = fileMenu_->addAction(QString(), this, [this] { gui::guard([this] { chooseChartFile(true); }); });
    exportLog_->setShortcut(QKeySequence::Save);
    fileMenu_->addSeparator();
    exportJournal_ = fileMenu_->addAction(QString(), this, [this] { gui::guard([this] { chooseJournalFile(); }); });
    copyJournal_ = fileMenu_->addAction(QString(), this, [this] { gui::guard([this] { copyJournal(); }); });
    clearJournal_ =
        fileMenu_->addAction(QString(), this, [this] { gui::guard([this] { control_->ClearJournal(); }); });
    fileMenu_->addSeparator();
    exit_ = fileMenu_->addAction(QString(), this, [this] { close(); });
    exit_->setShortcut(QKeySequence::Quit);
    languageMenu_ = menuBar()->addMenu(QString());
    auto* languages = new QActionGroup(this);
    russian_ =
        languageMenu_->addAction(QString(), this, [this] { gui::guard([this] { setLanguage(Language::Russian); }); });
    english_ =
        languageMenu_->addAction(QString(), this, [this] { gui::guard([this] { setLanguage(Language::English); }); });
    for (QAction* action : {russian_, english_}) {
        action->setCheckable(true);
        languages->addAction(action);
    }
    theory_ = menuBar()->addAction(QString(), this, [this] { gui::guard([this] { showTheory(); }); });
    theory_->setShortcut(QKeySequence::HelpContents);
}

void LabWindow::connectControls()
{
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
            control_->SetPace(value);
            showPace();
        });
    });
    connect(inputs_, &InputsPanel::changed, this, [this] { gui::guard([this] { control_->InputsChanged(); }); });
    connect(&tick_, &QTimer::timeout, this, [this] { gui::guard([this] { control_->Tick(); }); });
    connect(&repaint_, &QTimer::timeout, this, [this] {
        gui::guard([this] {
            if (pending_)
                refresh();
        });
    });
}

void LabWindow::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(
        this, [task = std::move(task)] { gui::guard(task); }, Qt::QueuedConnection);
}

lab::Inputs LabWindow::ReadInputs() const
{
    return inputs_->read();
}

void LabWindow::SetTicking(bool on, int milliseconds)
{
    tick_.setInterval(milliseconds);
    if (on && !tick_.isActive())
        tick_.start();
    else if (!on)
        tick_.stop();
}

void LabWindow::ShowState(lab::RunState state)
{
    shownState_ = state;
    const lab::Controls controls = control_->CurrentControls();
    start_->setEnabled(controls.start);
    pause_->setEnabled(controls.pause);
    step_->setEnabled(controls.step);
    stop_->setEnabled(controls.stop);
    full_->setEnabled(controls.full);
    exportLog_->setEnabled(controls.exportLog);
    inputs_->setEditable(controls.inputs);
    showRunState();
}

void LabWindow::showRunState()
{
    pause_->setText(shownState_ == lab::RunState::Paused ? LAB_TEXT("resume") : LAB_TEXT("pause"));
    static constexpr const char* kStates[] = {lab::Text("state.idle"),      lab::Text("state.running"),
                                              lab::Text("state.paused"),    lab::Text("state.full"),
                                              lab::Text("state.completed"), lab::Text("state.stopped")};
    state_->setText(labui::text(kStates[static_cast<std::size_t>(shownState_)]));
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
    journal_->resizeColumnsToContents();
    journal_->scrollToBottom();
    const bool rows = !control_->CurrentJournal().Rows().empty();
    copyJournal_->setEnabled(rows);
    clearJournal_->setEnabled(rows);
}

void LabWindow::RunChanged()
{
    if (!control_)
        return; // from the control's constructor: the window shows it all once it is built
    // Only a going run is drawn at the repaint's pace; a step, a pause or the end shows at once.
    const bool going = shownState_ == lab::RunState::Running || shownState_ == lab::RunState::Full;
    if (going && repaint_.isActive()) {
        pending_ = true;
        return;
    }
    refresh();
}

void LabWindow::refresh()
{
    pending_ = false;
    repaint_.start();
    showPanels();
    model_->show(control_->Recent());
    diagram_->refresh();
    if (diagram_->following())
        table_->scrollToBottom();
    chart_->update();
}

void LabWindow::showPanels()
{
    const bool newRun = run_->show(control_->RunPanel());
    run_->setRemark(control_->ShownIsStale() ? LAB_TEXT("figures.stale") : QString());
    const bool newPreview = preview_->show(control_->PreviewPanel());
    if (newRun || newPreview)
        orderTabs();
}

void LabWindow::setLanguage(Language language)
{
    translation_.use(language);
    control_->SetLanguage(language); // its numbers, shown again
    retranslate(); // also when the translator did not change, as for Russian at the start
}

void LabWindow::changeEvent(QEvent* event)
{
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
    showPace();
    showRunState();
    diagramLabel_->setText(LAB_TEXT("diagram"));
    diagram_->setAccessibleName(LAB_TEXT("diagram"));
    diagram_->setAccessibleDescription(LAB_TEXT("transmissions.table"));
    tableLabel_->setText(LAB_TEXT("transmissions.table"));
    table_->setAccessibleName(LAB_TEXT("transmissions.table"));
    journalLabel_->setText(LAB_TEXT("journal"));
    journal_->setAccessibleName(LAB_TEXT("journal"));
    chart_->setAccessibleName(LAB_TEXT("chart"));
    fileMenu_->setTitle(LAB_TEXT("file"));
    exportLog_->setText(LAB_TEXT("export.log"));
    exportPng_->setText(LAB_TEXT("export.png"));
    exportSvg_->setText(LAB_TEXT("export.svg"));
    exportJournal_->setText(LAB_TEXT("journal.export"));
    copyJournal_->setText(LAB_TEXT("journal.copy"));
    clearJournal_->setText(LAB_TEXT("journal.clear"));
    exit_->setText(LAB_TEXT("exit"));
    languageMenu_->setTitle(LAB_TEXT("language"));
    russian_->setText(LAB_TEXT("language.russian"));
    english_->setText(LAB_TEXT("language.english"));
    (translation_.current() == Language::Russian ? russian_ : english_)->setChecked(true);
    theory_->setText(LAB_TEXT("help"));
    if (help_->isVisible())
        help_->load(translation_.current());
    diagram_->viewport()->update();
    chart_->update();
}

void LabWindow::orderTabs()
{
    // As the window reads: the inputs, the run's controls, the panels, the diagram and the tables.
    std::vector<QWidget*> order = inputs_->fields();
    order.insert(order.end(), {start_, pause_, step_, stop_, full_, pace_});
    for (const FiguresPanel* panel : {preview_, run_})
        for (QWidget* field : panel->fields())
            order.push_back(field);
    order.insert(order.end(), {diagram_, table_, journal_});
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void LabWindow::copyJournal()
{
    QGuiApplication::clipboard()->setText(gui::toQString(control_->CurrentJournal().Table(control_->CurrentLanguage())));
}

void LabWindow::showTheory()
{
    help_->load(translation_.current());
    help_->show();
    help_->raise();
}

} // namespace labui
