// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal of runs as a table: the core's columns and cells (lab::Journal), a cell that gives
// a key of the catalogue (a method's or a rule's name) in the catalogue's words, numbers as the
// lab's language writes them.
#include "lab/core/LabControl.h"

#include <QAbstractTableModel>

namespace labui {

class JournalModel final : public QAbstractTableModel {
public:
    JournalModel(const lab::LabControl& control, QObject* parent);

    // The journal or the language changed.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const lab::LabControl& control_;
};

} // namespace labui
