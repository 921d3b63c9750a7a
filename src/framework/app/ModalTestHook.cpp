/*
 * Drives modal windows from a queue of scripted actions and records what each window showed.
 * notifyShown takes the record and posts runNext, which runs one action and posts itself again for
 * as long as the window stays modal. All state sits in one static object, so the queue carries
 * over from one window to the next.
 */
#include "framework/app/ModalTestHook.h"

#include "framework/app/Control.h"
#include "framework/app/Window.h"

#include <QPointer>
#include <QTimer>
#include <deque>

namespace ModalTestHook {

namespace {
struct State {
    bool installed = false;
    Action unexpected;
    std::deque<Action> queue;
    std::vector<Record> shown;
};

State& state()
{
    static State s;
    return s;
}

bool stillModal(Window* window)
{
    return window && !window->isClosed() && window->Visible() && window->isInModal();
}

void runNext(QPointer<Window> window)
{
    if (!stillModal(window))
        return;
    State& s = state();
    Action action;
    if (!s.queue.empty()) {
        // Taken off the queue before it runs, so an action may itself call expect or bring up
        // another modal window, which then gets the following action.
        action = std::move(s.queue.front());
        s.queue.pop_front();
    } else {
        action = s.unexpected;
    }
    if (action)
        action(window);
    // Checked anew because the action may have closed or destroyed the window; the QPointer is
    // null in the latter case. With two actions queued, a window that refuses the first gets the
    // second on the next pass of the event loop.
    if (stillModal(window))
        QTimer::singleShot(0, window, [window] { runNext(window); });
}
} // namespace

void install(Action unexpectedWindow)
{
    State& s = state();
    s.installed = true;
    s.unexpected = std::move(unexpectedWindow);
    // Actions queued earlier are dropped, so expect has to come after install.
    s.queue.clear();
    s.shown.clear();
}

void uninstall()
{
    state() = State();
}

bool isInstalled()
{
    return state().installed;
}

void expect(Action action)
{
    state().queue.push_back(std::move(action));
}

int pendingActions()
{
    return int(state().queue.size());
}

const std::vector<Record>& shownWindows()
{
    return state().shown;
}

void clearShownWindows()
{
    state().shown.clear();
}

void notifyShown(Window* window)
{
    State& s = state();
    if (!s.installed)
        return;
    Record record;
    record.className = QString::fromLatin1(window->metaObject()->className());
    record.title = window->Title();
    record.frame = int(window->frame());
    for (int i = 0; i < window->ControlCount(); ++i) {
        Control* control = window->ControlAt(i);
        const QString text = control->snapshotText();
        // Null means the control shows no text and is left out; an empty but non-null text is
        // recorded as "name=".
        if (!text.isNull())
            record.texts << control->Name() + "=" + text;
    }
    s.shown.push_back(record);
    QPointer<Window> guarded(window);
    QTimer::singleShot(0, window, [guarded] { runNext(guarded); });
}

} // namespace ModalTestHook
