// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a failed comparison shows the methods' values: by their fields, not their bytes.
#include "sim/method/Method.h"

#include <ostream>

namespace sim {

inline void PrintTo(const Transmission& t, std::ostream* out)
{
    *out << "{slot " << t.slot << ", block " << t.block << (t.intact ? ", intact, " : ", corrupted, ")
         << FateName(t.fate) << ", " << AnswerName(t.answer) << " " << t.named << (t.answerLost ? " lost" : "")
         << ", " << CauseName(t.cause) << ", at " << t.start << "}";
}

inline void PrintTo(const MethodCounts& c, std::ostream* out)
{
    *out << "{delivered " << c.delivered << ", rerequests " << c.rerequests << ", sent " << c.sent << ", discarded "
         << c.discarded << ", time " << c.time << ", misdelivered " << c.misdelivered << ", lost " << c.lost
         << ", timeouts " << c.timeouts << "}";
}

} // namespace sim
