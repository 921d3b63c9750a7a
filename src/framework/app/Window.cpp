// A window's making and construction, its design (size, frame, title-bar
// boxes, title), its closing, and what the widget layer tells it of closing,
// resizing, showing, activation and minimising. Its other jobs each have a
// file: WindowPlacement.cpp, WindowFrames.cpp, WindowShowing.cpp,
// WindowModal.cpp, WindowControls.cpp and WindowMenusAndKeys.cpp.

#include "framework/app/Window.h"

#include "framework/app/Application.h"
#include "framework/app/Control.h"
#include "framework/app/InputFilter.h"
#include "framework/app/WindowWidget.h"

#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <vector>

Window::Window() : m_widget(new WindowWidget(this)), m_content(new QWidget)
{
    m_widget->setCentralWidget(m_content);
    m_widget->setAttribute(Qt::WA_DeleteOnClose, false);
    m_content->setFocusPolicy(Qt::NoFocus);
    m_widget->installEventFilter(new InputFilter(this, nullptr));
    setDesignSize(m_designWidth, m_designHeight);
}

Window::~Window()
{
    for (Control* control : m_controls)
        delete control;
    m_controls.clear();
    delete m_widget;
}

QWidget* Window::widget() const
{
    return m_widget;
}

QWidget* Window::content() const
{
    return m_content;
}

void Window::construct()
{
    if (m_constructed)
        return;
    m_constructed = true;
    Layout();
    CreateControls();
    for (Control* control : m_controls)
        if (!control->Parent() && !qobject_cast<QToolBar*>(control->widget()))
            recordLocks(control);
    // The keyboard focus order follows the controls' tab indexes, which
    // differ from their creation (stacking) order.
    std::vector<Control*> order(m_controls.begin(), m_controls.end());
    std::stable_sort(order.begin(), order.end(),
                     [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    QWidget* previous = nullptr;
    for (Control* control : order) {
        QWidget* w = control->widget();
        if (!w || w->focusPolicy() == Qt::NoFocus || qobject_cast<QToolBar*>(w))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    AddMenuHandlers();
    for (size_t i = 0; i < m_controls.size(); ++i)
        m_controls[i]->raiseOpen();
    Event_Open();
}

// --- design -----------------------------------------------------------------

void Window::setDesignSize(int width, int height)
{
    m_designWidth = width;
    m_designHeight = height;
    setWidth(width);
    setHeight(height);
}

void Window::setResizeable(bool resizeable)
{
    const bool wasFixed = !m_resizeable;
    m_resizeable = resizeable;
    if (!resizeable) {
        setWidth(m_designWidth);
        setHeight(m_designHeight);
    } else if (wasFixed) {
        // A minimum of 0 gives the top level back to its layout.
        for (QWidget* w : {static_cast<QWidget*>(m_widget), m_content}) {
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
}

void Window::setFrame(Frame frame)
{
    m_frame = frame;
    if (m_boxesGiven)
        applyWindowFlags();
}

void Window::setBoxes(bool closeBox, bool minimizeBox, bool maximizeBox)
{
    m_boxesGiven = true;
    m_closeBox = closeBox;
    m_minimizeBox = minimizeBox;
    m_maximizeBox = maximizeBox;
    applyWindowFlags();
}

void Window::applyWindowFlags()
{
    // Every frame but the document window is a dialog, which ShowModal ties
    // to the window it opens over. Qt gives a dialog no minimise box unless
    // asked, and drops the maximise box only from explicit hints.
    Qt::WindowFlags flags = m_frame == DocumentFrame ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_closeBox)
        flags |= Qt::WindowCloseButtonHint;
    if (m_minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    m_widget->setWindowFlags(flags);
}

void Window::setMinimumSize(int width, int height)
{
    m_content->setMinimumSize(width, height);
}

void Window::setMaximumSize(int width, int height)
{
    m_content->setMaximumSize(qMin(width, QWIDGETSIZE_MAX), qMin(height, QWIDGETSIZE_MAX));
}

void Window::setTitle(const QString& title)
{
    m_title = title;
    updateTitle();
}

void Window::updateTitle()
{
    // Windows whose design title is never changed have no visible title on
    // the original platform (sheets); here they show the product name.
    if (m_title.isEmpty() || m_title == QLatin1String("Untitled"))
        m_widget->setWindowTitle(Application::productName());
    else
        m_widget->setWindowTitle(m_title);
}
// --- closing -----------------------------------------------------------------

void Window::Close()
{
    if (m_closed || m_inCloseHandling)
        return;
    const bool quitting = Application::instance() && Application::instance()->isQuitting();
    m_inCloseHandling = true;
    const bool cancel = Event_CancelClose(quitting);
    m_inCloseHandling = false;
    if (!cancel)
        finishClose();
}

void Window::finishClose()
{
    if (m_closed)
        return;
    m_closed = true;
    for (Control* control : m_controls)
        control->raiseClose();
    Event_Close();
    if (m_implicitSlot && *m_implicitSlot == this)
        *m_implicitSlot = nullptr;
    m_visible = false;
    hideWidget();
    emit showingEnded();
    // Never deleted inside one of its own events: the caller may still be
    // running a handler of this window. Nor while a nested event loop runs
    // (see event, in WindowModal.cpp): a handler of this window may be
    // waiting in it.
    deleteLater();
}

void Window::Minimize()
{
    m_widget->showMinimized();
}

bool Window::IsMinimized() const
{
    return m_widget->windowState() & Qt::WindowMinimized;
}

bool Window::IsActive() const
{
    return m_widget->isActiveWindow();
}

// --- events from the widget layer --------------------------------------------------

void Window::handleCloseRequest(bool* accept)
{
    *accept = false;
    // A window manager may draw a close box that the design leaves out (some
    // draw one on every title bar): the window closes only as its design
    // allows, through its own buttons.
    if (!m_closeBox)
        return;
    Close();
}

void Window::handleResize()
{
    applyLocks();
    Event_Resizing();
}

void Window::handleShown()
{
    m_nativeShown = true;
    // Without a window manager (and under some Wayland compositors) a window
    // that is shown may never be reported active, and the enabling pass of
    // the activation would never come. It runs once the code that showed
    // the window has returned (start-up fills the lists after the show),
    // unless an activation has run it by then.
    m_activatedSinceShown = false;
    QPointer<Window> guard(this);
    QTimer::singleShot(0, m_widget, [this, guard] {
        if (guard && !m_closed && m_widget->isVisible() && !m_activatedSinceShown)
            runEnablingPass();
    });
}

void Window::handleActivation(bool active)
{
    if (active) {
        m_activatedSinceShown = true;
        // Commands that live outside the menus (tool buttons) are kept current
        // only by the enabling pass; a window that comes to the front before
        // any menu opened or any shortcut was typed would otherwise show them
        // as they were built, all enabled.
        runEnablingPass();
        Event_Activate();
    } else {
        Event_Deactivate();
    }
}

void Window::handleMinimized()
{
    Event_Minimize();
}
