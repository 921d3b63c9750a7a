/*
 * Switches the platform window to minimised and straight back to normal, while an event filter
 * swallows the state changes the widget would otherwise see.
 */
#include "support/WaylandMinimise.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace bwtest {

namespace {

class StateReportsHeldBack : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        return event->type() == QEvent::WindowStateChange;
    }
};

} // namespace

void minimiseAsOnWayland(QWidget* widget)
{
    QWindow* handle = widget->windowHandle();
    if (!handle)
        return;
    StateReportsHeldBack heldBack;
    handle->installEventFilter(&heldBack);
    handle->setWindowState(Qt::WindowMinimized);
    handle->setWindowState(Qt::WindowNoState);
    // Reports already queued must arrive now, while the filter, a local object, still exists.
    QCoreApplication::processEvents();
}

} // namespace bwtest
