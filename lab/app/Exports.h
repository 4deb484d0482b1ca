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

#include <cstdint>

class QWidget;

namespace labui {

// Writes the first `transmissions` of the run on a worker thread, under a modal progress dialog
// whose Cancel stops it. False when cancelled.
bool exportLog(QWidget* parent, const lab::Setup& setup, std::int64_t transmissions, const QString& path);

void exportText(const QByteArray& contents, const QString& path);

enum class ChartFormat { Png, Svg };

// With its title and numbers in `language`.
void exportChart(const lab::Chart& chart, lab::Language language, ChartFormat format, const QString& path);

} // namespace labui
