// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's texts are UTF-16, as QString's are: one code unit per character both ways.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace gui {

inline QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

inline std::u16string toU16(const QString& text)
{
    return text.toStdU16String();
}

} // namespace gui
