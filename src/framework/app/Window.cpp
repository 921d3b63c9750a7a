#include "framework/app/Window.h"

#include "framework/app/Application.h"
#include "framework/app/Control.h"
#include "framework/app/KeyText.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/Screen.h"
#include "framework/app/WindowWidget.h"
#include "framework/controls/Label.h"
#include "framework/input/Keyboard.h"
#include "framework/menus/MenuBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QMoveEvent>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <xcb/xcb.h>

// ---------------------------------------------------------------------------
// WindowWidget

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

// ---------------------------------------------------------------------------
// Input filter: every key and focus change of a window's widgets passes here
// before Qt acts on it.

namespace {

class InputFilter : public QObject {
public:
    InputFilter(Window* window, Control* control)
        : QObject(window), m_window(window), m_control(control)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        Application* app = Application::instance();
        const bool blockStartUpInput =
            app && app->isStartingUp() && app->defaultWindow() == m_window;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (blockStartUpInput)
                return true;
            // A key that a control did not take propagates up to the window
            // widget; the control's filter has already handled it there.
            if (!m_control && m_window->focusedControl())
                return false;
            return m_window->handleKeyPress(m_control, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            return blockStartUpInput;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            if (!m_control)
                return false;
            const auto* focus = static_cast<QFocusEvent*>(event);
            // Only moves of the focus between this window's controls count:
            // not the window losing activation, not a popup menu, not a
            // control being disabled or hidden by program.
            if (focus->reason() == Qt::ActiveWindowFocusReason ||
                focus->reason() == Qt::PopupFocusReason || m_window->focusEventsSuppressed())
                return false;
            if (event->type() == QEvent::FocusIn)
                m_control->raiseGotFocus();
            else
                m_control->raiseLostFocus();
            return false;
        }
        default:
            return false;
        }
    }

private:
    Window* m_window;
    Control* m_control;
};

// Tells a window when its native window is exposed or moved: a window
// manager frames a window only once it is shown, and says how wide the frame
// is before the window is first exposed or moved inside it.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(Window* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        if (event->type() == QEvent::Expose || event->type() == QEvent::Move)
            m_window->handleFrameEvent();
        return false;
    }

private:
    Window* m_window;
};

// The frame the window manager last put around one of the program's
// windows: a window not framed yet most likely gets the same.
QMargins& lastFrameSeen()
{
    static QMargins margins;
    return margins;
}

// Keeps one of Qt's own dialogs inside its screen as the program's windows
// are kept: once Qt has sized it and put it over the window it belongs to,
// with the frame it is likely to get, and once the window manager has framed
// it, again with the frame it got, from the place it was given then (see
// Window::handleFrameEvent).
class DialogFit : public QObject {
public:
    explicit DialogFit(QWidget* dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog) {
            // By its widget's show event the dialog has its native window;
            // that window's own show event comes once Qt's dialog has placed
            // itself, before the window manager is asked to show it.
            if (event->type() == QEvent::Show && !m_handle && m_dialog->windowHandle()) {
                m_handle = m_dialog->windowHandle();
                m_handle->installEventFilter(this);
                scrollWhereTooTall(lastFrameSeen());
            }
            return false;
        }
        if (watched != m_handle)
            return false;
        if (event->type() == QEvent::Show) {
            fit(lastFrameSeen(), m_dialog->geometry());
            m_place = m_dialog->pos();
            m_fitted = false;
        } else if ((event->type() == QEvent::Expose || event->type() == QEvent::Move) &&
                   !m_fitted && m_handle->isExposed() &&
                   !(m_dialog->windowState() &
                     (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            m_fitted = true;
            const QMargins frame = m_handle->frameMargins();
            lastFrameSeen() = frame;
            fit(frame, QRect(m_place, m_dialog->size()));
        }
        return false;
    }

private:
    // A dialog whose least height is more than its screen has room for
    // (Page Setup on a short screen at a large scale) would show its buttons
    // past the screen's edge: what stands above them goes into an area that
    // scrolls, so that the dialog fits with its buttons in view.
    void scrollWhereTooTall(QMargins frame)
    {
        QScreen* screen = m_dialog->screen();
        auto* layout = qobject_cast<QBoxLayout*>(m_dialog->layout());
        if (!screen || !layout)
            return;
        const int room = screen->availableGeometry().height() - frame.top() - frame.bottom();
        if (m_dialog->minimumSizeHint().expandedTo(m_dialog->minimumSize()).height() <= room)
            return;
        auto* content = new QWidget;
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < layout->count();) {
            QWidget* widget = layout->itemAt(i)->widget();
            if (!widget || qobject_cast<QDialogButtonBox*>(widget)) {
                ++i;
                continue;
            }
            const bool hidden = widget->isHidden();
            delete layout->takeAt(i);
            contentLayout->addWidget(widget);
            // A widget given another parent is hidden until shown again.
            widget->setVisible(!hidden);
        }
        if (contentLayout->isEmpty()) {
            delete content;
            return;
        }
        auto* scroll = new QScrollArea(m_dialog);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        // As wide as what it holds, so that only its height gives way.
        scroll->setMinimumWidth(content->minimumSizeHint().width() +
                                scroll->verticalScrollBar()->sizeHint().width());
        layout->insertWidget(0, scroll, 1);
    }

    void fit(QMargins frame, QRect geometry)
    {
        const QSize least = m_dialog->minimumSizeHint().expandedTo(m_dialog->minimumSize());
        const bool resizeable = m_dialog->minimumSize() != m_dialog->maximumSize();
        const QRect kept = Screen::keepInside(geometry, frame, least, resizeable);
        if (kept != geometry)
            m_dialog->setGeometry(kept);
    }

    QWidget* m_dialog;
    QPointer<QWindow> m_handle;
    QPoint m_place;
    bool m_fitted = false;
};

} // namespace

// ---------------------------------------------------------------------------
// Window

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

namespace {
// Lays the content area out for the widget's current size at once. A hidden
// widget gets its resize event only when it is shown, and a layout that was
// activated once does nothing more until it is invalidated: without this the
// content keeps its old size, and every size computed from it before the
// first showing is wrong.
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

// Size of everything around the content area (menu bar, toolbar).
QSize chromeSize(QMainWindow* widget, QWidget* content)
{
    layOut(widget);
    return widget->size() - content->size();
}
} // namespace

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

// --- geometry ----------------------------------------------------------------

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

// --- showing -----------------------------------------------------------------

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

QMargins Window::expectedFrame() const
{
    return m_frameKnown ? m_frameMargins : lastFrameSeen();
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

namespace {
int s_modalShowings = 0;
int s_nestedLoops = 0;

// Windows whose deletion came while a nested event loop ran: deleted once
// none runs any more.
std::vector<QPointer<Window>>& heldForDeletion()
{
    static std::vector<QPointer<Window>> held;
    return held;
}

// A modal showing under way: one of the program's windows, or a dialog of
// Qt's own run through runModalDialog (no widget while a test seam answers
// in its place).
struct ModalShowing {
    int number = 0;
    QPointer<Window> window;
    QPointer<QWidget> dialog;
    bool isDialog = false;
};

// The modal showings under way, the outermost first.
std::vector<ModalShowing>& modalShowings()
{
    static std::vector<ModalShowing> showings;
    return showings;
}

struct WaitingForNoModal {
    QPointer<QObject> context;
    std::function<void()> action;
};

std::vector<WaitingForNoModal>& waitingForNoModal()
{
    static std::vector<WaitingForNoModal> waiting;
    return waiting;
}

bool anyModalWindow()
{
    auto& open = modalShowings();
    // A dialog's showing ends when its run returns, whatever became of its
    // widget; a window's also when the window is gone.
    open.erase(std::remove_if(open.begin(), open.end(),
                              [](const ModalShowing& s) { return !s.isDialog && !s.window; }),
               open.end());
    return !open.empty();
}

// Called on the event loop after the last modal showing has ended: a modal
// window put up since (a message after the answer) puts the actions off
// again until it ends too.
void runWaitingForNoModal()
{
    if (anyModalWindow())
        return;
    const std::vector<WaitingForNoModal> due = std::exchange(waitingForNoModal(), {});
    for (const WaitingForNoModal& waiting : due)
        if (waiting.context)
            waiting.action();
}

int beginShowing(Window* window, QWidget* dialog, bool isDialog)
{
    const int number = ++s_modalShowings;
    modalShowings().push_back({number, window, dialog, isDialog});
    return number;
}

// What waited for the last showing to end runs once the code that showed it
// has gone back to the event loop.
void endShowing(int number)
{
    auto& open = modalShowings();
    open.erase(std::remove_if(open.begin(), open.end(),
                              [number](const ModalShowing& s) { return s.number == number; }),
               open.end());
    if (!anyModalWindow() && !waitingForNoModal().empty())
        QTimer::singleShot(0, QCoreApplication::instance(), runWaitingForNoModal);
}
} // namespace

int Window::modalShowingsStarted()
{
    return s_modalShowings;
}

void Window::whenNoModalWindow(QObject* context, std::function<void()> action)
{
    if (!anyModalWindow()) {
        action();
        return;
    }
    waitingForNoModal().push_back({context, std::move(action)});
}

void Window::runModalDialog(QWidget* dialog, const std::function<void()>& run)
{
    const int number = beginShowing(nullptr, dialog, true);
    // Kept inside its screen while it shows; both ended however run is left.
    QPointer<DialogFit> fit = dialog ? new DialogFit(dialog) : nullptr;
    struct End {
        int number;
        QPointer<DialogFit>& fit;
        ~End()
        {
            delete fit.data();
            endShowing(number);
        }
    } end{number, fit};
    runNestedLoop(run);
}

void Window::runNestedLoop(const std::function<void()>& run)
{
    ++s_nestedLoops;
    // Ended however run is left. Deleted later still: the code that ran the
    // outermost loop (a handler of the window, perhaps) has yet to return.
    struct End {
        ~End()
        {
            if (--s_nestedLoops > 0)
                return;
            for (const QPointer<Window>& window : std::exchange(heldForDeletion(), {}))
                if (window)
                    window->deleteLater();
        }
    } end;
    run();
}

bool Window::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete && s_nestedLoops > 0) {
        auto& held = heldForDeletion();
        if (std::find(held.begin(), held.end(), this) == held.end())
            held.emplace_back(this);
        return true;
    }
    return QObject::event(event);
}

void Window::ShowModal()
{
    if (m_closed)
        return;
    if (Application::instance() && Application::instance()->isEndingSession()) {
        // Nobody is left to answer: the window would only hold up the log-out.
        reportInsteadOfShowing();
        return;
    }
    m_widget->setWindowModality(Qt::ApplicationModal);
    placeForShowing();
    m_inModal = true;
    m_visible = true;
    updateTitle();
    QPointer<Window> guard(this);
    const QPointer<Window> opener = windowBelow();
    attachTo(opener);
    const int showing = beginShowing(this, m_widget, false);
    realShow();
    ModalTestHook::notifyShown(this);
    if (guard && m_visible && !m_closed) {
        QEventLoop loop;
        connect(this, &Window::showingEnded, &loop, &QEventLoop::quit);
        runNestedLoop([&loop] { loop.exec(); });
    }
    endShowing(showing);
    if (guard) {
        m_inModal = false;
        m_widget->setWindowModality(Qt::NonModal);
        // A window manager gives the activation back to the window below
        // when the active window goes; with none, the X server leaves the
        // keys to no window of the program, and typing goes nowhere. Only
        // what the user was working in gets it back: not when another window
        // (another program's) had the activation.
        if (m_activeWhenHidden && !m_widget->isVisible() && opener &&
            opener->m_widget->isVisible() && !QApplication::activeWindow())
            opener->m_widget->activateWindow();
    }
}

Window* Window::windowBelow() const
{
    // The innermost modal window still shown, or else the main window.
    Window* below = nullptr;
    for (const ModalShowing& showing : modalShowings())
        if (showing.window && showing.window != this && showing.window->m_widget->isVisible())
            below = showing.window;
    if (!below) {
        Application* app = Application::instance();
        Window* main = app ? app->defaultWindow() : nullptr;
        if (main && main != this && main->m_widget->isVisible())
            below = main;
    }
    return below;
}

void Window::attachTo(Window* below)
{
    // A modal dialog belongs to the window it was opened over, the innermost
    // modal window or else the main window: the window manager then keeps
    // them together, minimises and restores them together, and activating
    // that window (from a task bar, say) brings the dialog back. A dialog
    // standing on its own could be minimised out of reach while it blocks
    // every other window.
    QWindow* opener = nullptr;
    if (m_frame != DocumentFrame && below)
        opener = below->m_widget->windowHandle();
    m_widget->winId(); // the native window, which carries the link
    if (QWindow* handle = m_widget->windowHandle())
        handle->setTransientParent(opener);
}

void Window::restoreModalWindows()
{
    // A minimised modal window blocks every other window while nothing of it
    // shows, and a window manager need not offer a way back to it (the
    // log-in prompt has no other window to belong to). The outer ones come
    // back too, in order, the innermost on top. Qt's own dialogs are among
    // them: Qt leaves a minimised one minimised when the window it belongs
    // to is shown again.
    anyModalWindow();
    const auto open = modalShowings();
    QWidget* innermost = nullptr;
    for (const ModalShowing& showing : open) {
        QWidget* w = nullptr;
        if (showing.isDialog) {
            w = showing.dialog;
            if (!w || !w->isVisible())
                continue;
        } else {
            Window* window = showing.window;
            if (!window || window->m_closed || !window->m_visible)
                continue;
            w = window->m_widget;
        }
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        innermost = w;
    }
    if (innermost)
        innermost->activateWindow();
}

void Window::reportInsteadOfShowing()
{
    // Only the labels: they carry the program's own message, while an entry
    // field could hold a password.
    QStringList texts;
    for (Control* control : m_controls)
        if (qobject_cast<Label*>(control) && control->Visible() && !control->snapshotText().isEmpty())
            texts << control->snapshotText();
    const QString line = QCoreApplication::applicationName() + QStringLiteral(": ") +
                         (m_title.isEmpty() ? QString() : m_title + QStringLiteral(": ")) +
                         texts.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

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
    // (see event): a handler of this window may be waiting in it.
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

// --- controls ------------------------------------------------------------------

void Window::addControl(Control* control, const QString& name, Control* parent)
{
    control->attachTo(this, name);
    control->setParent(parent);
    QWidget* w = control->widget();
    if (auto* toolbar = qobject_cast<QToolBar*>(w)) {
        const QSize content = m_content->size();
        m_widget->addToolBar(Qt::TopToolBarArea, toolbar);
        setWidth(content.width());
        setHeight(content.height());
    } else {
        w->setParent(m_content);
        w->raise(); // creation order is stacking order
        w->show();
        if (!control->Visible() || !control->ShownByContainer())
            w->hide();
    }
    for (QWidget* input : control->inputWidgets())
        input->installEventFilter(new InputFilter(this, control));
    m_controls.push_back(control);
}

void Window::recordLocks(Control* control)
{
    Lock lock;
    lock.left = control->Left();
    lock.top = control->Top();
    lock.right = m_designWidth - (control->Left() + control->Width());
    lock.bottom = m_designHeight - (control->Top() + control->Height());
    m_locks[control] = lock;
}

void Window::applyLocks()
{
    const int width = m_content->width();
    const int height = m_content->height();
    for (auto& [control, lock] : m_locks) {
        int left = control->Left(), top = control->Top();
        int w = control->Width(), h = control->Height();
        if (control->LockLeft() && control->LockRight()) {
            left = lock.left;
            w = width - lock.left - lock.right;
        } else if (control->LockRight()) {
            left = width - lock.right - w;
        }
        if (control->LockTop() && control->LockBottom()) {
            top = lock.top;
            h = height - lock.top - lock.bottom;
        } else if (control->LockBottom()) {
            top = height - lock.bottom - h;
        }
        control->setBounds(left, top, w, h);
    }
}

QSize Window::designSizeOf(Control* control) const
{
    auto it = m_locks.find(control);
    if (it == m_locks.end())
        return {};
    const Lock& lock = it->second;
    return QSize(m_designWidth - lock.left - lock.right, m_designHeight - lock.top - lock.bottom);
}

void Window::growForControl(Control* control, QSize needed)
{
    const QSize designControl = designSizeOf(control);
    if (!designControl.isValid())
        return;
    const QSize design(m_designWidth, m_designHeight);
    QSize size = design + (needed - designControl).expandedTo(QSize(0, 0));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    size = size.expandedTo(design);
    setWidth(size.width());
    setHeight(size.height());
}

Control* Window::ControlAt(int index) const
{
    if (index < 0 || index >= ControlCount())
        return nullptr;
    return m_controls[size_t(index)];
}

Control* Window::controlNamed(const QString& name) const
{
    for (Control* control : m_controls)
        if (control->Name() == name)
            return control;
    return nullptr;
}

Control* Window::focusedControl() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != m_widget)
        return nullptr;
    for (QWidget* w = focus; w; w = w->parentWidget())
        for (Control* control : m_controls)
            if (control->widget() == w || control->inputWidgets().contains(w))
                return control;
    return nullptr;
}

// --- menus ---------------------------------------------------------------------

void Window::setMenuBar(MenuBar* bar)
{
    m_menuBar = bar;
    const QSize content = m_content->size();
    m_widget->setMenuBar(bar->createQMenuBar(this));
    setWidth(content.width());
    setHeight(content.height());
}

void Window::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    m_menuHandlers[itemName] = std::move(handler);
}

void Window::runEnablingPass()
{
    if (!m_menuBar)
        return;
    m_menuBar->autoEnableAll();
    if (Control* focused = focusedControl()) {
        focused->enableBuiltInMenuItems(m_menuBar);
        focused->raiseEnableMenuItems();
    }
    Event_EnableMenuItems();
}

bool Window::dispatchMenuItem(const QString& itemName)
{
    QPointer<Window> guard(this);
    if (Control* focused = focusedControl()) {
        if (focused->handleMenuItem(itemName))
            return true;
        if (focused->builtInMenuAction(itemName)) {
            // The standard edit items change the clipboard or the selection
            // without any event the program hears; a second pass lets what
            // depends on them (a Paste button) follow at once.
            if (guard && !m_closed)
                runEnablingPass();
            return true;
        }
    }
    auto it = m_menuHandlers.find(itemName);
    if (it != m_menuHandlers.end() && it->second && it->second())
        return true;
    return Application::instance() && Application::instance()->handleMenuItem(itemName);
}

// --- events from the widget layer --------------------------------------------------

bool Window::handleKeyPress(Control* control, QKeyEvent* event)
{
    const QString key = KeyText(event);
    if (key.isEmpty())
        return false;
    // The handlers ask Keyboard for the modifiers of this key.
    Keyboard::EventScope modifiers(event->modifiers());
    return dispatchKey(control, key, event->modifiers());
}

bool Window::dispatchKey(Control* control, const QString& key, Qt::KeyboardModifiers modifiers)
{
    QPointer<Window> guard(this);
    // A Ctrl shortcut belongs to an enabled menu item before any control
    // sees the key, text controls included. Only Ctrl and the letter: with
    // Shift or Alt held too it is another key, which no item owns.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier && m_menuBar) {
        runEnablingPass();
        MenuItem* item = m_menuBar->itemForShortcut(key.at(0));
        if (item && item->Enabled()) {
            dispatchMenuItem(item->Name());
            return true;
        }
    }
    // The window's own focus widget, not the application's: keys can arrive
    // while Qt does not count the window active yet, and then a SetFocus only
    // changes the former.
    const QPointer<QWidget> focusBefore = m_widget->focusWidget();
    if (control && control->raiseKeyDown(key))
        return true;
    if (!guard || m_closed)
        return false;
    if (Event_KeyDown(key))
        return true;
    if (!guard || m_closed)
        return false;
    // Return and Enter press the window's default button, when it has one:
    // only the buttons a design names as default, never Qt's auto-default.
    if (key == QChar(13) || key == QChar(3)) {
        for (Control* c : m_controls)
            if (c->pressAsDefault())
                return true;
    }
    // A handler that moved the focus has dealt with the key: Qt's own
    // handling would act on the control that has the focus now (Tab would
    // move it on once more).
    return m_widget->focusWidget() != focusBefore;
}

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
