// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart on the screen, painted from the run control's chart, which follows the inputs.
#include "lab/core/LabControl.h"

#include <QWidget>

namespace labui {

class ChartView final : public QWidget {
    Q_OBJECT
public:
    ChartView(const lab::LabControl& control, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const lab::LabControl& control_;
};

} // namespace labui
