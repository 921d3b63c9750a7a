// The native window's expose and move events, passed on to its Window, which
// learns the window manager's frame from them.

#include "framework/app/FrameWatch.h"

#include "framework/app/Window.h"

#include <QEvent>

FrameWatch::FrameWatch(Window* window) : QObject(window), m_window(window) {}

bool FrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    if (event->type() == QEvent::Expose || event->type() == QEvent::Move)
        m_window->handleFrameEvent();
    return false;
}
