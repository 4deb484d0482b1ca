// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's inputs: the method (with a line on what it does) or the three side by side, k, N, p
// (the simulator's ten values, with the bit error probability each gives), the round trip R,
// the corruption rule and the seed; then the protocol's mechanics, the window W, the numbers M,
// the answers' error parameter pa (none, or one of p's values) and the timer T, each empty for
// its default and with a line on what it does. The panel only holds texts and choices;
// lab::ReadSetup judges them.
#include "lab/core/Setup.h"
#include "lab/core/Texts.h"

#include <QGroupBox>

#include <cstdint>
#include <vector>

class QCheckBox;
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
    // Every control takes these inputs, as from a scenario (its faults are not the panel's).
    void show(const lab::Inputs& inputs);
    void showSeed(std::int64_t seed);
    // The three methods side by side as the run control has them.
    void showSideBySide(bool on);
    QWidget* field(lab::Field field) const;
    // The inputs in the order they are laid out, for the window's keyboard order.
    std::vector<QWidget*> fields() const;
    // Off while a run goes, whose inputs they are: the texts stay readable, the choices shown.
    void setEditable(bool editable);
    void retranslate();

signals:
    // Any input was edited or chosen.
    void changed();
    // The reader asked for the three methods side by side, or for one again.
    void sideBySideToggled(bool on);

private:
    // A field with the line under it that says what it does.
    struct Explained {
        QWidget* field;
        QLabel* about;
        lab::TextSource caption; // texts of the catalogue
        lab::TextSource aboutText;
    };
    void showAbout();

    QFormLayout* form_;
    QComboBox* method_;
    QLabel* about_;
    QCheckBox* sideBySide_;
    QLabel* sideBySideAbout_;
    QLineEdit* k_;
    QLineEdit* blocks_;
    QComboBox* p_;
    QLabel* bits_;
    QLineEdit* delay_;
    QComboBox* mode_;
    QLineEdit* seed_;
    QLineEdit* window_;
    QLineEdit* modulo_;
    QComboBox* answerP_;
    QLineEdit* timer_;
    std::vector<Explained> mechanics_;
};

} // namespace labui
