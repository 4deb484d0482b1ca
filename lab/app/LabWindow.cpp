// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/LabWindow.h"

#include "lab/app/ChartView.h"
#include "lab/app/DiagramView.h"
#include "lab/app/Exports.h"
#include "lab/app/FiguresPanel.h"
#include "lab/app/HelpView.h"
#include "lab/app/InputsPanel.h"
#include "lab/app/LabText.h"
#include "lab/app/TransmissionModel.h"

#include "gui/ErrorBox.h"
#include "gui/QtText.h"

#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

constexpr int kRepaintMilliseconds = 33;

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

} // namespace

LabWindow::LabWindow(Translation& translation)
    : translation_(translation), host_([this](std::function<void()> task) { post(std::move(task)); })
{
    setObjectName(u"LabWindow"_s);
    inputs_ = new InputsPanel(this);
    control_ = std::make_unique<lab::LabControl>(static_cast<lab::LabView&>(*this), host_);
    figures_ = new FiguresPanel(this);
    diagram_ = new DiagramView(*control_, this);
    diagram_->setObjectName(u"diagram"_s);
    chart_ = new ChartView(*control_, this);
    chart_->setObjectName(u"chart"_s);
    model_ = new TransmissionModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(u"transmissions"_s);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed sizes: sizing 4096 rows to their contents on every refresh would cost more than
    // the rest of the window's repaint.
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setDefaultSectionSize(table_->fontMetrics().horizontalAdvance(u"0000000000"_s));
    table_->horizontalHeader()->setStretchLastSection(true);
    help_ = new HelpView(this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(inputs_);
    leftLayout->addWidget(buildControls());
    leftLayout->addWidget(figures_);
    leftLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(left);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(std::min(left->sizeHint().width(), 420) + 20);
    scroll->setMaximumWidth(480);

    diagramLabel_ = new QLabel(this);
    tableLabel_ = new QLabel(this);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(chart_);
    right->addWidget(captioned(tableLabel_, table_, this));
    auto* main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(scroll);
    main->addWidget(captioned(diagramLabel_, diagram_, this));
    main->addWidget(right);
    main->setStretchFactor(1, 3);
    main->setStretchFactor(2, 2);
    setCentralWidget(main);

    buildMenus();
    connectControls();
    repaint_.setSingleShot(true);
    repaint_.setInterval(kRepaintMilliseconds);
    retranslate();
    ShowState(lab::RunState::Idle);
    refresh();
    resize(1000, 700);
}

LabWindow::~LabWindow() = default;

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
    grid->addWidget(paceLabel_, 2, 0, 1, 3);
    grid->addWidget(pace_, 3, 0, 1, 3);
    state_ = new QLabel(controls);
    state_->setObjectName(u"state"_s);
    grid->addWidget(state_, 4, 0, 1, 3);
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
    connect(inputs_, &InputsPanel::changed, this, [this] {
        gui::guard([this] {
            control_->InputsChanged();
            chart_->update();
        });
    });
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
    using lab::RunState;
    if (!control_)
        return;
    shownState_ = state;
    const bool full = state == RunState::Full;
    const bool going = state == RunState::Running || state == RunState::Paused;
    start_->setEnabled(!full);
    step_->setEnabled(!full);
    full_->setEnabled(!full);
    pause_->setEnabled(going);
    stop_->setEnabled(going || full);
    // The log is made again from the seed up to the transmissions shown, so it waits for a full
    // run to end, when its count is known.
    exportLog_->setEnabled(control_->Shown() != nullptr && !full);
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
    const lab::Setup* shown = control_->Shown();
    figures_->show(control_->CurrentFigures(), shown ? std::optional(shown->run.seed) : std::nullopt);
    model_->show(control_->Recent());
    diagram_->refresh();
    if (diagram_->following())
        table_->scrollToBottom();
    chart_->update();
}

void LabWindow::setLanguage(Language language)
{
    translation_.use(language);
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
    figures_->retranslate();
    model_->retranslate();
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
    chart_->setAccessibleName(LAB_TEXT("chart"));
    fileMenu_->setTitle(LAB_TEXT("file"));
    exportLog_->setText(LAB_TEXT("export.log"));
    exportPng_->setText(LAB_TEXT("export.png"));
    exportSvg_->setText(LAB_TEXT("export.svg"));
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

void LabWindow::showTheory()
{
    help_->load(translation_.current());
    help_->show();
    help_->raise();
}

} // namespace labui
