// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tests share: the controls of both windows found by their object names, the
// texts of the trace, a fixed clock, and the watcher of modal windows that the lab's window
// tests share too (tests/gui).

#include "ui/Forms.h"

#include "sim/method/Trace.h"
#include "tests/gui/ModalWatcher.h"
#include "tests/support/FixedClock.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;
class QWidget;
class TROSOJForm;

namespace gui {
class StatusPanels;
class PacedTimer;
} // namespace gui

// Column 1 of a station grid in a trace worked out without the window, rows 0 to 14.
QStringList TraceColumn(const sim::TraceTable& table, sim::Station station);

struct MainControls {
    explicit MainControls(TROSOJForm& window);

    TROSOJForm& form;
    QWidget* ClientArea;
    QLineEdit* kEdit;
    QLineEdit* NEdit;
    QComboBox* pComboBox;
    QTableWidget* PGrid;
    QTableWidget* SenderGrid;
    QTableWidget* RecieverGrid;
    QPushButton* Start;
    QPushButton* Pause;
    QPushButton* Stop;
    QRadioButton* DemoRB;
    QRadioButton* ExpRB;
    QSlider* TrackBar;
    QProgressBar* ProgressBar1;
    gui::StatusPanels* StatusBar1;
    gui::PacedTimer* Timer;
    QAction* Exit1;

    QTableWidget* Grid(sim::Station station) const;
    // Column 1 of a station grid, rows 0 to 14.
    QStringList Trace(sim::Station station) const;
    bool TraceEmpty() const;
    // Types the texts into the inputs as a user would: select all, delete, type.
    void SetInputs(const QString& n, const QString& k) const;
    // Chooses entry `index` of pComboBox's list with the mouse.
    void ChooseP(int index) const;
    // Moves the speed slider to 0 with the keyboard: one exchange per millisecond.
    void FullSpeed() const;
};

struct StopControls {
    explicit StopControls(QWidget& dialog);

    QWidget& dialog;
    QLineEdit* NrecEdit;
    QLineEdit* NrepEdit;
    QPushButton* OK;
};

// The application's windows as the program makes them, the main window shown and exposed.
struct OpenWindows {
    OpenWindows();

    ApplicationForms forms;
    MainControls controls;
};

// A test class whose every test function starts with freshly opened windows; c_ reaches their
// controls. Qt Test finds init() and cleanup() here and runs them around each test function.
class FreshWindowsTest : public QObject {
    Q_OBJECT

protected slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<OpenWindows> windows_;
    MainControls* c_ = nullptr;
};
