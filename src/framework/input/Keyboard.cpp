/*
 * Answers questions about modifiers and the mouse button from the values an EventScope stores for
 * the event in hand. With no scope alive, modifiers come from Qt's record and no click is
 * contextual.
 */
#include "framework/input/Keyboard.h"

#include <QGuiApplication>

namespace Keyboard {

namespace {
Qt::KeyboardModifiers g_modifiers;
Qt::MouseButton g_button = Qt::NoButton;
bool g_active = false;

Qt::KeyboardModifiers current()
{
    // Outside any handled event, the state Qt recorded from the last input
    // event it processed.
    return g_active ? g_modifiers : QGuiApplication::keyboardModifiers();
}
} // namespace

bool CommandKey()
{
    return current() & Qt::ControlModifier;
}

bool OptionKey()
{
    return current() & Qt::AltModifier;
}

bool ShiftKey()
{
    return current() & Qt::ShiftModifier;
}

bool IsContextualClick()
{
    return g_active && g_button == Qt::RightButton;
}

// The outer values are saved before being overwritten, so scopes must end in the reverse order of
// their creation, as locals do.
EventScope::EventScope(Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
    : m_outer(g_modifiers), m_outerButton(g_button), m_outerActive(g_active)
{
    g_modifiers = modifiers;
    g_button = button;
    g_active = true;
}

EventScope::~EventScope()
{
    g_modifiers = m_outer;
    g_button = m_outerButton;
    g_active = m_outerActive;
}

} // namespace Keyboard
