/*
 * Answers which modifier keys are down, from one shared lookup.
 */
#include "framework/app/Keyboard.h"

#include "framework/app/Window.h"

#include <QGuiApplication>

namespace {
Qt::KeyboardModifiers modifiers()
{
    // The event's modifiers win, as the user may have let go of the keys before the handler asks.
    if (Window::isHandlingKey())
        return Window::handledKeyModifiers();
    return QGuiApplication::keyboardModifiers();
}
} // namespace

namespace Keyboard {

bool CommandKey()
{
    return modifiers() & Qt::ControlModifier;
}

bool ShiftKey()
{
    return modifiers() & Qt::ShiftModifier;
}

bool OptionKey()
{
    return modifiers() & Qt::AltModifier;
}

} // namespace Keyboard
