// The keys, clicks and focus changes of a window's widgets, seen before Qt acts
// on them: keys go to the window's own key handling, focus moves between
// controls to their events, and the main window takes no input while the
// program starts up.

#include "framework/app/InputFilter.h"

#include "framework/app/Application.h"
#include "framework/app/Control.h"
#include "framework/app/Window.h"

#include <QKeyEvent>

InputFilter::InputFilter(Window* window, Control* control)
    : QObject(window), m_window(window), m_control(control)
{
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event)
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
