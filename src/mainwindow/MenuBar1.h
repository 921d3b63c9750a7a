#pragma once

#include "framework/menus/MenuBar.h"

// The one menu bar: the application's and the main window's. Every item is
// found by name; the main window binds the commands to its handlers by
// those names.
class MenuBar1 : public MenuBar {
    Q_OBJECT
public:
    MenuBar1();

    // The one MenuBar1, made on first use.
    static MenuBar1* instance();

    // Each builds one top menu, in this order: File, Category, Notes, Edit,
    // Help.
    virtual void Untitled0();
    virtual void Untitled1();
    virtual void Untitled2();
    virtual void Untitled3();
    virtual void Untitled4();

private:
    void addMenu(const QString& name, const QString& text);
    void addItem(const QString& menuName, MenuItem* item, const QString& name, const QString& text,
                 const QString& shortcut = {});
};
