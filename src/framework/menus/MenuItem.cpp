/*
 * Keeps a tree of menu items and mirrors it into QAction and QMenu objects that are made on
 * demand. Setters that affect the display change the item's own field first, then refreshAction
 * copies the state to whichever Qt objects exist. A choice goes from the action's trigger through
 * choose to the window of the item's bar, or to the application when there is no such window.
 */
#include "framework/menus/MenuItem.h"

#include "framework/app/AccessibleActions.h"
#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/menus/MenuBar.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

MenuItem::MenuItem(const QString& name, const QString& text) : m_name(name), m_text(text) {}

// An item owns its children, and its parent's list is not updated here, so an appended item must
// be left for its parent to delete. The Qt pointers are guarded: one destroyed earlier reads null,
// and deleting null does nothing.
MenuItem::~MenuItem()
{
    for (MenuItem* child : m_children)
        delete child;
    delete m_menu;
    delete m_action;
}

void MenuItem::setText(const QString& text)
{
    m_text = text;
    refreshAction();
}

void MenuItem::setKeyboardShortcut(const QString& shortcut)
{
    m_shortcut = shortcut;
    refreshAction();
}

void MenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    refreshAction();
}

void MenuItem::Append(MenuItem* item)
{
    item->m_parentItem = this;
    m_children.push_back(item);
    // Once the Qt menu exists, the item goes in as a plain action or as a submenu according to the
    // children it has at this moment, so a submenu needs a child before it is appended.
    if (m_menu)
        m_menu->addAction(item->m_children.empty() ? item->action() : item->menu()->menuAction());
}

MenuItem* MenuItem::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_children[size_t(index)];
}

MenuItem* MenuItem::Child(const QString& name) const
{
    for (MenuItem* child : m_children)
        if (child->m_name == name)
            return child;
    return nullptr;
}

MenuItem* MenuItem::find(const QString& name)
{
    if (m_name == name)
        return this;
    for (MenuItem* child : m_children)
        if (MenuItem* found = child->find(name))
            return found;
    return nullptr;
}

MenuBar* MenuItem::bar() const
{
    const MenuItem* item = this;
    while (item->m_parentItem)
        item = item->m_parentItem;
    // Null when the topmost item is not a MenuBar, as for a context menu built on its own.
    return qobject_cast<MenuBar*>(const_cast<MenuItem*>(item));
}

QChar MenuItem::shortcutLetter() const
{
    // "Cmd+S" and the like: always Command (Ctrl here) with one letter.
    const int plus = m_shortcut.lastIndexOf('+');
    const QString key = plus >= 0 ? m_shortcut.mid(plus + 1) : m_shortcut;
    // "Cmd+S" leaves "S"; "Cmd+F5" leaves two characters and counts as no shortcut.
    if (key.size() != 1)
        return {};
    return key.at(0).toUpper();
}

QAction* MenuItem::action()
{
    if (!m_action) {
        m_action = new QAction();
        if (isSeparator()) {
            m_action->setSeparator(true);
        } else {
            connect(m_action, &QAction::triggered, this, [this] { choose(); });
            AccessibleActions::deferTrigger(m_action);
        }
        refreshAction();
    }
    return m_action;
}

QMenu* MenuItem::menu()
{
    if (!m_menu) {
        m_menu = new QMenu();
        m_menu->setTitle(m_text);
        // The bar is looked up at each showing, not once here, because the item may be appended to
        // a bar after its menu is made.
        connect(m_menu, &QMenu::aboutToShow, this, [this] {
            MenuBar* menuBar = bar();
            if (menuBar && menuBar->window())
                menuBar->window()->runEnablingPass();
        });
        for (MenuItem* child : m_children)
            m_menu->addAction(child->m_children.empty() ? child->action()
                                                        : child->menu()->menuAction());
    }
    return m_menu;
}

namespace {
MenuItem::PopUpAnswer& popUpAnswer()
{
    static MenuItem::PopUpAnswer answer;
    return answer;
}
} // namespace

void MenuItem::setPopUpAnswerForTesting(PopUpAnswer answer)
{
    popUpAnswer() = std::move(answer);
}

void MenuItem::choose()
{
    MenuBar* menuBar = bar();
    Window* window = menuBar ? menuBar->window() : nullptr;
    if (window)
        window->dispatchMenuItem(m_name);
    else if (Application::instance())
        Application::instance()->handleMenuItem(m_name);
}

void MenuItem::PopUp()
{
    MenuBar* menuBar = bar();
    // Showing the Qt menu runs the pass as well, but the test answer below shows none and relies
    // on this call for the enabled states.
    if (menuBar && menuBar->window())
        menuBar->window()->runEnablingPass();
    if (popUpAnswer()) {
        MenuItem* chosen = popUpAnswer()(this);
        if (chosen && chosen->Enabled() && !chosen->isSeparator() && chosen->Count() == 0)
            chosen->choose();
        return;
    }
    // The result of exec is not needed: a chosen item's action calls choose through the connection
    // made in action.
    Window::runNestedLoop([this] { menu()->exec(QCursor::pos()); });
}

void MenuItem::refreshAction()
{
    if (m_menu) {
        m_menu->setTitle(m_text);
        m_menu->menuAction()->setEnabled(m_enabled);
    }
    if (!m_action || isSeparator())
        return;
    // The shortcut is shown, not registered with Qt: matching it is the
    // window's job, after the enabling pass has run.
    const QChar letter = shortcutLetter();
    // Qt shows what follows a tab in the shortcut column: "Save" with "Cmd+S" becomes "Save", a
    // tab and "Ctrl+S".
    QString text = m_text;
    if (!letter.isNull())
        text += QStringLiteral("\tCtrl+") + letter;
    m_action->setText(text);
    m_action->setEnabled(m_enabled);
}
