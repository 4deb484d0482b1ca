#include "ui/ErrorBox.h"

#include "ui/QtText.h"

#include "sim/base/Exception.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <string>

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

void showException(std::exception_ptr error) noexcept
{
    std::u16string message;
    try {
        message = sim::MessageOf(std::move(error));
    } catch (...) {
        // Out of memory for the message itself: the box comes up empty.
    }
    showErrorMessage(message);
}

} // namespace gui
