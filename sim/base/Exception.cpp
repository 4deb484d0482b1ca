// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Exception.h"

#include "sim/base/Text.h"

#include <new>

namespace sim {

// Keeps the UTF-8 text for what() and its UTF-16 decoding for Message().
Exception::Exception(const std::string& utf8Message)
    : std::runtime_error(utf8Message), message_(std::make_shared<const std::u16string>(FromUtf8(utf8Message)))
{
}

Exception::Exception(std::u16string_view message)
    : std::runtime_error(ToUtf8(message)), message_(std::make_shared<const std::u16string>(message))
{
}

std::u16string Exception::Message() const
{
    return *message_;
}

std::u16string WithFullStop(std::u16string_view message)
{
    std::u16string text(message);
    // Compares code units: 'e' (0x65) is above '.' (0x2E) and gets a stop, while '!' (0x21) and
    // ')' (0x29) do not.
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}

std::u16string MessageOf(std::exception_ptr error) noexcept
{
    // The outer try catches what the handlers throw themselves, such as bad_alloc while copying or
    // decoding a message, so nothing leaves this noexcept function.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            return e.Message();
        } catch (const std::bad_alloc&) {
            return u"Out of memory";
        } catch (const std::exception& e) {
            return FromUtf8(e.what());
        }
    } catch (...) {
        // Not an exception, or no memory left for the message: the box comes up empty.
    }
    return {};
}

} // namespace sim
