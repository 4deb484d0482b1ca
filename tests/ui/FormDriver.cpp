// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormDriver.h"

#include "gui/PacedTimer.h"
#include "gui/QtText.h"
#include "ui/StatusPanels.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Looks up a descendant of `parent` of type T by object name. A missing control stops the whole
// run with qFatal instead of returning null, so every pointer stored from it can be used without a
// check.
template <typename T>
T* Find(const QObject& parent, const QString& name)
{
    T* child = parent.findChild<T*>(name);
    if (!child)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

} // namespace

// Binds every control once, at construction, so the window must already hold all of these named
// children. `form` is a reference, so a MainControls must not outlive the window it was built
// from.
MainControls::MainControls(TROSOJForm& window)
    : form(window),
      ClientArea(Find<QWidget>(window, u"ClientArea"_s)),
      kEdit(Find<QLineEdit>(window, u"kEdit"_s)),
      NEdit(Find<QLineEdit>(window, u"NEdit"_s)),
      pComboBox(Find<QComboBox>(window, u"pComboBox"_s)),
      PGrid(Find<QTableWidget>(window, u"PGrid"_s)),
      SenderGrid(Find<QTableWidget>(window, u"SenderGrid"_s)),
      RecieverGrid(Find<QTableWidget>(window, u"RecieverGrid"_s)),
      Start(Find<QPushButton>(window, u"Start"_s)),
      Pause(Find<QPushButton>(window, u"Pause"_s)),
      Stop(Find<QPushButton>(window, u"Stop"_s)),
      DemoRB(Find<QRadioButton>(window, u"DemoRB"_s)),
      ExpRB(Find<QRadioButton>(window, u"ExpRB"_s)),
      TrackBar(Find<QSlider>(window, u"TrackBar"_s)),
      ProgressBar1(Find<QProgressBar>(window, u"ProgressBar1"_s)),
      StatusBar1(Find<gui::StatusPanels>(window, u"StatusBar1"_s)),
      Timer(Find<gui::PacedTimer>(window, u"Timer"_s)),
      Exit1(Find<QAction>(window, u"Exit1"_s))
{
}

// Only Sender selects SenderGrid; any other station gets RecieverGrid.
QTableWidget* MainControls::Grid(sim::Station station) const
{
    return station == sim::Station::Sender ? SenderGrid : RecieverGrid;
}

// A cell that has no item yet gives an empty string, so the list always has sim::kTraceRows
// entries. It therefore compares position by position with TraceColumn.
QStringList MainControls::Trace(sim::Station station) const
{
    QStringList texts;
    for (int row = 0; row < sim::kTraceRows; ++row) {
        const QTableWidgetItem* item = Grid(station)->item(row, 1);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// Has the same shape as MainControls::Trace, but is built from a TraceTable's cells through
// gui::toQString, so a test can compare a trace computed without the window with what the window
// shows.
QStringList TraceColumn(const sim::TraceTable& table, sim::Station station)
{
    QStringList texts;
    for (int row = 0; row < sim::kTraceRows; ++row)
        texts << gui::toQString(table.Cell(station, row));
    return texts;
}

// True only when every column-1 cell of both grids is empty or has no item.
bool MainControls::TraceEmpty() const
{
    const QStringList all = Trace(sim::Station::Sender) + Trace(sim::Station::Receiver);
    return std::all_of(all.begin(), all.end(), [](const QString& text) { return text.isEmpty(); });
}

// NEdit gets `n` first, then kEdit gets `k`. Focus comes first so the key events reach the edit.
// Select-all followed by Delete empties any earlier text, so only the given text is typed in.
void MainControls::SetInputs(const QString& n, const QString& k) const
{
    for (auto [edit, text] : {std::pair{NEdit, n}, std::pair{kEdit, k}}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
}

// Clicks the centre of the entry's rectangle in the open list's viewport, where a user would
// click. If the click leaves currentIndex elsewhere, the run stops rather than going on with the
// wrong p.
void MainControls::ChooseP(int index) const
{
    pComboBox->showPopup();
    QAbstractItemView& list = *pComboBox->view();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(index, 0)).center());
    if (pComboBox->currentIndex() != index)
        qFatal("could not choose entry %d of pComboBox", index);
}

// Home sends the slider to its minimum. Focus first, so the key event goes to the slider.
void MainControls::FullSpeed() const
{
    TrackBar->setFocus();
    QTest::keyClick(TrackBar, Qt::Key_Home);
}

// `forms` is declared before `controls`, so the windows exist when `controls` looks up their
// children. A main window that is never exposed ends the run, because the tests that follow click
// and type into it.
OpenWindows::OpenWindows() : controls(forms.mainForm())
{
    forms.mainForm().show();
    if (!QTest::qWaitForWindowExposed(&forms.mainForm()))
        qFatal("the main window did not come up");
}

// Takes whichever widget it is given, such as the modal a ModalWatcher hands over, and finds its
// two edits and OK button by name. A missing one ends the run.
StopControls::StopControls(QWidget& window)
    : dialog(window),
      NrecEdit(Find<QLineEdit>(window, u"NrecEdit"_s)),
      NrepEdit(Find<QLineEdit>(window, u"NrepEdit"_s)),
      OK(Find<QPushButton>(window, u"OK"_s))
{
}

// Qt Test calls this before each test function, so each test gets new windows and no state carries
// over from the previous one. `c_` points into windows_ and is valid only until cleanup.
void FreshWindowsTest::init()
{
    windows_ = std::make_unique<OpenWindows>();
    c_ = &windows_->controls;
}

// Destroys the windows after each test; `c_` is left pointing at freed controls until the next
// init.
void FreshWindowsTest::cleanup()
{
    windows_.reset();
}
