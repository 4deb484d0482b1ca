// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one exception type that every failure of the simulator raises. Its message is what the
// error box shows.

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace sim {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& utf8Message);
    explicit Exception(std::u16string_view message);

    std::u16string Message() const;

private:
    // The whole text: what() ends at a NUL character, which a user's input may hold. Shared, so
    // that copying the exception cannot throw.
    std::shared_ptr<const std::u16string> message_;
};

// The error box's text: a message whose last character has a code above that of "." gets a
// full stop, so "... integer value" gains one and "Failed." or "Out of memory!" do not.
std::u16string WithFullStop(std::u16string_view message);

// The message of whatever was thrown, as the error box shows it: an Exception's own text, a
// standard exception's what(), and nothing for anything else or when memory runs out for the
// message itself.
std::u16string MessageOf(std::exception_ptr error) noexcept;

// Runs an event handler's `action`; the message of whatever it throws goes to `showError` (the
// view's error box), so that no failure crosses the view's event loop: what the action did
// before it failed stays done, and the view carries on.
template <class Action, class ShowError>
void Guard(Action&& action, ShowError&& showError)
{
    try {
        std::forward<Action>(action)();
    } catch (...) {
        std::forward<ShowError>(showError)(MessageOf(std::current_exception()));
    }
}

} // namespace sim
