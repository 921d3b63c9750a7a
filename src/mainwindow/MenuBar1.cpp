/*
 * Creates the shared menu bar on the first call and never deletes it.
 */
#include "mainwindow/MenuBar1.h"

MenuBar1* MenuBar1::instance()
{
    static MenuBar1* bar = new MenuBar1;
    return bar;
}
