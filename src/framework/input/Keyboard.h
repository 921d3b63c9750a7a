#pragma once

#include <Qt>

// The modifier keys as the program's handlers see them: Command is Ctrl,
// Option is Alt. While an input event is being handled they are read from
// that event, never queried from the system at that moment: a query misses
// simulated input and races with what the user does after the event.
namespace Keyboard {

bool CommandKey();
bool OptionKey();
bool ShiftKey();

// True while a press of the right mouse button is being handled: the press
// that asks for a context menu. Ctrl with the left button is not one; in a
// list it adds a row to the selection.
bool IsContextualClick();

// Makes the modifiers (and, for a mouse press, the button) of the input
// event being handled the ones the functions above report, for as long as it
// lives (nested scopes restore the outer event's).
class EventScope {
public:
    explicit EventScope(Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::NoButton);
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    Qt::KeyboardModifiers m_outer;
    Qt::MouseButton m_outerButton;
    bool m_outerActive;
};

} // namespace Keyboard
