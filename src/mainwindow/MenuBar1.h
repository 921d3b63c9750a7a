#pragma once

#include "framework/menus/MenuBar.h"

// The program's one menu bar, both the application's and the main window's.
// For now without menus; its items come with the main window.
class MenuBar1 : public MenuBar {
    Q_OBJECT
public:
    static MenuBar1* instance();
};
