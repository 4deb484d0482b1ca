// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Forms.h"

#include "ui/AccessibleNames.h"
#include "ui/StopUnit.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::Literals::StringLiterals;

// Each window's global pointer is set right after the window is made, so it refers to the window
// as soon as the window exists.
ApplicationForms::ApplicationForms()
{
    QApplication::setWindowIcon(QIcon(u":/rosoj/rosoj.png"_s));
    // Installed before either window is built, so the combo boxes in both windows get this
    // factory's interface.
    gui::installAccessibleComboBoxes();
    main_ = std::make_unique<TROSOJForm>();
    ROSOJForm = main_.get();
    stop_ = std::make_unique<TStopForm>();
    StopForm = stop_.get();
}

ApplicationForms::~ApplicationForms()
{
    // Each global pointer is cleared as its window is destroyed, so it never refers to a destroyed
    // window.
    stop_.reset();
    StopForm = nullptr;
    main_.reset();
    ROSOJForm = nullptr;
}
