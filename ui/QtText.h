#pragma once
// The simulator's texts are UTF-16, as QString's are: one code unit per character both ways.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace forms {

inline QString ToQString(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

inline std::u16string ToU16(const QString& text)
{
    return text.toStdU16String();
}

} // namespace forms
