// SPDX-License-Identifier: GPL-3.0-or-later
// The window's File menu: the exports, each a file dialog and then the same export a test makes.
#include "lab/app/Exports.h"
#include "lab/app/LabText.h"
#include "lab/app/LabWindow.h"

#include <QFileDialog>

using namespace Qt::Literals::StringLiterals;

namespace labui {

void LabWindow::exportLogTo(const QString& path)
{
    const lab::Setup* shown = control_->Shown();
    if (!shown)
        return;
    exportLog(this, *shown, control_->CurrentFigures().counts.sent, path);
}

void LabWindow::exportChartTo(const QString& path)
{
    exportChart(control_->CurrentChart(),
                path.endsWith(u".svg"_s, Qt::CaseInsensitive) ? ChartFormat::Svg : ChartFormat::Png, path);
}

void LabWindow::chooseLogFile()
{
    const QString path =
        QFileDialog::getSaveFileName(this, LAB_TEXT("export.log"), u"transmissions.csv"_s, u"CSV (*.csv)"_s);
    if (!path.isEmpty())
        exportLogTo(path);
}

void LabWindow::chooseChartFile(bool svg)
{
    const QString suffix = svg ? u"svg"_s : u"png"_s;
    const QString path =
        QFileDialog::getSaveFileName(this, svg ? LAB_TEXT("export.svg") : LAB_TEXT("export.png"), u"chart."_s + suffix,
                                     suffix.toUpper() + u" (*."_s + suffix + u")"_s);
    if (!path.isEmpty())
        exportChartTo(path);
}

} // namespace labui
