#pragma once

// The actions a screen reader or UI automation takes through the
// accessibility interface (press, toggle, show menu) return at once, and
// what they start runs after the call, from the event loop: a command that
// opens a modal window must not keep the caller waiting until that window
// closes, as Qt's own tool buttons, check boxes and menu buttons would.
namespace AccessibleActions {

// Puts the deferring in place for every button of the application, Qt's
// own dialogs' included; called before the first control is made, and
// again harmlessly.
void install();

} // namespace AccessibleActions
