// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram's text twin: the kept transmissions as a table, in the columns of the runner's
// log (slot, block, the name it carried, intact, fate, the answer and what it named, why A sent
// it) and the diagram's marks of each (a lost answer, a timer run out, a copy, a block taken for
// another), in the catalogue's words, for a screen reader and for anyone who would rather read
// than look: every cell of a row also says the row's marks as its accessible description. It
// holds a copy of the history, taken when the window refreshes, so that its rows stay put
// between refreshes while the run goes on.
#include "lab/core/Diagram.h"
#include "lab/core/History.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace labui {

class TransmissionModel final : public QAbstractTableModel {
public:
    enum Column { Slot, Block, Name, Intact, Fate, Answer, Cause, Marks, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // `geometry` names the blocks as the run shown numbers them.
    void show(const lab::History& history, const lab::Geometry& geometry);
    // The texts follow the language.
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        lab::Mark mark;
        std::int64_t name;
    };
    QString cell(const Row& row, int column) const;

    std::vector<Row> rows_;
};

QString fateText(sim::Fate fate);
// What B answered and what the answer named, and whether it was lost: "Квитанция 2 (потерян)".
QString answerText(const sim::Transmission& transmission);
QString causeText(sim::Cause cause);
// The diagram's marks of a transmission, in the legend's words.
QStringList markWords(const lab::Mark& mark);

} // namespace labui
