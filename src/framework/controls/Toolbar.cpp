/*
 * Shows a fixed QToolBar and pairs each appended item with a QAction in it. A click travels from
 * the action's triggered signal through the virtual Event_Action to the owner's Action callback,
 * if one is set. Items are looked up by position or by name in the order they were appended.
 */
#include "framework/controls/Toolbar.h"

#include "framework/controls/ToolButton.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>

Toolbar::Toolbar() : Control(new QToolBar)
{
    QToolBar* bar = toolBar();
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    bar->setFocusPolicy(Qt::NoFocus);
    // A right click on the toolbar must not reach the window's menu of
    // toolbars either.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    setPlacedByWindow(true);
}

Toolbar::~Toolbar()
{
    for (ToolItem* item : m_items)
        delete item;
}

QToolBar* Toolbar::toolBar() const
{
    return static_cast<QToolBar*>(widget());
}

void Toolbar::Append(ToolItem* item)
{
    auto* button = qobject_cast<ToolButton*>(item);
    QAction* action = nullptr;
    // A separator's action is left unconnected, so it never raises Action.
    if (button && button->isSeparator()) {
        action = toolBar()->addSeparator();
    } else {
        action = toolBar()->addAction(QString());
        // The lambda holds a QPointer, so a trigger after the item's deletion does nothing.
        QPointer<ToolItem> guard(item);
        connect(action, &QAction::triggered, this, [this, guard] {
            if (guard)
                Event_Action(guard);
        });
    }
    m_items.push_back(item);
    item->attach(this, action);
}

ToolItem* Toolbar::Item(int index) const
{
    // Indexes start at 0: with three items, -1 and 3 both answer null.
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)];
}

ToolItem* Toolbar::itemNamed(const QString& name) const
{
    for (ToolItem* item : m_items)
        if (item->Name() == name)
            return item;
    return nullptr;
}

void Toolbar::Event_Action(ToolItem* item)
{
    if (Action)
        Action(item);
}
