#pragma once

#include <QMargins>
#include <QSize>

class QMainWindow;
class QWidget;

// What the files that make up Window (and DialogFit, which fits Qt's own
// dialogs as Window fits the program's) share, and nothing else uses.
namespace WindowInternals {

// Lays the content area out for the widget's current size at once. A hidden
// widget gets its resize event only when it is shown, and a layout that was
// activated once does nothing more until it is invalidated: without this the
// content keeps its old size, and every size computed from it before the
// first showing is wrong.
void layOut(QMainWindow* widget);

// Size of everything around the content area (menu bar, toolbar).
QSize chromeSize(QMainWindow* widget, QWidget* content);

// The frame the window manager last put around one of the program's
// windows: a window not framed yet most likely gets the same.
QMargins& lastFrameSeen();

} // namespace WindowInternals
