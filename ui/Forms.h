// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's two windows, made the way the program's entry makes them: the main window
// first, then the results dialog, hidden; ROSOJForm and StopForm refer to them while they live,
// and they go in the opposite order, the dialog first. The application's icon is set with them.

#include <memory>

class TROSOJForm;
class TStopForm;

class ApplicationForms {
public:
    ApplicationForms();
    ~ApplicationForms();
    ApplicationForms(const ApplicationForms&) = delete;
    ApplicationForms& operator=(const ApplicationForms&) = delete;

    TROSOJForm& mainForm() const { return *main_; }

private:
    std::unique_ptr<TROSOJForm> main_;
    std::unique_ptr<TStopForm> stop_;
};
