#include "core/StartUp.h"

#include "core/App.h"
#include "controls/Splitview.h"
#include "core/FileTypes1.h"
#include "core/Pictures.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "version.h"

void StartUp()
{
    StartUp([] { return new App; });
}

void StartUp(const std::function<App*()>& makeApp)
{
    // The plug-ins need no binding here: their services are part of the
    // framework.
    FileTypes1::Register();
    // The split view knows nothing of the bundle; it takes its grip from here.
    Splitview::setDividerDotSource(PicSeparatorDot);

    Application::setProductName(QStringLiteral("Brindlewick Notes"));
    App* app = makeApp();
    app->setVersion(BuildInfo::MajorVersion, BuildInfo::MinorVersion);
    app->setMenuBar(MenuBar1::instance());

    app->setDefaultWindow(MainWindow::instance());
}
