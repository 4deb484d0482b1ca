// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Texts.h"

namespace lab {

const TextSource* FindText(std::string_view key) noexcept
{
    // A linear scan; if two entries shared a key, the first one's source would be returned.
    for (const TextEntry& entry : kTexts)
        if (entry.key == key)
            return &entry.source;
    return nullptr;
}

} // namespace lab
