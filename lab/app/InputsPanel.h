// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's inputs: the method (with a line on what it does), k, N, p (the simulator's ten
// values, with the bit error probability each gives), the round trip R, the corruption rule and
// the seed. The panel only holds texts and choices; lab::ReadSetup judges them.
#include "lab/core/Setup.h"

#include <QGroupBox>

#include <cstdint>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace labui {

class InputsPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit InputsPanel(QWidget* parent);

    lab::Inputs read() const;
    void showSeed(std::int64_t seed);
    QWidget* field(lab::Field field) const;
    // The inputs in the order they are laid out, for the window's keyboard order.
    std::vector<QWidget*> fields() const;
    // Off while a run goes, whose inputs they are: the texts stay readable, the choices shown.
    void setEditable(bool editable);
    void retranslate();

signals:
    // Any input was edited or chosen.
    void changed();

private:
    void showAbout();

    QFormLayout* form_;
    QComboBox* method_;
    QLabel* about_;
    QLineEdit* k_;
    QLineEdit* blocks_;
    QComboBox* p_;
    QLabel* bits_;
    QLineEdit* delay_;
    QComboBox* mode_;
    QLineEdit* seed_;
};

} // namespace labui
