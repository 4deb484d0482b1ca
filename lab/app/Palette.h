// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab's colours: Okabe and Ito's palette, which readers with any common colour vision
// deficiency tell apart. No mark depends on colour alone: each has a line style, a hatch, a
// shape or a text beside it as well.
#include <QColor>

namespace labui::palette {

inline const QColor kBlue{0x00, 0x72, 0xB2};
inline const QColor kVermillion{0xD5, 0x5E, 0x00};
inline const QColor kBluishGreen{0x00, 0x9E, 0x73};
inline const QColor kOrange{0xE6, 0x9F, 0x00};
inline const QColor kReddishPurple{0xCC, 0x79, 0xA7};
inline const QColor kSkyBlue{0x56, 0xB4, 0xE9};
inline const QColor kYellow{0xF0, 0xE4, 0x42};
inline const QColor kGrey{0x99, 0x99, 0x99};
inline const QColor kInk{0x20, 0x20, 0x20};

} // namespace labui::palette
