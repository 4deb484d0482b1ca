// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen readers read each control by its caption, the label whose buddy it is. Qt names most
// widgets after their buddy by itself, but not item views, and on Linux not a combo box either:
// there it names the box after its text and leaves the caption to the label relation, which
// not every screen reader follows. nameAfterCaptions gives every control that has a caption the
// caption as its accessible name, and the text entry of an editable combo box too; combo boxes
// use that name.

class QWidget;

namespace gui {

// Once the application object exists and before the first window is made: Qt asks the factories
// installed last first, QApplication installs its own, and with a screen reader running Qt makes
// and keeps a widget's accessible interface as soon as the widget is built.
void installAccessibleComboBoxes();

void nameAfterCaptions(QWidget& window);

} // namespace gui
