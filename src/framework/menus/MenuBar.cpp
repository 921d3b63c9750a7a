/*
 * Builds a Qt menu bar from the item tree, and walks that tree to find a shortcut's item or to
 * switch AutoEnable items on. createQMenuBar also records the window that chosen items are sent
 * to.
 */
#include "framework/menus/MenuBar.h"

#include "framework/app/Window.h"

#include <QMenu>
#include <QMenuBar>

MenuBar::MenuBar() : MenuItem(QStringLiteral("MenuBar"), {}) {}

MenuBar::~MenuBar() = default;

QMenuBar* MenuBar::createQMenuBar(Window* window)
{
    m_window = window;
    auto* qbar = new QMenuBar();
    // Qt would move Preferences, About and Quit into an application menu on
    // some platforms; the items stay where they were built.
    qbar->setNativeMenuBar(false);
    // The menus still belong to their items, since QMenuBar::addMenu takes no ownership.
    for (int i = 0; i < Count(); ++i) {
        QMenu* menu = Item(i)->menu();
        menu->menuAction()->setMenuRole(QAction::NoRole);
        qbar->addMenu(menu);
    }
    m_qbar = qbar;
    return qbar;
}

// Searches depth-first and returns the first match, enabled or not. An item with children cannot
// match itself.
static MenuItem* findShortcut(MenuItem* item, QChar letter)
{
    for (int i = 0; i < item->Count(); ++i) {
        MenuItem* child = item->Item(i);
        if (child->Count() == 0 && !child->isSeparator() && child->shortcutLetter() == letter)
            return child;
        if (MenuItem* found = findShortcut(child, letter))
            return found;
    }
    return nullptr;
}

MenuItem* MenuBar::itemForShortcut(QChar letter)
{
    return findShortcut(this, letter.toUpper());
}

static void enableAll(MenuItem* item)
{
    for (int i = 0; i < item->Count(); ++i) {
        MenuItem* child = item->Item(i);
        if (child->AutoEnable())
            child->setEnabled(true);
        // Children are visited even when their parent has AutoEnable off and keeps its state.
        enableAll(child);
    }
}

void MenuBar::autoEnableAll()
{
    enableAll(this);
}
