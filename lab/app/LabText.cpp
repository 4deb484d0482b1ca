// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/LabText.h"

#include "lab/core/Figures.h"

#include "gui/QtText.h"

using namespace Qt::Literals::StringLiterals;

namespace labui {

QString keyText(const char* key)
{
    const lab::TextSource* source = lab::FindText(key);
    // An unknown key shows as the key itself, read as Latin-1.
    return source ? text(*source) : QString::fromLatin1(key);
}

QString methodText(sim::Method method)
{
    // The method's enum value indexes lab::kMethodKeys.
    return keyText(lab::kMethodKeys[static_cast<std::size_t>(method)]);
}

QString messageText(const lab::Message& message)
{
    QString filled = keyText(message.key);
    // Each arg call replaces the lowest-numbered placeholder still present, so the arguments fill
    // %1, %2 and so on in order.
    for (const std::u16string& argument : message.arguments)
        filled = filled.arg(gui::toQString(argument));
    return filled;
}

QString inputErrorText(const lab::InputError& error)
{
    const QString message = keyText(error.key);
    const QString typed = gui::toQString(error.argument);
    // Both at once: a typed "%2" stays as typed.
    if (message.contains(u"%2"_s))
        return message.arg(typed, keyText(lab::FieldKey(error.field)));
    // Without a %2, only %1 gets the typed text and the field's caption is not used.
    return message.arg(typed);
}

} // namespace labui
