#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Window;

// Lets tests answer modal windows: each window that ShowModal puts up takes
// the next queued action, run inside its modal loop once it is on screen.
// While the window stays up after an action (a refused entry, say), the next
// action runs on it too. A modal window with no action left goes to the
// unexpected-window handler, which tests set to fail and dismiss it.
// Inactive unless a test installs it; the shipped program never does.
namespace ModalTestHook {

using Action = std::function<void(Window*)>;

struct Record {
    QString className;
    QString title;
    int frame = 0;
    bool modal = true;
    // "name=text" for every control that shows text, in creation order.
    QStringList texts;
};

void install(Action unexpectedWindow);
void uninstall();
bool isInstalled();

void expect(Action action);
int pendingActions();

const std::vector<Record>& shownWindows();
void clearShownWindows();

// Called by Window::ShowModal once the window is shown.
void notifyShown(Window* window);

} // namespace ModalTestHook
