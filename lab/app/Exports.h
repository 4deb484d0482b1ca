// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab writes to files: the run's transmissions as the runner's CSV log, the journal
// as CSV, and the chart as PNG or SVG. Each file is written beside its target under a temporary name and renamed over
// it only when it is whole, so a failed or cancelled write leaves nothing behind; a failure
// throws with the catalogue's message.
#include "lab/core/Chart.h"
#include "lab/core/Setup.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

class QWidget;

namespace labui {

// Writes the first `transmissions` of the run on a worker thread, under a progress dialog whose
// Cancel stops it, as `stop` set on the UI thread meanwhile does. The dialog blocks no window, so
// that closing the parent can stop the export too: the caller keeps the user from changing
// anything until it returns. False when stopped.
bool exportLog(QWidget* parent, const lab::Setup& setup, std::int64_t transmissions, const QString& path,
               std::atomic<bool>& stop);

void exportText(const QByteArray& contents, const QString& path);

enum class ChartFormat { Png, Svg };

// With its title and numbers in `language`.
void exportChart(const lab::Chart& chart, lab::Language language, ChartFormat format, const QString& path);

} // namespace labui
