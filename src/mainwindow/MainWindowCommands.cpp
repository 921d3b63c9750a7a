// The commands of the menu bar and the toolbar. Each menu handler answers
// true, the command counting as handled, whatever its operation made of it.

#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/Globals.h"
#include "framework/controls/ToolItem.h"
#include "framework/platform/Desktop.h"
#include "mainwindow/Toolbar1.h"
#include "security/ChangeMasterWindow.h"
#include "security/RemoveMasterWindow.h"
#include "version.h"

bool MainWindow::_miUsersGuide_Action()
{
    Globals::DoHelp();
    return true;
}

bool MainWindow::_miWebsite_Action()
{
    Desktop::ShowURL(QString::fromUtf8(BuildInfo::WebsiteURL));
    return true;
}

bool MainWindow::_miCreateCat_Action()
{
    EditCategory(true);
    return true;
}

bool MainWindow::_miRenameCat_Action()
{
    EditCategory(false);
    return true;
}

bool MainWindow::_miDeleteCat_Action()
{
    DeleteCategory();
    return true;
}

bool MainWindow::_miPrefs_Action()
{
    ShowPrefs();
    return true;
}

bool MainWindow::_miCreateNote_Action()
{
    NewNote();
    return true;
}

bool MainWindow::_miDeleteNote_Action()
{
    DeleteNote();
    return true;
}

bool MainWindow::_miDuplicateNote_Action()
{
    DuplicateNote();
    return true;
}

bool MainWindow::_miSetMaster_Action()
{
    ChangeMasterWindow::instance()->ShowModal();
    ToolbarStatus();
    return true;
}

bool MainWindow::_miPrint_Action()
{
    HandlePrint();
    return true;
}

bool MainWindow::_miMoveNote_Action()
{
    MoveNote();
    return true;
}

bool MainWindow::_miFindNote_Action()
{
    FindNote();
    return true;
}

bool MainWindow::_miRemoveMaster_Action()
{
    RemoveMasterWindow::instance()->ShowModal();
    return true;
}

bool MainWindow::_miExportNote_Action()
{
    ExportNote();
    return true;
}

bool MainWindow::_miSaveNote_Action()
{
    SaveNote();
    return true;
}

bool MainWindow::_NotesWordcount_Action()
{
    ShowWordCount();
    return true;
}

void MainWindow::Toolbar11_Action(Toolbar1* control, ToolItem* item)
{
    Q_UNUSED(control);
    const QString name = item->Name();
    if (name == QLatin1String("btnBack")) {
        GoBack();
    } else if (name == QLatin1String("btnForward")) {
        GoForward();
    } else if (name == QLatin1String("btnCategory")) {
        EditCategory(true);
    } else if (name == QLatin1String("btnNote")) {
        NewNote();
    } else if (name == QLatin1String("btnSave")) {
        SaveNote();
    } else if (name == QLatin1String("btnDelCat")) {
        DeleteCategory();
    } else if (name == QLatin1String("btnDelete")) {
        DeleteNote();
    } else if (name == QLatin1String("btnPrefs")) {
        ShowPrefs();
    } else if (name == QLatin1String("btnFind")) {
        FindNote();
    } else if (name == QLatin1String("btnPrint")) {
        HandlePrint();
    } else if (name == QLatin1String("btnMove")) {
        MoveNote();
    } else if (name == QLatin1String("btnCut")) {
        // The toolbar's editing buttons act on the note, wherever the focus
        // is; the Edit menu's act on the focused field.
        if (!m_edNote->SelText().isEmpty()) {
            m_edNote->Copy();
            m_edNote->setSelText(QString());
        }
    } else if (name == QLatin1String("btnCopy")) {
        // Copying changes nothing the editor reports, so no change handling
        // would refresh the toolbar: Paste must learn of the new text here.
        if (!m_edNote->SelText().isEmpty()) {
            m_edNote->Copy();
            ToolbarStatus();
        }
    } else if (name == QLatin1String("btnPaste")) {
        m_edNote->Paste();
    }
}
