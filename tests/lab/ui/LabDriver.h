// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab window's tests share: the window itself, opened in a language (Russian unless
// told) on the offscreen
// platform over a data folder of its own (where it keeps the journal), its controls found by
// their names, and the runner's counts and log for the same inputs, from the rosoj-batch
// executable as a user would run it.
#include "lab/app/LabWindow.h"
#include "lab/app/Language.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace labtest {

// The inputs of a run as the tests set them, with the runner's words for the method and rule.
struct Run {
    QString method = QStringLiteral("wait");     // wait, goback, selective
    QString mode = QStringLiteral("experiment"); // experiment, demo
    QString k = QStringLiteral("5");
    QString blocks = QStringLiteral("100");
    QString p = QStringLiteral("99");
    QString delay = QStringLiteral("0");
    QString seed = QStringLiteral("1");
};

struct BatchOutput {
    QString counts;     // delivered=… rerequests=… sent=… discarded=… time=…
    QStringList log;    // the header, then one line per transmission
    QByteArray logText; // the log as written, byte for byte
};

BatchOutput runBatch(const Run& run);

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
    QTableView* table() const;
    QTableView* journal() const;
    QString figure(const char* name) const { return edit(name)->text(); }
    QString state() const;
    // The window's action whose text is the catalogue's under `key`, in the window's language.
    QAction* action(const char* key) const;

    void enter(const Run& run);
    // The figures as the runner's counts line writes them.
    QString countsLine() const;
    // The table's rows as the runner's log lines, in the catalogue's words turned back.
    QStringList tableRows() const;

private:
    QTemporaryDir ownData_;
    labui::Translation translation_;
    std::unique_ptr<labui::LabWindow> window_;
};

} // namespace labtest

Q_DECLARE_METATYPE(labui::Language)
