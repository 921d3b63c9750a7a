// The Qt side of a window: what Qt tells the top-level widget, passed on to
// its Window, and the geometry of its normal state, which Qt's own may get
// wrong.

#include "framework/app/WindowWidget.h"

#include "framework/app/Window.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QWindow>

WindowWidget::WindowWidget(Window* owner) : m_owner(owner) {}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    bool accept = true;
    m_owner->handleCloseRequest(&accept);
    // The Window does its own closing (or hides, or refuses); Qt must never
    // close or destroy the widget behind its back.
    event->ignore();
}

void WindowWidget::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        m_owner->handleActivation(isActiveWindow());
    } else if (event->type() == QEvent::WindowStateChange &&
               (windowState() & Qt::WindowMinimized)) {
        m_minimiseUnheard = false;
        m_owner->handleMinimized();
    }
}

void WindowWidget::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    noteGeometry();
}

void WindowWidget::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    noteGeometry();
    m_owner->handleResize();
}

void WindowWidget::noteGeometry()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect now = geometry();
    if (now == m_normalSeen[1])
        return;
    m_normalSeen[0] = m_normalSeen[1];
    m_normalSeen[1] = now;
}

// Qt's own normalGeometry is what the window had when its last move or
// resize came while it was not yet known to be maximised: the window
// manager that maximises it may send its new size before its new state
// (openbox does, at times), and Qt then takes the maximised geometry for
// the normal one. So the two last geometries of the normal state are kept:
// while the window is maximised, the later one is the one it came back
// with unless it is the very geometry it is maximised to.
QRect WindowWidget::normalGeometrySeen() const
{
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return geometry();
    if (m_normalSeen[1] == geometry() && m_normalSeen[0].isValid())
        return m_normalSeen[0];
    return m_normalSeen[1];
}

void WindowWidget::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::windowStateChanged, this, &WindowWidget::windowStateReported,
                Qt::UniqueConnection);
    if (!event->spontaneous())
        m_owner->handleShown();
}

// On Wayland the shell protocol has no minimised state: the minimise box
// of Qt's own title bar asks the compositor to minimise, the platform
// window passes through minimised, and Qt's Wayland plugin at once reports
// it normal again, so the widget is never told. A minimise the widget has
// not heard of by the time the event loop runs again is handled then (the
// title bar is still inside its click when it minimises).
void WindowWidget::windowStateReported(Qt::WindowState state)
{
    if (state != Qt::WindowMinimized || m_minimiseUnheard)
        return;
    m_minimiseUnheard = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_minimiseUnheard)
                return;
            m_minimiseUnheard = false;
            m_owner->handleMinimized();
        },
        Qt::QueuedConnection);
}
