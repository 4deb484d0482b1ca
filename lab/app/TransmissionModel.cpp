// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/TransmissionModel.h"

#include "lab/app/LabText.h"

namespace labui {

QString fateText(sim::Fate fate)
{
    switch (fate) {
    case sim::Fate::Delivered:
        return LAB_TEXT("fate.delivered");
    case sim::Fate::ReRequested:
        return LAB_TEXT("fate.rerequested");
    case sim::Fate::Discarded:
        return LAB_TEXT("fate.discarded");
    case sim::Fate::Misdelivered:
        return LAB_TEXT("fate.misdelivered");
    }
    return {};
}

void TransmissionModel::show(const lab::History& history)
{
    beginResetModel();
    rows_.resize(history.Size());
    for (std::size_t i = 0; i < history.Size(); ++i)
        rows_[i] = history[i].transmission;
    endResetModel();
}

void TransmissionModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!rows_.empty())
        emit dataChanged(index(0, Intact), index(rowCount() - 1, Fate));
}

int TransmissionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TransmissionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransmissionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const sim::Transmission& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case Slot:
        return QString::number(row.slot);
    case Block:
        return QString::number(row.block);
    case Intact:
        return row.intact ? LAB_TEXT("yes") : LAB_TEXT("no");
    case Fate:
        return fateText(row.fate);
    default:
        return {};
    }
}

QVariant TransmissionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Slot:
        return LAB_TEXT("column.slot");
    case Block:
        return LAB_TEXT("column.block");
    case Intact:
        return LAB_TEXT("column.intact");
    case Fate:
        return LAB_TEXT("column.fate");
    default:
        return {};
    }
}

} // namespace labui
