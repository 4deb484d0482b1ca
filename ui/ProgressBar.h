// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress bar whose empty range (minimum equal to maximum, as after a run of no blocks) shows
// as an empty bar. QProgressBar shows such a range as a moving "busy" bar, which would tell an
// idle window's user that something is still under way. The values themselves are QProgressBar's.

#include <QProgressBar>

namespace gui {

class ProgressBar : public QProgressBar {
    Q_OBJECT

public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gui
