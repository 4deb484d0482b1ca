// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the lab speaks: Russian, its texts' own, or English through the catalogue
// compiled into the program. It starts as the system's: Russian when the user's first language
// is Russian (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, as Qt reads them on Unix), English
// otherwise; and can be changed while the program runs, when every widget gets LanguageChange.
#include <QLocale>
#include <QTranslator>

namespace labui {

enum class Language { Russian, English };

// `preferred`: the user's languages, first the most wanted, as QLocale::uiLanguages gives them.
Language languageOf(const QStringList& preferred);
Language systemLanguage();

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
