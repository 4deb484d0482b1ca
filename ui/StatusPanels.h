// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar made of panels side by side, each as wide as it was designed; the last one
// reaches the bar's right end whatever its own width. The panels are labels, so their texts
// can be read back and reach screen readers. No size grip: the windows have a fixed size.

#include <QStatusBar>

#include <vector>

class QLabel;

namespace gui {

class StatusPanels : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusPanels(QWidget* parent = nullptr);

    // Replaces the panels by ones of these widths, all empty.
    void setPanelWidths(const std::vector<int>& widths);
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    QRect panelRect(int panel) const; // in the bar's coordinates

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutPanels();

    std::vector<int> widths_;
    std::vector<QLabel*> panels_;
};

} // namespace gui
