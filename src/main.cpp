#include "core/StartUp.h"
#include "framework/app/Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const QByteArray platform = Application::preferredPlatform(argc, argv);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication qtApplication(argc, argv);
    // What the program opens (a PDF viewer, say) makes its own choice.
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    // Lets the desktop match the windows to the installed menu entry (its
    // icon and name in the task switcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("brindlewick-notes"));
    // A second start hands over to the copy that runs and ends at once.
    return Application::Run([] { StartUp(); }, QStringLiteral("brindlewick-notes"));
}
