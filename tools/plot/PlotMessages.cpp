// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plot/PlotMessages.h"

#include <QtGlobal>

namespace plot {
namespace {

QtMessageHandler qtDefault = nullptr;

// Critical and fatal messages go to the handler that was in place before; with none recorded, they
// are dropped too, as every other type always is.
void DropNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtDefault)
        qtDefault(type, context, message);
}

} // namespace

void QuietQtNotes()
{
    qtDefault = qInstallMessageHandler(&DropNotes);
}

} // namespace plot
