#pragma once

#include <QString>

class Window;

namespace bwtest {

// The folder BW_SCREENSHOT_DIR names, made if need be; empty when the
// variable is not set, and the picture tests skip.
QString screenshotFolder();
// Saves a picture of window, once it has settled, as name.png there.
void saveScreenshot(Window* window, const QString& name);

} // namespace bwtest
