// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include "ui/AccessibleNames.h"
#include "ui/StopUnit.h"

#include "gui/DialogKeys.h"
#include "gui/ErrorBox.h"
#include "gui/PacedTimer.h"
#include "gui/QtText.h"
#include "gui/WindowPlace.h"

#include "sim/channel/Correspondence.h"

#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

TROSOJForm* ROSOJForm = nullptr;

namespace {

constexpr QPoint kDesignedPlace{323, 8};
constexpr QSize kClientArea{549, 615};
constexpr int kPanelWidths[] = {170, 170, 50};

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

TROSOJForm::TROSOJForm(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TROSOJForm>()),
      Timer(new gui::PacedTimer(this)),
      run_({*this, *this, *this, *this})
{
    ui->setupUi(this);
    // The list of p is the core's, as is the correspondence table that FormCreate fills. The
    // first entry added is chosen; the window starts with none chosen and the text 99.
    for (const sim::Correspondence& entry : sim::kCorrespondence)
        ui->pComboBox->addItem(gui::toQString(entry.p));
    ui->pComboBox->setCurrentIndex(-1);
    ui->pComboBox->setEditText(u"99"_s);
    gui::nameAfterCaptions(*this);
    Timer->setObjectName(u"Timer"_s);
    ui->StatusBar1->setPanelWidths({std::begin(kPanelWidths), std::end(kPanelWidths)});

    // The client area is fixed and the window around it follows the menu bar's height.
    ui->ClientArea->setFixedSize(kClientArea);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(kDesignedPlace);
    installEventFilter(new gui::WindowPlace(kDesignedPlace, this));

    ui->PGrid->setItemDelegate(new gui::GridDelegate(std::bind_front(&TROSOJForm::PGridDrawCell, this), ui->PGrid));
    ui->SenderGrid->setItemDelegate(
        new gui::GridDelegate(std::bind_front(&TROSOJForm::SenderGridDrawCell, this), ui->SenderGrid));
    ui->RecieverGrid->setItemDelegate(
        new gui::GridDelegate(std::bind_front(&TROSOJForm::RecieverGridDrawCell, this), ui->RecieverGrid));
    ui->pComboBox->installEventFilter(
        new gui::TypedKeyFilter([this](QChar& key) { pComboBoxKeyPress(key); }, ui->pComboBox));
    installEventFilter(new gui::DialogKeys(ui->Start, ui->Stop, this));

    connect(ui->Start, &QPushButton::clicked, this, &TROSOJForm::StartClick);
    connect(Timer, &gui::PacedTimer::timeout, this, &TROSOJForm::TimerTimer);
    connect(ui->Pause, &QPushButton::clicked, this, &TROSOJForm::PauseClick);
    connect(ui->Stop, &QPushButton::clicked, this, &TROSOJForm::StopClick);
    connect(ui->TrackBar, &QSlider::valueChanged, this, &TROSOJForm::TrackBarChange);
    connect(ui->Exit1, &QAction::triggered, this, &TROSOJForm::Exit1Click);

    FormCreate();
}

TROSOJForm::~TROSOJForm() = default;

void TROSOJForm::FormCreate()
{
    gui::guard([this] {
        for (int row = 0; row < static_cast<int>(sim::kCorrespondence.size()); ++row) {
            const sim::Correspondence& entry = sim::kCorrespondence[static_cast<std::size_t>(row)];
            gui::setCellText(*ui->PGrid, 0, row, gui::toQString(entry.probability));
            gui::setCellText(*ui->PGrid, 1, row, gui::toQString(entry.p));
        }
        prepareStationGrid(*ui->SenderGrid, sim::Station::Sender);
        prepareStationGrid(*ui->RecieverGrid, sim::Station::Receiver);
    });
}

void TROSOJForm::prepareStationGrid(QTableWidget& grid, sim::Station station)
{
    for (int row = 0; row < sim::kTraceRows; ++row) {
        gui::setCellText(grid, 0, row, gui::toQString(sim::RoleLabel(station, row)));
        gui::setCellText(grid, 1, row, QString());
    }
    // The text column takes the client width less column 0 and the two grid lines. Qt's column
    // widths count the grid line right of the column, so they are one more than a cell's width.
    const int column0 = grid.columnWidth(0) - gui::kGridLine;
    grid.setColumnWidth(1, grid.contentsRect().width() - column0 - 2 + gui::kGridLine);
}

QTableWidget& TROSOJForm::stationGrid(sim::Station station) const
{
    return station == sim::Station::Sender ? *ui->SenderGrid : *ui->RecieverGrid;
}

void TROSOJForm::PGridDrawCell(gui::CellCanvas& Sender, int ACol, int ARow, const QRect& Rect, QStyle::State)
{
    gui::guard([&] { gui::drawCellText(Sender, ACol, ARow, Rect, Qt::AlignRight); });
}

void TROSOJForm::SenderGridDrawCell(gui::CellCanvas& Sender, int ACol, int ARow, const QRect& Rect, QStyle::State)
{
    gui::guard([&] { gui::drawCellText(Sender, ACol, ARow, Rect, Qt::AlignLeft); });
}

void TROSOJForm::RecieverGridDrawCell(gui::CellCanvas& Sender, int ACol, int ARow, const QRect& Rect,
                                      QStyle::State State)
{
    SenderGridDrawCell(Sender, ACol, ARow, Rect, State); // the station grids draw alike
}

void TROSOJForm::StartClick()
{
    gui::guard([this] { run_.Start(); });
}

void TROSOJForm::TimerTimer()
{
    gui::guard([this] { run_.Tick(); });
}

void TROSOJForm::pComboBoxKeyPress(QChar& Key)
{
    // p is chosen from the list; nothing typed reaches the field, Backspace included.
    Key = QChar();
}

void TROSOJForm::PauseClick()
{
    gui::guard([this] { run_.Pause(); });
}

void TROSOJForm::StopClick()
{
    gui::guard([this] { run_.StopAction(); });
}

void TROSOJForm::TrackBarChange()
{
    gui::guard([this] { run_.SliderMoved(ui->TrackBar->value()); });
}

void TROSOJForm::FormCanResize(int&, int&, bool& Resize)
{
    Resize = false; // whatever size is proposed
}

void TROSOJForm::Exit1Click()
{
    gui::guard([] { ROSOJForm->close(); });
}

void TROSOJForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Dragging and code cannot resize a fixed-size window, but a window manager may still
    // offer to maximise it; the window asks FormCanResize with the size it would take and goes
    // back when refused.
    constexpr Qt::WindowStates kResized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() != QEvent::WindowStateChange || !(windowState() & kResized))
        return;
    const QRect screenArea =
        windowState() & Qt::WindowFullScreen ? screen()->geometry() : screen()->availableGeometry();
    int width = screenArea.width();
    int height = screenArea.height();
    bool resize = true;
    FormCanResize(width, height, resize);
    if (!resize)
        setWindowState(windowState() & ~kResized);
}

void TROSOJForm::closeEvent(QCloseEvent* event)
{
    // The window closes without a question; a running experiment's worker ends first, after
    // the block it is on, so that it never outlives the window.
    run_.Shutdown();
    QMainWindow::closeEvent(event);
}

std::u16string TROSOJForm::InputText(sim::Input input) const
{
    switch (input) {
    case sim::Input::BlockCount:
        return gui::toU16(ui->NEdit->text());
    case sim::Input::ErrorParameter:
        return gui::toU16(ui->pComboBox->currentText());
    case sim::Input::DataLength:
        return gui::toU16(ui->kEdit->text());
    }
    return {};
}

bool TROSOJForm::DemonstrationSelected() const
{
    return ui->DemoRB->isChecked();
}

void TROSOJForm::SetTimerEnabled(bool enabled)
{
    Timer->setEnabled(enabled);
}

void TROSOJForm::SetTimerInterval(int milliseconds)
{
    Timer->setInterval(milliseconds);
}

void TROSOJForm::SetPauseEnabled(bool enabled)
{
    ui->Pause->setEnabled(enabled);
}

std::u16string TROSOJForm::PauseCaption() const
{
    return gui::toU16(ui->Pause->text());
}

void TROSOJForm::SetPauseCaption(std::u16string_view caption)
{
    ui->Pause->setText(gui::toQString(caption));
}

void TROSOJForm::SetStopEnabled(bool enabled)
{
    ui->Stop->setEnabled(enabled);
}

std::int64_t TROSOJForm::ProgressPosition() const
{
    return ui->ProgressBar1->value();
}

void TROSOJForm::SetProgressMaximum(std::int32_t maximum)
{
    ui->ProgressBar1->setMaximum(maximum);
}

void TROSOJForm::SetProgressPosition(std::int64_t position)
{
    // The bar stops at its ends; QProgressBar would ignore a value outside its range instead.
    const QProgressBar& bar = *ui->ProgressBar1;
    ui->ProgressBar1->setValue(ClampToInt(std::clamp<std::int64_t>(position, bar.minimum(), bar.maximum())));
}

void TROSOJForm::SetTraceCell(sim::Station station, int row, std::u16string_view text)
{
    // The text column shows about 21 characters; the tooltip and a screen reader have them all.
    QTableWidget& grid = stationGrid(station);
    const QString whole = gui::toQString(text);
    gui::setCellText(grid, 1, row, whole);
    grid.item(row, 1)->setToolTip(gui::wholeTextTip(whole));
}

void TROSOJForm::Report(const sim::ReportTexts& texts)
{
    StopForm->setResults(texts);
    ui->StatusBar1->setPanelText(0, gui::toQString(texts.deliveredPanel));
    ui->StatusBar1->setPanelText(1, gui::toQString(texts.rerequestsPanel));
    StopForm->exec();
}

void TROSOJForm::ShowError(std::u16string_view message)
{
    gui::showErrorMessage(message);
}

void TROSOJForm::PostToUi(std::function<void()> task)
{
    QMetaObject::invokeMethod(
        this, [task = std::move(task)] { gui::guard(task); }, Qt::QueuedConnection);
}

void TROSOJForm::PostToUiAfter(int milliseconds, std::function<void()> task)
{
    QTimer::singleShot(milliseconds, this, [task = std::move(task)] { gui::guard(task); });
}
