#include "framework/input/Keyboard.h"

#include <QGuiApplication>

namespace Keyboard {

namespace {
Qt::KeyboardModifiers g_modifiers;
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

EventScope::EventScope(Qt::KeyboardModifiers modifiers)
    : m_outer(g_modifiers), m_outerActive(g_active)
{
    g_modifiers = modifiers;
    g_active = true;
}

EventScope::~EventScope()
{
    g_modifiers = m_outer;
    g_active = m_outerActive;
}

} // namespace Keyboard
