// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run/Report.h"

#include <string>

namespace sim {
namespace {

// Formats the two counts as decimal text and prefixes the status-bar captions to them. Decimal
// widens each ASCII character from std::to_string to char16_t, so -12 becomes u"-12".
std::u16string Decimal(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

ReportTexts MakeReport(RunResults results)
{
    ReportTexts texts;
    texts.delivered = Decimal(results.delivered);
    texts.rerequests = Decimal(results.rerequests);
    texts.deliveredPanel = u"Всего переданно: " + texts.delivered;
    texts.rerequestsPanel = u"Перезапросов: " + texts.rerequests;
    return texts;
}

} // namespace sim
