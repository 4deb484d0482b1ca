// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the lab speaks: Russian, its texts' own, or English through the catalogue
// compiled into the program. It starts as the system's (Russian when the system's is Russian)
// and can be changed while the program runs; every widget then gets a LanguageChange event.
#include <QLocale>
#include <QTranslator>

namespace labui {

enum class Language { Russian, English };

Language languageOf(const QLocale& locale);

class Translation {
public:
    Translation() = default;
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    void use(Language language);
    Language current() const { return current_; }

private:
    QTranslator english_;
    Language current_ = Language::Russian;
};

} // namespace labui
