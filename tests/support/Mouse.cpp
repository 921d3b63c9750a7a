/*
 * Sends mouse events to the native window that holds a control, at a point given in the control's
 * own coordinates. The functions that send an event first call target, which finds the top-level
 * window and maps the point into it, and then hand both to QTest. A click is a press followed by a
 * release.
 */
#include "support/Mouse.h"

#include "framework/app/Control.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace bwtest {

namespace {

struct Target {
    QWindow* window;
    QPoint at;
};

Target target(Control* control, int x, int y)
{
    QWidget* widget = control->widget();
    QWidget* top = widget->window();
    // For a control placed at (10, 20) in its window, the point (3, 4) becomes (13, 24).
    // windowHandle is null until the window has a native handle.
    return {top->windowHandle(), widget->mapTo(top, QPoint(x, y))};
}

} // namespace

void mousePress(Control* control, int x, int y, Qt::KeyboardModifiers modifiers,
                Qt::MouseButton button)
{
    const Target t = target(control, x, y);
    QTest::mousePress(t.window, button, modifiers, t.at);
}

void mouseMove(Control* control, int x, int y, Qt::KeyboardModifiers modifiers)
{
    const Target t = target(control, x, y);
    // QTest::mouseMove sends no modifiers; a move with keys held is an
    // event of its own.
    if (modifiers == Qt::NoModifier)
        QTest::mouseMove(t.window, t.at);
    else
        QTest::mouseEvent(QTest::MouseMove, t.window, Qt::NoButton, modifiers, t.at);
}

void mouseRelease(Control* control, int x, int y, Qt::KeyboardModifiers modifiers,
                  Qt::MouseButton button)
{
    const Target t = target(control, x, y);
    QTest::mouseRelease(t.window, button, modifiers, t.at);
}

void mouseClick(Control* control, int x, int y, Qt::KeyboardModifiers modifiers,
                Qt::MouseButton button)
{
    // The point is mapped again for the release, so it follows a control that the press has moved.
    mousePress(control, x, y, modifiers, button);
    mouseRelease(control, x, y, modifiers, button);
}

void mouseDoubleClick(Control* control, int x, int y, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button)
{
    const Target t = target(control, x, y);
    QTest::mouseDClick(t.window, button, modifiers, t.at);
}

} // namespace bwtest
