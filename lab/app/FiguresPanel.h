// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run's figures, live: each a read-only field beside its label, whose accessible name is
// the label's text and whose value is the field's, so a screen reader reads both.
#include "lab/core/Figures.h"

#include <QGroupBox>

#include <array>
#include <cstdint>
#include <optional>

class QFormLayout;
class QLineEdit;

namespace labui {

class FiguresPanel final : public QGroupBox {
public:
    // The figures in the order they are shown.
    enum Figure { Delivered, Rerequests, Discarded, Sent, Time, Throughput, Theory, Expected, Z, KOpt, Seed, Count };

    explicit FiguresPanel(QWidget* parent);

    void show(const lab::Figures& figures, std::optional<std::int64_t> seed);
    QString value(Figure figure) const;
    void retranslate();

private:
    QFormLayout* form_;
    std::array<QLineEdit*, Count> fields_{};
};

} // namespace labui
