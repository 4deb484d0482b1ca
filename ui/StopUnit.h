// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TStopForm: the results dialog. One instance, StopForm, exists hidden from start-up to exit;
// every report writes the run's two results into it and shows it modally.
//
//   Label1    "Колличество переданных сообщений"
//   NrecEdit  blocks delivered (read-only)
//   Label2    "Колличество перезапросов "
//   NrepEdit  re-requests (read-only)
//   OK        closes the dialog, as its close box does
//
// It has neither a default nor a cancel button: Enter closes it only on a focused OK, and Esc
// does nothing. It first comes up where it was designed and afterwards where the user left it.

#include "sim/run/Report.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TStopForm;
}

class TStopForm : public QDialog {
    Q_OBJECT

public:
    explicit TStopForm(QWidget* parent = nullptr);
    ~TStopForm() override;

    // The dialog's part of a report: the counts into the two fields.
    void setResults(const sim::ReportTexts& texts);

private:
    std::unique_ptr<Ui::TStopForm> ui;
};

extern TStopForm* StopForm;
