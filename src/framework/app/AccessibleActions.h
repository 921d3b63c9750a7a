#pragma once

#include <functional>

class QAction;
class QString;

// The actions a screen reader or UI automation takes through the
// accessibility interface (press, toggle, show menu) return at once, and
// what they start runs after the call, from the event loop: a command that
// opens a modal window must not keep the caller waiting until that window
// closes, as Qt's own tool buttons, check boxes, menu buttons and menu items
// would.
namespace AccessibleActions {

// Puts the deferring in place for every button, list, table, tree and tab
// bar of the application, Qt's own dialogs' included; called before the
// first control is made, and again harmlessly. A list's rows and a tab
// bar's tabs are chosen from the event loop too, for a view that selects
// whole rows or columns (a row's own toggle goes through its list then).
void install();

// A menu item's action of the program's own menus, pressed through the
// accessibility interface, is chosen from the event loop too: through its
// menu, as a click chooses it, when the menu is up (the menu closes, and a
// caller waiting on it gets the item), else triggered. Qt's dialogs' menus
// keep Qt's own items.
void deferTrigger(QAction* action);

// A widget of the framework that takes what is asked of it through the
// accessibility interface otherwise than Qt would. runAccessibleAction is
// called from the event loop after the call, with the action's name (for a
// list, "selectRow", "unselectRow", "selectColumn" or "unselectColumn"),
// and with qts, which runs Qt's own handling of it.
class Runner {
public:
    virtual ~Runner() = default;
    virtual void runAccessibleAction(const QString& action, const std::function<void()>& qts) = 0;
};

} // namespace AccessibleActions
