// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram's text twin: the kept transmissions as a table, in the columns of the runner's
// log (slot, block, intact, fate), in the catalogue's words, for a screen reader and for anyone
// who would rather read than look. It holds a copy of the history, taken when the window
// refreshes, so that its rows stay put between refreshes while the run goes on.
#include "lab/core/History.h"

#include <QAbstractTableModel>

#include <vector>

namespace labui {

class TransmissionModel final : public QAbstractTableModel {
public:
    enum Column { Slot, Block, Intact, Fate, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void show(const lab::History& history);
    // The texts follow the language.
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<sim::Transmission> rows_;
};

QString fateText(sim::Fate fate);

} // namespace labui
