// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run/Report.h"

#include <gtest/gtest.h>

namespace {

TEST(Report, TextsOfTheDialogAndTheStatusBar)
{
    const struct {
        sim::RunResults results;
        sim::ReportTexts texts;
    } cases[] = {
        {{0, 0}, {u"0", u"0", u"Всего переданно: 0", u"Перезапросов: 0"}},
        {{3000, 17}, {u"3000", u"17", u"Всего переданно: 3000", u"Перезапросов: 17"}},
        {{2147483647, 5000000000LL},
         {u"2147483647", u"5000000000", u"Всего переданно: 2147483647", u"Перезапросов: 5000000000"}},
        {{-5, 1}, {u"-5", u"1", u"Всего переданно: -5", u"Перезапросов: 1"}},
    };
    // Each value appears once as bare text and once in a panel's label. Negative values, and
    // values past 32 bits, are printed exactly as given.
    for (const auto& c : cases)
        EXPECT_EQ(sim::MakeReport(c.results), c.texts);
}

} // namespace
