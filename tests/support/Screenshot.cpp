#include "support/Screenshot.h"

#include "framework/app/Window.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace bwtest {

QString screenshotFolder()
{
    const QString folder = qEnvironmentVariable("BW_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

void saveScreenshot(Window* window, const QString& name)
{
    // Fonts and the first paint arrive a moment after the window shows.
    QTest::qWait(300);
    window->widget()->grab().save(screenshotFolder() + "/" + name + ".png");
}

} // namespace bwtest
