// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel of figures as the core lists them (lab::FigureLine): each a read-only field beside its
// label, named by the line's id, whose accessible name is the label's text, so a screen reader
// reads both; a line's note is said under its value and in the field's accessible description.
// A remark over the whole panel (the run's figures are the last run's) stands above the lines.
#include "lab/core/Figures.h"

#include <QGroupBox>

#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace labui {

class FiguresPanel final : public QGroupBox {
public:
    // `title`: a text of the catalogue, lab::Text(key).
    FiguresPanel(const char* title, QWidget* parent);

    // Shown in the catalogue's words of the moment, so a change of language shows on the next call.
    // True when the lines are other ones than before (go-back's preview has one more), whose
    // fields are new and have no place in the window's keyboard order yet.
    bool show(const std::vector<lab::FigureLine>& lines);
    // Empty: no remark.
    void setRemark(const QString& remark);
    QLabel* remark() const { return remark_; }
    // The panel's fields in the order of its lines, for the window's keyboard order.
    std::vector<QWidget*> fields() const;

private:
    struct Row {
        QLabel* label;
        QLineEdit* value;
        QLabel* note;
    };
    void rebuild(const std::vector<lab::FigureLine>& lines);

    const char* title_;
    QLabel* remark_;
    QFormLayout* form_;
    std::vector<Row> rows_;
};

} // namespace labui
