// SPDX-License-Identifier: GPL-3.0-or-later
// The window's files: the File menu's exports and scenarios, each a file dialog and then the same
// export or reading a test makes, the lessons that ship with the lab, and the journal kept in the
// user's data folder between sessions. A close of the window during an export stops the export
// as its Cancel does, and the window closes once the export has returned.
#include "lab/app/Exports.h"
#include "lab/app/LabText.h"
#include "lab/app/LabWindow.h"

#include "lab/core/Scenarios.h"

#include "gui/QtText.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QToolBar>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

QString filterOf(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.toUpper() + u" (*."_s + suffix + u")"_s;
}

QString chooseFile(QWidget* parent, const QString& title, const QString& name)
{
    return QFileDialog::getSaveFileName(parent, title, name, filterOf(name));
}

// The page's name for a file of the run shown.
QString runFileName(const lab::Setup& shown, const QString& suffix)
{
    return u"rosoj-lab-%1-%2.%3"_s.arg(QLatin1StringView(sim::MethodName(shown.run.method))).arg(shown.run.seed).arg(suffix);
}

} // namespace

void LabWindow::exportLogTo(const QString& path)
{
    const lab::Setup* shown = control_->Shown();
    if (!shown)
        return;
    std::atomic<bool> stop{false};
    holdForExport(&stop);
    const auto release = qScopeGuard([this] {
        holdForExport(nullptr);
        if (std::exchange(closeAfterExport_, false))
            close();
    });
    exportLog(this, *shown, control_->CurrentFigures().counts.sent, path, stop);
}

void LabWindow::holdForExport(std::atomic<bool>* stop)
{
    exportStop_ = stop;
    const bool free = stop == nullptr;
    centralWidget()->setEnabled(free);
    faultsBar_->setEnabled(free);
    for (QActionGroup* group : {heldInExport_, languages_})
        group->setEnabled(free);
}

void LabWindow::closeEvent(QCloseEvent* event)
{
    // The export's loop is under this event, on the stack: the window can close only after it.
    if (exportStop_) {
        *exportStop_ = true;
        closeAfterExport_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void LabWindow::exportChartTo(const QString& path)
{
    exportChart(control_->CurrentChart(), control_->CurrentLanguage(),
                path.endsWith(u".svg"_s, Qt::CaseInsensitive) ? ChartFormat::Svg : ChartFormat::Png, path);
}

void LabWindow::exportJournalTo(const QString& path)
{
    exportText(QByteArray::fromStdString(control_->CurrentJournal().Csv()), path);
}

void LabWindow::chooseRunFile(const QString& title, const QString& suffix, void (LabWindow::*write)(const QString&))
{
    const lab::Setup* shown = control_->Shown();
    if (!shown)
        return;
    const QString path = chooseFile(this, title, runFileName(*shown, suffix));
    if (!path.isEmpty())
        (this->*write)(path);
}

void LabWindow::chooseChartFile(bool svg)
{
    const QString path = chooseFile(this, svg ? LAB_TEXT("export.svg") : LAB_TEXT("export.png"),
                                    svg ? u"rosoj-lab-chart.svg"_s : u"rosoj-lab-chart.png"_s);
    if (!path.isEmpty())
        exportChartTo(path);
}

void LabWindow::chooseJournalFile()
{
    const QString path = chooseFile(this, LAB_TEXT("journal.export"), u"rosoj-lab-journal.csv"_s);
    if (!path.isEmpty())
        exportJournalTo(path);
}

void LabWindow::saveScenarioTo(const QString& path)
{
    if (const auto scenario = control_->ScenarioText())
        exportText(QByteArray::fromStdString(*scenario), path);
}

void LabWindow::openScenarioFrom(const QString& path)
{
    QFile file(path);
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowMessage({"error.read", {gui::toU16(path), gui::toU16(file.errorString())}});
        return;
    }
    control_->LoadScenario(text.toStdString());
}

void LabWindow::chooseScenarioToOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, LAB_TEXT("scenario.load"), QString(),
                                                      filterOf(u"scenario.json"_s));
    if (!path.isEmpty())
        openScenarioFrom(path);
}

void LabWindow::openShippedScenario(std::string_view name)
{
    control_->LoadScenario(lab::ShippedScenarioText(name));
}

QString LabWindow::journalPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/journal.csv"_s;
}

void LabWindow::keepJournal()
{
    const QString path = journalPath();
    QDir().mkpath(QFileInfo(path).path()); // where it cannot be made, the write below says why
    exportJournalTo(path);
}

void LabWindow::restoreJournal()
{
    QFile kept(journalPath());
    if (kept.open(QIODevice::ReadOnly))
        control_->RestoreJournal(kept.readAll().toStdString());
}

} // namespace labui
