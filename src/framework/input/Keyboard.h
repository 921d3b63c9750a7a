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

// Makes the modifiers of the input event being handled the ones the
// functions above report, for as long as it lives (nested scopes restore the
// outer event's modifiers).
class EventScope {
public:
    explicit EventScope(Qt::KeyboardModifiers modifiers);
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    Qt::KeyboardModifiers m_outer;
    bool m_outerActive;
};

} // namespace Keyboard
