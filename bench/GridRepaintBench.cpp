// SPDX-License-Identifier: GPL-3.0-or-later
// What one repaint of both station grids costs after an exchange of a block of k characters: the
// real main window on the offscreen platform, after one demonstration step.

#include "OffscreenApplication.h"

#include "gui/PacedTimer.h"
#include "sim/method/Exchange.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

void BM_GridRepaint(benchmark::State& state)
{
    EnsureApplication();
    ApplicationForms forms;
    TROSOJForm& window = forms.mainForm();
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    window.findChild<QLineEdit*>(QStringLiteral("kEdit"))->setText(QString::number(state.range(0)));
    window.findChild<QLineEdit*>(QStringLiteral("NEdit"))->setText(QStringLiteral("1"));
    window.findChild<QPushButton*>(QStringLiteral("Start"))->click();
    emit window.findChild<gui::PacedTimer*>(QStringLiteral("Timer"))->timeout(); // one step, at once
    auto* sender = window.findChild<QTableWidget*>(QStringLiteral("SenderGrid"));
    if (sender->item(1, 1)->text().size() != state.range(0) + sim::kFraming)
        state.SkipWithError("the step did not show its block");
    QWidget* grids[] = {sender->viewport(),
                        window.findChild<QTableWidget*>(QStringLiteral("RecieverGrid"))->viewport()};
    for (auto _ : state) {
        for (QWidget* grid : grids)
            grid->repaint();
    }
    window.close();
}

BENCHMARK(BM_GridRepaint)
    ->ArgName("k")
    ->Arg(5)
    ->Arg(50)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
