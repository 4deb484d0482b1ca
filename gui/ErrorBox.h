// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's standard error box, and the guard that every event handler runs inside so
// that no exception ever crosses Qt's event loop: what a handler did before it failed stays
// done, the box shows the failure, and the application carries on.
//
// The box is application-modal and shown with exec(), so the handler that failed resumes only
// after the user has closed it. Tests find it as QApplication::activeModalWidget() (object name
// "ErrorBox") from a queued action and close it there.

#include "sim/base/Exception.h"

#include <string_view>
#include <utility>

namespace gui {

// The critical icon, the application's title (the executable's name unless the program sets
// one, which it does not) and the message with a full stop appended by the usual rule.
void showErrorMessage(std::u16string_view message) noexcept;

template <typename Action>
void guard(Action&& action) noexcept
{
    sim::Guard(std::forward<Action>(action), showErrorMessage);
}

} // namespace gui
