// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/Language.h"

#include "sim/base/Exception.h"

#include <QCoreApplication>
#include <QLibraryInfo>

using namespace Qt::Literals::StringLiterals;

namespace labui {

Language languageOf(const QStringList& preferred)
{
    // Only the first preferred language decides: ["en-US", "ru-RU"] gives English, ["ru-RU",
    // "en-US"] gives Russian, and an empty list gives English.
    return !preferred.isEmpty() && QLocale(preferred.first()).language() == QLocale::Russian ? Language::Russian
                                                                                             : Language::English;
}

Language systemLanguage()
{
    return languageOf(QLocale::system().uiLanguages());
}

Translation::~Translation()
{
    // Both translators are members that die with this object, so they are taken out of the
    // application first.
    QCoreApplication::removeTranslator(&english_);
    QCoreApplication::removeTranslator(&qtRussian_);
}

void Translation::use(Language language)
{
    if (language == Language::English) {
        // The catalogue is loaded only on the first switch to English; later switches reuse it,
        // and a load that fails throws before anything is installed.
        if (english_.isEmpty() && !english_.load(u":/i18n/rosoj-lab_en.qm"_s))
            throw sim::Exception(u"The English catalogue is missing from the program");
        // In English, Qt's own texts are left in the English Qt writes them in.
        QCoreApplication::removeTranslator(&qtRussian_);
        QCoreApplication::installTranslator(&english_);
    } else {
        QCoreApplication::removeTranslator(&english_);
        // Without Qt's catalogue (a system without qt6-translations-l10n) its dialogs speak English.
        if (qtRussian_.isEmpty())
            static_cast<void>(qtRussian_.load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        if (!qtRussian_.isEmpty())
            QCoreApplication::installTranslator(&qtRussian_);
    }
    // This is reached only after a successful switch, so a throw leaves the current language as it
    // was.
    current_ = language;
}

} // namespace labui
