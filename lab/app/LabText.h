// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's texts as the user reads them: the catalogue's Russian source (lab/core/Texts.h),
// translated through the translator installed for the chosen language. Looked up at the moment
// of use, so that a change of language shows on the next retranslation.
#include "lab/core/Setup.h"
#include "lab/core/Texts.h"

#include "sim/method/Method.h"

#include <QCoreApplication>
#include <QString>

namespace labui {

inline QString text(lab::TextSource source)
{
    return QCoreApplication::translate(lab::kTextContext, source.text, source.comment);
}

// A text of the catalogue by a key known only at run time, as the core gives its keys.
QString keyText(const char* key);

// The method's name in the catalogue's words.
QString methodText(sim::Method method);

// A message of the core's, its arguments filled in.
QString messageText(const lab::Message& message);

// A refused input: %1 the text as typed, %2 (where the message names it) the field's caption.
QString inputErrorText(const lab::InputError& error);

} // namespace labui

// A text of the catalogue by its key; an unknown key does not compile.
#define LAB_TEXT(key) ::labui::text(::lab::Text(key))
