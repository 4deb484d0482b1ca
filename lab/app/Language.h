// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the lab speaks: Russian, its texts' own, or English through the catalogue
// compiled into the program. It starts as the system's: Russian when the user's first language
// is Russian (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, as Qt reads them on Unix), English
// otherwise; and can be changed while the program runs, when every widget gets LanguageChange.
// Qt's own texts (the file dialogs' buttons, the context menus) follow: in Russian from Qt's
// catalogue as the system installs it, in English as Qt writes them.
#include "lab/core/Format.h"

#include <QLocale>
#include <QTranslator>

namespace labui {

using Language = lab::Language;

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
    QTranslator qtRussian_;
    Language current_ = Language::Russian;
};

} // namespace labui
