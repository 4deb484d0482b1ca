// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ErrorBox.h"

#include "gui/QtText.h"

#include "sim/base/Exception.h"

#include <QGuiApplication>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace gui {

void showErrorMessage(std::u16string_view message) noexcept
{
    try {
        QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                        toQString(sim::WithFullStop(message)), QMessageBox::Ok);
        box.setObjectName(u"ErrorBox"_s);
        box.exec();
    } catch (...) {
        // Nothing is left to tell the user with; the event loop must not see the exception.
    }
}

} // namespace gui
