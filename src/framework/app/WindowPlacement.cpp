// Where a window is and how large: the bounds of its content area and the
// menu bar and toolbar above it, where a window goes when it is shown, and
// keeping it inside its screen with the window manager's frame around it.

#include "framework/app/Window.h"

#include "framework/app/Application.h"
#include "framework/app/Screen.h"
#include "framework/app/WindowInternals.h"
#include "framework/app/WindowWidget.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

using WindowInternals::chromeSize;
using WindowInternals::layOut;

namespace WindowInternals {

void layOut(QMainWindow* widget)
{
    widget->ensurePolished();
    // activate() lays out through the layout's own resize, which keeps the
    // menu bar's room above everything else; setting the layout's geometry
    // by hand would lay the toolbar and the content over the menu bar.
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

QSize chromeSize(QMainWindow* widget, QWidget* content)
{
    layOut(widget);
    return widget->size() - content->size();
}

} // namespace WindowInternals

int Window::Left() const
{
    return m_widget->geometry().x() + m_content->x();
}

int Window::Top() const
{
    chromeSize(m_widget, m_content);
    return m_widget->geometry().y() + m_content->y();
}

int Window::chromeTop() const
{
    layOut(m_widget);
    return m_content->y();
}

QRect Window::normalBounds() const
{
    const QRect bounds(Left(), Top(), Width(), Height());
    if (!(m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return bounds;
    const QRect normal = m_widget->normalGeometrySeen();
    if (!normal.isValid())
        return bounds;
    const QSize chrome = chromeSize(m_widget, m_content);
    return QRect(normal.topLeft() + m_content->pos(), normal.size() - chrome);
}

int Window::Width() const
{
    return m_content->width();
}

int Window::Height() const
{
    return m_content->height();
}

void Window::setLeft(int left)
{
    setBounds(left, Top(), Width(), Height());
}

void Window::setTop(int top)
{
    setBounds(Left(), top, Width(), Height());
}

void Window::setWidth(int width)
{
    const QSize chrome = chromeSize(m_widget, m_content);
    resizeTopLevel(QSize(width + chrome.width(), m_widget->height()), chrome);
}

void Window::setHeight(int height)
{
    const QSize chrome = chromeSize(m_widget, m_content);
    resizeTopLevel(QSize(m_widget->width(), height + chrome.height()), chrome);
}

void Window::setBounds(int left, int top, int width, int height)
{
    const QSize chrome = chromeSize(m_widget, m_content);
    const QPoint offset = m_content->pos();
    const QSize size(width + chrome.width(), height + chrome.height());
    if (!m_resizeable)
        fixSize(size, chrome);
    m_widget->setGeometry(left - offset.x(), top - offset.y(), size.width(), size.height());
    layOut(m_widget);
    applyLocks();
    m_placed = true;
    m_placeGiven = QPoint(left, top);
    // Placed by the program while hidden: it comes back there, as it is.
    if (!m_widget->isVisible())
        m_maximisedWhenHidden = {};
}

void Window::resizeTopLevel(QSize size, QSize chrome)
{
    if (m_resizeable)
        m_widget->resize(size);
    else
        fixSize(size, chrome);
    layOut(m_widget);
    applyLocks();
}

void Window::fixSize(QSize size, QSize chrome)
{
    // Fixed at the top level, not only in its content: Qt then tells the
    // window manager a minimum size equal to the maximum, and the window
    // manager offers neither resizing nor maximising. A limit on the content
    // alone reaches the window manager as a minimum only.
    m_content->setFixedSize(size - chrome);
    m_widget->setFixedSize(size);
}

void Window::placeForShowing()
{
    Application* app = Application::instance();
    Window* main = app ? app->defaultWindow() : nullptr;
    const bool overMain = main && main != this && main->Visible() && !main->IsMinimized();
    QRect area;
    if ((m_frame == SheetFrame || m_placement == PlacementParent) && overMain) {
        area = QRect(main->Left(), main->Top(), main->Width(), main->Height());
    } else if (m_placement != PlacementDefault || !m_placed) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    if (area.isValid() && (m_placement != PlacementDefault || m_frame == SheetFrame || !m_placed))
        setBounds(area.x() + (area.width() - Width()) / 2,
                  area.y() + (area.height() - Height()) / 2, Width(), Height());
}

void Window::keepInsideScreen(QMargins frame, QRect content)
{
    if (m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The native window holds the menu bar and the toolbar above the content
    // area: it is what the frame goes around.
    const QSize chrome = chromeSize(m_widget, m_content);
    const QPoint offset = m_content->pos();
    const QMargins inside(offset.x(), offset.y(), chrome.width() - offset.x(),
                          chrome.height() - offset.y());
    const QSize least = (m_widget->minimumSizeHint().expandedTo(m_widget->minimumSize()) - chrome)
                            .expandedTo(m_content->minimumSize()) +
                        chrome;
    const QRect kept =
        Screen::keepInside(content.marginsAdded(inside), frame, least, m_resizeable)
            .marginsRemoved(inside);
    if (kept != content)
        setBounds(kept.x(), kept.y(), kept.width(), kept.height());
}
