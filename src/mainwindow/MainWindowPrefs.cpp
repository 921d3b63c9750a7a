// The commands that open the Preferences and About windows.

#include "mainwindow/MainWindow.h"

#include "prefs/AboutWindow.h"
#include "prefs/PrefsWindow.h"

void MainWindow::ShowPrefs()
{
    PrefsWindow::instance()->ShowModal();
}

bool MainWindow::_miAbout_Action()
{
    // Not modal: the command returns at once, and a second About finds the
    // window that is already up.
    AboutWindow::instance()->Show();
    return true;
}
