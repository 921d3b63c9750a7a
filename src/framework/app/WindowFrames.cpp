// Watching the window manager's frame around a window: the frame it got,
// learnt once its native window is exposed or moved inside it, and what waits
// for that frame (fitting the window to its screen with it, or maximising a
// window shown again as it was before it was maximised).

#include "framework/app/Window.h"

#include "framework/app/FrameWatch.h"
#include "framework/app/WindowInternals.h"
#include "framework/app/WindowWidget.h"

#include <QWindow>
#include <utility>

using WindowInternals::lastFrameSeen;

namespace WindowInternals {

QMargins& lastFrameSeen()
{
    static QMargins margins;
    return margins;
}

} // namespace WindowInternals

QMargins Window::expectedFrame() const
{
    return m_frameKnown ? m_frameMargins : lastFrameSeen();
}

void Window::watchFrame()
{
    QWindow* handle = m_widget->windowHandle();
    if (!handle || handle == m_watchedHandle)
        return;
    if (!m_frameWatch)
        m_frameWatch = new FrameWatch(this);
    handle->installEventFilter(m_frameWatch);
    m_watchedHandle = handle;
}

void Window::handleFrameEvent()
{
    QWindow* handle = m_widget->windowHandle();
    if (!m_visible || !handle || !handle->isExposed() || IsMinimized())
        return;
    // A maximised window is the window manager's to place, and its frame
    // (often without borders) is not the one the window comes back with.
    if (m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QMargins frame = handle->frameMargins();
    m_frameKnown = true;
    m_frameMargins = frame;
    lastFrameSeen() = frame;
    if (m_maximiseWhenFramed) {
        const Qt::WindowStates maximise = std::exchange(m_maximiseWhenFramed, {});
        m_fittedToFrame = true;
        m_widget->setWindowState(m_widget->windowState() | maximise);
        return;
    }
    // Placed once with the frame it got; what the window manager does with
    // it after (maximising it and back, say) is the window manager's.
    if (m_fittedToFrame)
        return;
    m_fittedToFrame = true;
    // Fitted from the place the program gave it, not from the one Qt has
    // now: while the window manager frames a window, the window passes
    // through places it does not stay at (openbox puts it at the screen's
    // corner inside the new frame before it moves the frame where asked),
    // and the widget hears of a move only after this event. Placed from
    // such a place, the window would end up where it never was asked to be.
    const QPoint place = m_placed ? m_placeGiven : QPoint(Left(), Top());
    keepInsideScreen(frame, QRect(place, QSize(Width(), Height())));
}
