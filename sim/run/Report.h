// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results of a run as the report shows them: in the results dialog's two fields and in
// the first two panels of the status bar.

#include "sim/method/RunRecord.h"

#include <string>

namespace sim {

struct ReportTexts {
    std::u16string delivered;       // the dialog's NrecEdit
    std::u16string rerequests;      // the dialog's NrepEdit
    std::u16string deliveredPanel;  // status bar panel 0
    std::u16string rerequestsPanel; // status bar panel 1

    friend bool operator==(const ReportTexts&, const ReportTexts&) = default;
};

ReportTexts MakeReport(RunResults results);

} // namespace sim
