#pragma once

#include "framework/app/Control.h"

#include <vector>

class QToolBar;
class ToolItem;

// The window's toolbar. It sits above the content area (Window::addControl
// puts it in the window's toolbar area), so its design bounds mean nothing;
// the user can neither move nor hide it. Clicking an item raises Action with
// that item, whose Name tells the owner what was clicked.
class Toolbar : public Control {
    Q_OBJECT
public:
    Toolbar();
    ~Toolbar() override;

    // The toolbar owns its items from here on.
    void Append(ToolItem* item);
    int Count() const { return int(m_items.size()); }
    ToolItem* Item(int index) const;
    ToolItem* itemNamed(const QString& name) const;

    std::function<void(ToolItem* item)> Action;

protected:
    virtual void Event_Action(ToolItem* item);

private:
    QToolBar* toolBar() const;
    std::vector<ToolItem*> m_items;
};
