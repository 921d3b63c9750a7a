// A window's menus and keys: the menu bar and the menu handlers, the enabling
// pass, where a chosen item goes, and the way a key takes from the menu
// shortcuts to the focused control, the window and its default button.

#include "framework/app/Window.h"

#include "framework/app/Application.h"
#include "framework/app/Control.h"
#include "framework/app/KeyText.h"
#include "framework/app/WindowWidget.h"
#include "framework/input/Keyboard.h"
#include "framework/menus/MenuBar.h"

#include <QKeyEvent>
#include <QPointer>
#include <utility>

void Window::setMenuBar(MenuBar* bar)
{
    m_menuBar = bar;
    const QSize content = m_content->size();
    m_widget->setMenuBar(bar->createQMenuBar(this));
    setWidth(content.width());
    setHeight(content.height());
}

void Window::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    m_menuHandlers[itemName] = std::move(handler);
}

void Window::runEnablingPass()
{
    if (!m_menuBar)
        return;
    m_menuBar->autoEnableAll();
    if (Control* focused = focusedControl()) {
        focused->enableBuiltInMenuItems(m_menuBar);
        focused->raiseEnableMenuItems();
    }
    Event_EnableMenuItems();
}

bool Window::dispatchMenuItem(const QString& itemName)
{
    QPointer<Window> guard(this);
    if (Control* focused = focusedControl()) {
        if (focused->handleMenuItem(itemName))
            return true;
        if (focused->builtInMenuAction(itemName)) {
            // The standard edit items change the clipboard or the selection
            // without any event the program hears; a second pass lets what
            // depends on them (a Paste button) follow at once.
            if (guard && !m_closed)
                runEnablingPass();
            return true;
        }
    }
    auto it = m_menuHandlers.find(itemName);
    if (it != m_menuHandlers.end() && it->second && it->second())
        return true;
    return Application::instance() && Application::instance()->handleMenuItem(itemName);
}

bool Window::handleKeyPress(Control* control, QKeyEvent* event)
{
    const QString key = KeyText(event);
    if (key.isEmpty())
        return false;
    // The handlers ask Keyboard for the modifiers of this key.
    Keyboard::EventScope modifiers(event->modifiers());
    return dispatchKey(control, key, event->modifiers());
}

bool Window::dispatchKey(Control* control, const QString& key, Qt::KeyboardModifiers modifiers)
{
    QPointer<Window> guard(this);
    // A Ctrl shortcut belongs to an enabled menu item before any control
    // sees the key, text controls included. Only Ctrl and the letter: with
    // Shift or Alt held too it is another key, which no item owns.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier && m_menuBar) {
        runEnablingPass();
        MenuItem* item = m_menuBar->itemForShortcut(key.at(0));
        if (item && item->Enabled()) {
            dispatchMenuItem(item->Name());
            return true;
        }
    }
    // The window's own focus widget, not the application's: keys can arrive
    // while Qt does not count the window active yet, and then a SetFocus only
    // changes the former.
    const QPointer<QWidget> focusBefore = m_widget->focusWidget();
    if (control && control->raiseKeyDown(key))
        return true;
    if (!guard || m_closed)
        return false;
    if (Event_KeyDown(key))
        return true;
    if (!guard || m_closed)
        return false;
    // Return and Enter press the window's default button, when it has one:
    // only the buttons a design names as default, never Qt's auto-default.
    if (key == QChar(13) || key == QChar(3)) {
        for (Control* c : m_controls)
            if (c->pressAsDefault())
                return true;
    }
    // A handler that moved the focus has dealt with the key: Qt's own
    // handling would act on the control that has the focus now (Tab would
    // move it on once more).
    return m_widget->focusWidget() != focusBefore;
}
