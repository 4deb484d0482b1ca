// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Exception.h"

#include <gtest/gtest.h>

#include "sim/base/Convert.h"

#include <new>
#include <string>

namespace {

// These tests check how error texts are shown. WithFullStop adds a '.' only when the last
// character's code is above '.'. MessageOf turns any captured exception into UTF-16 text.
// Exception, MessageOf and ConvertInput keep a message whole past an embedded NUL.
TEST(ErrorText, FullStopOnlyAfterACharacterAboveTheFullStop)
{
    const struct {
        std::u16string message;
        std::u16string shown;
    } cases[] = {
        {u"'abc' is not a valid integer value", u"'abc' is not a valid integer value."},
        {u"Done.", u"Done."},
        {u"Stop!", u"Stop!"},       // '!' is below '.'
        {u"Range 0-", u"Range 0-"}, // '-' is below '.'
        {u"at most 1000000", u"at most 1000000."},
        {u"Ошибка", u"Ошибка."},
        {u"", u""},
        {u"a/", u"a/."}, // '/' is the first code above '.'
    };
    // The Cyrillic case gets a stop because its letters' codes are above '.'. The empty case has
    // no last character, so nothing is added.
    for (const auto& c : cases)
        EXPECT_EQ(sim::WithFullStop(c.message), c.shown);
}

TEST(ErrorText, MessageOfEachKindOfThrow)
{
    // Each kind of throw is checked. A sim::Exception gives its own text and a runtime_error gives
    // its narrow text as UTF-16. bad_alloc gives a fixed text, and a thrown int gives an empty
    // message.
    EXPECT_EQ(sim::MessageOf(std::make_exception_ptr(sim::Exception(u"Сбой"))), u"Сбой");
    EXPECT_EQ(sim::MessageOf(std::make_exception_ptr(std::runtime_error("plain"))), u"plain");
    EXPECT_EQ(sim::MessageOf(std::make_exception_ptr(std::bad_alloc())), u"Out of memory");
    EXPECT_EQ(sim::MessageOf(std::make_exception_ptr(42)), u"");
}

// A user's text may hold a NUL character, and a message that quotes it keeps all that follows.
TEST(ErrorText, MessageKeepsEverythingAfterANul)
{
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length; without it the u16string would end at the NUL.
    const std::u16string quoted = u"'\0x' is not a valid integer value"s;
    EXPECT_EQ(sim::Exception(quoted).Message(), quoted);
    EXPECT_EQ(sim::MessageOf(std::make_exception_ptr(sim::Exception(quoted))), quoted);
    EXPECT_EQ(sim::MessageOf(std::make_exception_ptr(sim::Exception("a\0b"s))), u"a\0b"s);
    try {
        // ConvertInput rejects the text and quotes it whole, NUL included, in the expected
        // message.
        sim::ConvertInput(sim::Input::DataLength, u"\0x"s);
        FAIL() << "a NUL is no digit";
    } catch (const sim::Exception& error) {
        EXPECT_EQ(error.Message(), quoted);
    }
}

} // namespace
