#pragma once

#include <Qt>

class Control;
class QPoint;

// Mouse input at a point of a control, sent to its window the way the
// window system sends it: Qt finds the widget under the mouse and keeps the
// button's grab, exactly as for a real mouse. The window must be shown.
namespace bwtest {

void mousePress(Control* control, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                Qt::MouseButton button = Qt::LeftButton);
void mouseMove(Control* control, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void mouseRelease(Control* control, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton);
void mouseClick(Control* control, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                Qt::MouseButton button = Qt::LeftButton);
// Two clicks close enough in time for the window system to make the second
// a double click.
void mouseDoubleClick(Control* control, int x, int y,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton);

} // namespace bwtest
