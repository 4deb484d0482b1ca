// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabDriver.h"

#include "lab/app/LabText.h"
#include "lab/app/TransmissionModel.h"

#include "tests/gui/ModalWatcher.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace labtest {
namespace {

// A missing child aborts the whole test process through qFatal instead of returning null, so
// callers dereference the result without checking.
template <typename T>
T* find(const QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("the lab's window has no %s", name);
    return child;
}

// The list's index is used as the method combo's item index both ways: methodIndex turns a word
// into an index, and shownInputs turns an index back into a word.
const QStringList kMethodNames = {u"wait"_s, u"goback"_s, u"selective"_s};
const QStringList kModeNames = {u"demo"_s, u"experiment"_s}; // in the rule box's order

// An unknown name yields -1, which setCurrentIndex takes as no selection.
int methodIndex(const QString& name)
{
    return static_cast<int>(kMethodNames.indexOf(name));
}

} // namespace

// Mechanics options are passed only when non-empty, so the runner keeps its own defaults. "--log
// -" sends the log to stdout after the counts line, so the first line becomes counts and
// everything after the first newline becomes the log.
BatchOutput runBatch(const Run& run)
{
    QStringList arguments = {u"run"_s,      u"--mode"_s,  run.mode,   u"--k"_s,      run.k,
                             u"--blocks"_s, run.blocks,   u"--p"_s,   run.p,         u"--seed"_s,
                             run.seed,      u"--method"_s, run.method, u"--delay"_s, run.delay};
    const std::pair<QString, const QString*> mechanics[] = {
        {u"--window"_s, &run.window},   {u"--modulo"_s, &run.modulo}, {u"--answer-p"_s, &run.answerP},
        {u"--timeout"_s, &run.timer},   {u"--corrupt"_s, &run.corrupt}, {u"--lose"_s, &run.lose},
        {u"--max-steps"_s, &run.maxSteps}};
    for (const auto& [option, value] : mechanics)
        if (!value->isEmpty())
            arguments << option << *value;
    arguments << u"--log"_s << u"-"_s;
    QProcess batch;
    batch.start(QString::fromUtf8(ROSOJ_BATCH), arguments);
    // The wait is capped at 120 s; a timeout or a non-zero exit aborts the test with the runner's
    // stderr.
    if (!batch.waitForFinished(120000) || batch.exitCode() != 0)
        qFatal("rosoj-batch failed: %s", batch.readAllStandardError().constData());
    const QByteArray output = batch.readAllStandardOutput();
    const qsizetype end = output.indexOf('\n');
    BatchOutput result;
    result.counts = QString::fromUtf8(output.left(end));
    result.logText = output.mid(end + 1);
    // SkipEmptyParts drops the empty piece after the final newline, while logText keeps the exact
    // bytes for byte-for-byte comparison.
    result.log = QString::fromUtf8(result.logText).split(u'\n', Qt::SkipEmptyParts);
    return result;
}

// The order matches shownInputs. corrupt, lose and maxSteps are left out because they are never
// typed into the window's fields.
QStringList inputsOf(const Run& run)
{
    return {run.method, run.mode,   run.k,      run.blocks,  run.p,    run.delay,
            run.seed,   run.window, run.modulo, run.answerP, run.timer};
}

// The watcher exists before press runs, so a message box opened modally inside press is seen. Only
// QMessageBox text is kept; any other modal leaves the result empty.
QString messageOf(const std::function<void()>& press)
{
    QString message;
    const ModalWatcher watcher([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal))
            message = box->text();
    });
    press();
    return message;
}

LabDriver::LabDriver(labui::Language language, const QString& dataFolder)
{
    // The variable is set before the window is built, so the window opens over that folder.
    // ownData_ is declared first, so it is destroyed last and outlives the window.
    qputenv("XDG_DATA_HOME", (dataFolder.isEmpty() ? ownData_.path() : dataFolder).toLocal8Bit());
    window_ = std::make_unique<labui::LabWindow>(translation_);
    window_->setLanguage(language);
    window_->show();
    window_->activateWindow();
    // The tests send key clicks, which reach the window only once it is active.
    if (!QTest::qWaitForWindowActive(window_.get()))
        qFatal("the lab's window did not come up");
}

LabDriver::~LabDriver() = default;

QLineEdit* LabDriver::edit(const char* name) const
{
    return find<QLineEdit>(*window_, name);
}

QComboBox* LabDriver::combo(const char* name) const
{
    return find<QComboBox>(*window_, name);
}

QPushButton* LabDriver::button(const char* name) const
{
    return find<QPushButton>(*window_, name);
}

QAbstractButton* LabDriver::toolButton(const char* name) const
{
    return find<QAbstractButton>(*window_, name);
}

QTableView* LabDriver::table() const
{
    return find<QTableView>(*window_, "transmissions");
}

QTableView* LabDriver::journal() const
{
    return find<QTableView>(*window_, "journal");
}

// The match is by visible text in the current language, so after a language switch the same key
// finds the action's new text. The first match wins.
QAction* LabDriver::action(const char* key) const
{
    const QString text = labui::keyText(key);
    for (QAction* candidate : window_->findChildren<QAction*>())
        if (candidate->text() == text)
            return candidate;
    qFatal("the lab's window has no action %s", key);
}

// The bar title is clicked at its centre as a user would click it. If several titles match, the
// last one's menu is used, and the menu must be exposed before its item can be clicked.
void LabDriver::choose(const char* menu, const char* item)
{
    auto* bar = window_->findChild<QMenuBar*>();
    const QString title = labui::keyText(menu);
    QMenu* opened = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->text() == title) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
            opened = entry->menu();
        }
    if (!opened || !QTest::qWaitForWindowExposed(opened))
        qFatal("the lab's window has no menu %s", menu);
    const QString text = labui::keyText(item);
    for (QAction* entry : opened->actions())
        if (entry->text() == text) {
            QTest::mouseClick(opened, Qt::LeftButton, {}, opened->actionGeometry(entry).center());
            return;
        }
    qFatal("the menu %s has no item %s", menu, item);
}

// answerP index 0 becomes an empty string, matching Run's empty default. p is read as the combo's
// text, not its index.
QStringList LabDriver::shownInputs() const
{
    const QComboBox* answerP = combo("answerP");
    return {kMethodNames.value(combo("method")->currentIndex()), kModeNames.value(combo("mode")->currentIndex()),
            edit("k")->text(), edit("blocks")->text(), combo("p")->currentText(), edit("delay")->text(),
            edit("seed")->text(), edit("window")->text(), edit("modulo")->text(),
            answerP->currentIndex() == 0 ? QString() : answerP->currentText(), edit("timer")->text()};
}

QByteArray LabDriver::exportedLog()
{
    // The folder and file are removed when this returns, so the contents are read first. A file
    // that cannot be opened gives an empty result.
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"transmissions.csv"_s);
    window_->exportLogTo(path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LabDriver::stepToTheEnd(int most)
{
    const auto over = [this] {
        const lab::RunState state = window_->control().State();
        return state == lab::RunState::Completed || state == lab::RunState::Stopped;
    };
    // Whether the run is over is checked before each F7 press, so no press is sent after it ends.
    // Both Completed and Stopped count as over.
    for (int i = 0; i < most && !over(); ++i)
        QTest::keyClick(window_.get(), Qt::Key_F7);
    if (!over())
        qFatal("the run did not end in %d steps", most);
}

QString LabDriver::state() const
{
    return find<QLabel>(*window_, "state")->text();
}

void LabDriver::enter(const Run& run)
{
    // The fields are set directly rather than typed, so no key events reach the window.
    combo("method")->setCurrentIndex(methodIndex(run.method));
    // "demo" selects index 0 and any other word selects 1, following kModeNames.
    combo("mode")->setCurrentIndex(run.mode == u"demo"_s ? 0 : 1);
    combo("p")->setCurrentText(run.p);
    edit("k")->setText(run.k);
    edit("blocks")->setText(run.blocks);
    edit("delay")->setText(run.delay);
    edit("seed")->setText(run.seed);
    edit("window")->setText(run.window);
    edit("modulo")->setText(run.modulo);
    edit("timer")->setText(run.timer);
    if (run.answerP.isEmpty())
        combo("answerP")->setCurrentIndex(0);
    else
        combo("answerP")->setCurrentText(run.answerP);
}

QString LabDriver::countsLine() const
{
    QString line = u"delivered=%1 rerequests=%2 sent=%3 discarded=%4 time=%5"_s.arg(
        figure("delivered"), figure("rerequests"), figure("sent"), figure("discarded"), figure("time"));
    // The runner says more of a run with any of the mechanics.
    const lab::Setup* shown = window_->control().Shown();
    // With no run shown, only the five basic figures are given.
    if (shown && !shown->run.mechanics.Ideal())
        line += u" misdelivered=%1 lost=%2 timeouts=%3"_s.arg(figure("misdelivered"), figure("lost"), figure("timeouts"));
    return line;
}

namespace {

// The table's words for the runner's.
QHash<QString, QString> fateNames()
{
    return {{LAB_TEXT("fate.delivered"), u"delivered"_s},
            {LAB_TEXT("fate.rerequested"), u"rerequested"_s},
            {LAB_TEXT("fate.discarded"), u"discarded"_s},
            {LAB_TEXT("fate.misdelivered"), u"misdelivered"_s}};
}

// An answer's cell, "Квитанция 2 (потерян)", as the log's answer, named and answer_lost.
QString answerColumns(const QString& cell)
{
    // An answer of "none" gives the kind "none" with empty name and lost columns.
    if (cell == LAB_TEXT("answer.none"))
        return u"none,,"_s;
    // The pattern is kind, space, number and an optional parenthesised note. "Квитанция 2" gives
    // receipt,2,no and "Квитанция 2 (потерян)" gives receipt,2,yes. An unknown kind or note gives
    // "?,?,?", so a mismatch shows up in the comparison.
    const QRegularExpression answer(u"^(\\S+) (\\d+)( \\((.+)\\))?$"_s);
    const QRegularExpressionMatch parts = answer.match(cell);
    const QHash<QString, QString> kinds = {{LAB_TEXT("receipt"), u"receipt"_s}, {LAB_TEXT("rerequest"), u"rerequest"_s}};
    if (!parts.hasMatch() || !kinds.contains(parts.captured(1)) ||
        (parts.hasCaptured(4) && parts.captured(4) != LAB_TEXT("answer.lost")))
        return u"?,?,?"_s;
    return u"%1,%2,%3"_s.arg(kinds.value(parts.captured(1)), parts.captured(2),
                             parts.hasCaptured(4) ? u"yes"_s : u"no"_s);
}

} // namespace

QStringList LabDriver::tableRows() const
{
    const QAbstractItemModel* model = table()->model();
    const QString yes = LAB_TEXT("yes");
    const QHash<QString, QString> fates = fateNames();
    QStringList rows;
    using Column = labui::TransmissionModel::Column;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto cell = [&](int column) { return model->index(row, column).data().toString(); };
        // An unrecognised fate is written as "?", which never matches the runner's log.
        rows << u"%1,%2,%3,%4"_s.arg(cell(Column::Slot), cell(Column::Block),
                                     cell(Column::Intact) == yes ? u"1"_s : u"0"_s,
                                     fates.value(cell(Column::Fate), u"?"_s));
    }
    return rows;
}

QStringList LabDriver::mechanicsRows() const
{
    const QAbstractItemModel* model = table()->model();
    const QString yes = LAB_TEXT("yes");
    const QHash<QString, QString> fates = fateNames();
    const QHash<QString, QString> causes = {{LAB_TEXT("cause.new"), u"new"_s},
                                            {LAB_TEXT("cause.again"), u"again"_s},
                                            {LAB_TEXT("cause.timer"), u"timer"_s},
                                            {LAB_TEXT("cause.back"), u"back"_s}};
    // The log leaves the number out where the blocks go by their own.
    const lab::Setup* shown = window_->control().Shown();
    // Without a modulo, the name column stays empty, leaving two commas in a row.
    const bool numbered = shown && shown->run.mechanics.modulo.has_value();
    QStringList rows;
    using Column = labui::TransmissionModel::Column;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto cell = [&](int column) { return model->index(row, column).data().toString(); };
        // answerColumns supplies three comma-separated values, so each row has nine fields
        // although the format has seven placeholders.
        rows << u"%1,%2,%3,%4,%5,%6,%7"_s.arg(
            cell(Column::Slot), cell(Column::Block), numbered ? cell(Column::Name) : QString(),
            cell(Column::Intact) == yes ? u"1"_s : u"0"_s, fates.value(cell(Column::Fate), u"?"_s),
            answerColumns(cell(Column::Answer)), causes.value(cell(Column::Cause), u"?"_s));
    }
    return rows;
}

} // namespace labtest
