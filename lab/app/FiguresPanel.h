// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel of figures as the core lists them (lab::FigureLine): each a read-only field beside its
// label, named by the line's id, whose accessible name is the label's text, so a screen reader
// reads both; a line's note is said under its value and in the field's accessible description.
// Several runs' lines (the three methods side by side) stand in columns beside one label, each
// field named by the line's id and its column's suffix and said with its column's caption; a note
// is written once under its line, and each field it holds for says it in its tooltip too. A
// remark over the whole panel (the run's figures are the last run's) stands above the lines.
// The fields are flat and a line of text tall, so that a run's every figure is in view at once.
#include "lab/core/Figures.h"
#include "lab/core/Texts.h"

#include <QGroupBox>
#include <QString>

#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace labui {

// One run's lines, in a column of their own.
struct FigureColumn {
    std::vector<lab::FigureLine> lines;
    QString suffix;  // after the id in each field's name
    QString caption; // said with each field; empty for a panel of one column
};

class FiguresPanel final : public QGroupBox {
public:
    // `title`: a text of the catalogue, lab::Text(key).
    FiguresPanel(lab::TextSource title, QWidget* parent);

    // Shown in the catalogue's words of the moment, so a change of language shows on the next call.
    // True when the lines are other ones than before (go-back's preview has one more), whose
    // fields are new and have no place in the window's keyboard order yet.
    bool show(const std::vector<lab::FigureLine>& lines);
    // Columns of the same lines, in the same order.
    bool show(const std::vector<FigureColumn>& columns);
    // Empty: no remark.
    void setRemark(const QString& remark);
    QLabel* remark() const { return remark_; }
    // The panel's fields line by line, column by column, for the window's keyboard order.
    std::vector<QWidget*> fields() const;

private:
    struct Row {
        QLabel* label;
        std::vector<QLineEdit*> values; // one a column
        QLabel* note;
    };
    bool sameShape(const std::vector<FigureColumn>& columns) const;
    void rebuild(const std::vector<FigureColumn>& columns);

    lab::TextSource title_;
    QLabel* remark_;
    QGridLayout* grid_;
    std::vector<Row> rows_;
};

} // namespace labui
