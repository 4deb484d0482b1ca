// The program's entry: the application object, the two windows, the message loop. A failure
// while starting up is shown in the error box; the exit code is 0 whatever happens.

#include "ui/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("rosoj")); // ties the window to rosoj.desktop
    gui::guard([] {
        const ApplicationForms forms;
        forms.mainForm().show();
        QApplication::exec();
    });
    return 0;
}
