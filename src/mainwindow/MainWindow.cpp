#include "mainwindow/MainWindow.h"

#include "mainwindow/MenuBar1.h"

MainWindow* MainWindow::instance()
{
    return ImplicitInstance<MainWindow>();
}

void MainWindow::Layout()
{
    setDesignSize(692, 380);
    setFrame(DocumentFrame);
    setResizeable(true);
    setTitle(QStringLiteral("Brindlewick Notes"));
    setMenuBar(MenuBar1::instance());
}

void MainWindow::SetWindowPos() {}

void MainWindow::LoadCats(int rowToSelect)
{
    Q_UNUSED(rowToSelect);
}

void MainWindow::LoadNotes(int rowToSelect, bool showNote)
{
    Q_UNUSED(rowToSelect);
    Q_UNUSED(showNote);
}
