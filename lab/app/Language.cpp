// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/Language.h"

#include "sim/base/Exception.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace labui {

Language languageOf(const QStringList& preferred)
{
    return !preferred.isEmpty() && QLocale(preferred.first()).language() == QLocale::Russian ? Language::Russian
                                                                                             : Language::English;
}

Language systemLanguage()
{
    return languageOf(QLocale::system().uiLanguages());
}

Translation::~Translation()
{
    QCoreApplication::removeTranslator(&english_);
}

void Translation::use(Language language)
{
    if (language == Language::English) {
        if (english_.isEmpty() && !english_.load(u":/i18n/rosoj-lab_en.qm"_s))
            throw sim::Exception(u"The English catalogue is missing from the program");
        QCoreApplication::installTranslator(&english_);
    } else {
        QCoreApplication::removeTranslator(&english_);
    }
    current_ = language;
}

} // namespace labui
