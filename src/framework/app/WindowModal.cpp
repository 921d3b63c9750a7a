// Modal showings and nested event loops: ShowModal, Qt's own dialogs run as
// modal showings, the bookkeeping of the showings under way and of what waits
// for none to be left, the family a modal window belongs to, bringing modal
// windows back, and holding back the deletion of windows while a nested loop
// runs.

#include "framework/app/Window.h"

#include "framework/app/Application.h"
#include "framework/app/Control.h"
#include "framework/app/DialogFit.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/WindowWidget.h"
#include "framework/controls/Label.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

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
        if (qobject_cast<Label*>(control) && control->Visible() &&
            !control->snapshotText().isEmpty())
            texts << control->snapshotText();
    const QString line = QCoreApplication::applicationName() + QStringLiteral(": ") +
                         (m_title.isEmpty() ? QString() : m_title + QStringLiteral(": ")) +
                         texts.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
