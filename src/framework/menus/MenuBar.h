#pragma once

#include "framework/menus/MenuItem.h"

#include <QPointer>

class QMenuBar;
class QWidget;
class Window;

// The bar itself: its children are the top menus.
class MenuBar : public MenuItem {
    Q_OBJECT
public:
    MenuBar();
    ~MenuBar() override;

    // The Qt menu bar that shows this one in a window; the window it was made
    // for receives the chosen items.
    QMenuBar* createQMenuBar(Window* window);
    Window* window() const { return m_window; }

    // Every item that has this shortcut letter, in menu order.
    MenuItem* itemForShortcut(QChar letter);
    // AutoEnable items on: the first step of every enabling pass.
    void autoEnableAll();

private:
    Window* m_window = nullptr;
    QPointer<QMenuBar> m_qbar;
};
