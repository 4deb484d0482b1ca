// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one application object the windows' benchmarks need, made on first use and kept to the
// end of the process, since Qt allows no second one; on the offscreen platform unless told.
#include <QApplication>

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "rosoj-bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    [[maybe_unused]] static auto* application = new QApplication(argc, argv);
}
