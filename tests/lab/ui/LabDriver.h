// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab window's tests share: the window itself, opened in a language (Russian unless
// told) on the offscreen
// platform over a data folder of its own (where it keeps the journal), its controls found by
// their names, its menus chosen from as a user chooses, and the runner's counts and log for the
// same inputs, from the rosoj-batch executable as a user would run it.
#include "lab/app/LabWindow.h"
#include "lab/app/Language.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace labtest {

// The inputs of a run as the tests set them, with the runner's words for the method and rule.
struct Run {
    Run() = default;
    Run(QString method, QString mode, QString k, QString blocks, QString p, QString delay, QString seed)
        : method(std::move(method)), mode(std::move(mode)), k(std::move(k)), blocks(std::move(blocks)),
          p(std::move(p)), delay(std::move(delay)), seed(std::move(seed))
    {
    }

    QString method = QStringLiteral("wait");     // wait, goback, selective
    QString mode = QStringLiteral("experiment"); // experiment, demo
    QString k = QStringLiteral("5");
    QString blocks = QStringLiteral("100");
    QString p = QStringLiteral("99");
    QString delay = QStringLiteral("0");
    QString seed = QStringLiteral("1");
    // The protocol's mechanics as the runner's options take them, each empty for its default.
    QString window;
    QString modulo;
    QString answerP;
    QString timer;
    QString corrupt; // the runner's lists of chosen faults, which the window takes while stepping
    QString lose;
    QString maxSteps; // for the runs that could stick
};

struct BatchOutput {
    QString counts;     // delivered=… rerequests=… sent=… discarded=… time=…, and with the mechanics
                        // misdelivered=… lost=… timeouts=…
    QStringList log;    // the header, then one line per transmission
    QByteArray logText; // the log as written, byte for byte
};

BatchOutput runBatch(const Run& run);

// The inputs of `run` in the words of the runner, as the window's fields should show them: the
// method, the rule, k, N, p, R, the seed, W, M, pa and T.
QStringList inputsOf(const Run& run);

// The text of the message box that `press` brings up, closed as a user closes it; empty when
// none came up.
QString messageOf(const std::function<void()>& press);

class LabDriver {
public:
    // `dataFolder`: the user's data folder (XDG_DATA_HOME) the window opens over, as after a
    // restart; empty, a new empty one of the driver's own.
    explicit LabDriver(labui::Language language = labui::Language::Russian, const QString& dataFolder = {});
    ~LabDriver();

    labui::LabWindow& window() { return *window_; }
    QLineEdit* edit(const char* name) const;
    QComboBox* combo(const char* name) const;
    QPushButton* button(const char* name) const;
    // A button of the tool bar of faults.
    QAbstractButton* toolButton(const char* name) const;
    QTableView* table() const;
    QTableView* journal() const;
    QString figure(const char* name) const { return edit(name)->text(); }
    QString state() const;
    // The window's action whose text is the catalogue's under `key`, in the window's language.
    QAction* action(const char* key) const;

    // Opens the menu bar's menu whose title is the catalogue's under `menu` and clicks its item
    // under `item`.
    void choose(const char* menu, const char* item);

    // Its inputs, the mechanics' settings among them; chosen faults are chosen while stepping.
    void enter(const Run& run);
    // Presses Step (its key) until the run is over, at most `most` times.
    void stepToTheEnd(int most = 10000);
    // The figures as the runner's counts line writes them for the run shown.
    QString countsLine() const;
    // The inputs the window's fields show, as inputsOf writes a run's.
    QStringList shownInputs() const;
    // The run's transmissions as the File menu exports them.
    QByteArray exportedLog();
    // The table's rows as the runner's log lines, in the catalogue's words turned back.
    QStringList tableRows() const;
    // The same with the mechanics' columns, as the runner logs a run with any of them.
    QStringList mechanicsRows() const;

private:
    QTemporaryDir ownData_;
    labui::Translation translation_;
    std::unique_ptr<labui::LabWindow> window_;
};

} // namespace labtest

Q_DECLARE_METATYPE(labui::Language)
