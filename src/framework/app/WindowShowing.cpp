// Showing and hiding a window: what it keeps when hidden (its place, its
// maximised state, whether it was active), and how it comes back, on screen
// and where the program or the user put it, when shown again.

#include "framework/app/Window.h"

#include "framework/app/WindowInternals.h"
#include "framework/app/WindowWidget.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <utility>
#include <xcb/xcb.h>

using WindowInternals::layOut;

namespace {
// Whether a window still shown (minimised counts) belongs to handle: a
// dialog of the program's or of Qt's left open over it.
bool hasShownTransients(const QWindow* handle)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [handle](const QWindow* other) {
        return other != handle && other->isVisible() && other->transientParent() == handle;
    });
}

// Tells the window manager again which window each window still shown over
// handle (minimised counts: a dialog of the program's or of Qt's left open
// across the re-lock) belongs to, now that handle is on screen again. A
// window manager that let go of the hidden window forgets the family even
// though the window is the same (openbox does), and Qt writes
// WM_TRANSIENT_FOR only when it maps a window, not when it brings a
// minimised one back. The dialog would belong to no window: the window
// manager would minimise and restore the two apart, and the main window
// could stay off screen behind the dialog that blocks it. The requests
// follow the window's own map on the same connection, so the window manager
// knows the window by the time it reads them.
void reattachTransients(QWindow* handle)
{
    // Only on X: the offscreen platform answers for X too, with no
    // connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb") ||
        !handle->handle())
        return;
    const xcb_window_t parent = xcb_window_t(handle->winId());
    for (QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other == handle || !other->handle() || !other->isVisible() ||
            other->transientParent() != handle)
            continue;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(other->winId()),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parent);
    }
    xcb_flush(connection);
}
} // namespace

bool Window::Visible() const
{
    return m_visible;
}

void Window::setVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void Window::realShow()
{
    const bool shownAgain = !m_widget->isVisible();
    // A window shown again is made anew, and so comes to the window manager
    // as a new window, placed where the program puts it as at its first
    // showing. A window manager may keep what it knew of a window it no
    // longer shows and place it from that when it comes back: weston's X
    // window manager takes where its frame last was for where the window
    // itself is to go, and ignores where the program moves it meanwhile, so
    // that each showing put the window a frame's margin up and left of the
    // one before. Qt keeps the window's state, geometry and handle.
    // Not while a window still shown belongs to it (a dialog left open
    // across the re-lock): made anew under such a dialog, the main window
    // at times stayed off screen under openbox once the dialog came back
    // (about one re-lock in five), while the window kept comes back every
    // time. Under weston it may then come back from its old frame.
    if (!m_widget->isVisible() && std::exchange(m_nativeShown, false))
        if (QWindow* handle = m_widget->windowHandle();
            handle && handle->handle() && !hasShownTransients(handle))
            handle->destroy();
    if (m_widget->windowState() & Qt::WindowMinimized)
        m_widget->setWindowState(m_widget->windowState() & ~Qt::WindowMinimized);
    // A window that appears is placed inside its screen, with the frame it
    // is likely to get; once the window manager has framed it, again with
    // the frame it got. One the user moves while it shows is left alone.
    const Qt::WindowStates maximisedStates = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!m_widget->isVisible() &&
        (m_maximisedWhenHidden || (m_widget->windowState() & maximisedStates))) {
        // A window hidden while maximised is shown as it was before, then
        // maximised once the window manager has it on screen, so that it
        // takes that geometry for the one to bring it back to. Mapped
        // maximised, it would come back to whatever geometry Qt gave the
        // hidden window, which may be the maximised one. And whatever Qt
        // heard of the hidden window since (a window manager that lets go of
        // a hidden window takes back the state it gave it, as openbox does)
        // it comes back maximised.
        m_maximiseWhenFramed = m_maximisedWhenHidden
                                   ? m_maximisedWhenHidden
                                   : m_widget->windowState() & maximisedStates;
        const QRect normal = m_normalWhenHidden.isValid() ? m_normalWhenHidden
                                                          : m_widget->normalGeometrySeen();
        m_widget->setWindowState(m_widget->windowState() & ~maximisedStates);
        if (normal.isValid())
            m_widget->setGeometry(normal);
        m_maximisedWhenHidden = {};
        m_fittedToFrame = false;
    } else if (!m_widget->isVisible()) {
        // Where it was when last hidden, or where the program has put it
        // since: what Qt heard of the hidden window's place since is not the
        // window's (weston's X window manager moves a window it no longer
        // shows to where its frame was).
        const QPoint place = m_placed ? m_placeGiven : QPoint(Left(), Top());
        keepInsideScreen(expectedFrame(), QRect(place, QSize(Width(), Height())));
        if (m_placed && QPoint(Left(), Top()) != m_placeGiven)
            setBounds(m_placeGiven.x(), m_placeGiven.y(), Width(), Height());
        m_fittedToFrame = false;
    }
    const QRect content(Left(), Top(), Width(), Height());
    m_widget->winId(); // the native window, watched before it can be exposed
    watchFrame();
    m_widget->show();
    if (shownAgain)
        if (QWindow* handle = m_widget->windowHandle())
            reattachTransients(handle);
    layOut(m_widget);
    // Showing may let the platform pick a place of its own, and a hidden
    // window's layout leaves out the menu bar and the toolbar, which take
    // their room from the content area once shown: the content area set
    // before stands.
    if (m_placed)
        m_placeGiven = content.topLeft(); // a place the user chose counts too
    if (m_maximiseWhenFramed) {
        // The window manager's to place and size.
    } else if (m_placed && QRect(Left(), Top(), Width(), Height()) != content)
        setBounds(content.x(), content.y(), content.width(), content.height());
    else if (!m_placed && QSize(Width(), Height()) != content.size()) {
        setWidth(content.width());
        setHeight(content.height());
    }
    m_widget->raise();
    m_widget->activateWindow();
}

void Window::Show()
{
    if (m_closed)
        return;
    if (!m_visible && !m_inModal && (m_frame != DocumentFrame || !m_placed))
        placeForShowing();
    m_visible = true;
    updateTitle();
    realShow();
}

void Window::Hide()
{
    if (!m_visible && !m_widget->isVisible())
        return;
    m_visible = false;
    hideWidget();
    emit showingEnded();
}

void Window::hideWidget()
{
    m_activeWhenHidden = m_widget->isActiveWindow();
    if (m_widget->isVisible()) {
        m_maximisedWhenHidden =
            m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        m_normalWhenHidden = m_maximisedWhenHidden ? m_widget->normalGeometrySeen() : QRect();
    }
    if (m_placed && m_widget->isVisible() &&
        !(m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_placeGiven = QPoint(Left(), Top()); // a place the user chose counts too
    m_widget->hide();
}
