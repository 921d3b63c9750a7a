#pragma once

class QAction;

// The actions a screen reader or UI automation takes through the
// accessibility interface (press, toggle, show menu) return at once, and
// what they start runs after the call, from the event loop: a command that
// opens a modal window must not keep the caller waiting until that window
// closes, as Qt's own tool buttons, check boxes, menu buttons and menu items
// would.
namespace AccessibleActions {

// Puts the deferring in place for every button of the application, Qt's
// own dialogs' included; called before the first control is made, and
// again harmlessly.
void install();

// A menu item's action of the program's own menus, pressed through the
// accessibility interface, is triggered from the event loop too. Qt's
// dialogs' menus keep Qt's own items.
void deferTrigger(QAction* action);

} // namespace AccessibleActions
