// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's notes about its own set-up, such as "QStandardPaths: XDG_RUNTIME_DIR not set", tell the
// user of a runner nothing about the plot, so they stay off its standard error.

namespace plot {

// Drops Qt's debug, information and warning messages from now on; critical and fatal ones
// still reach standard error.
void QuietQtNotes();

} // namespace plot
