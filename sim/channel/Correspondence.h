// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The correspondence table of the window: the ten values of p that the error parameter's list
// offers, in its order, each beside the bit error probability it gives (p + 1 is the
// probability's reciprocal). The desktop window and the page fill their table and list from it.

#include <array>
#include <string_view>

namespace sim {

struct Correspondence {
    std::u16string_view probability;
    std::u16string_view p;
};

inline constexpr std::array<Correspondence, 10> kCorrespondence = {{
    {u"10^-2", u"99"},
    {u"5*10^-3", u"199"},
    {u"2*10^-3", u"499"},
    {u"10^-3", u"999"},
    {u"5*10^-4", u"1999"},
    {u"2*10^-4", u"4999"},
    {u"10^-4", u"9999"},
    {u"5*10^-5", u"19999"},
    {u"2*10^-5", u"49999"},
    {u"10^-5", u"99999"},
}};

} // namespace sim
