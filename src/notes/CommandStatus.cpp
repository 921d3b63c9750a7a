/*
 * Works out which menu items and toolbar buttons are enabled from the list selections, the editor,
 * the history, the clipboard and the database. Nothing here watches for changes: code that alters
 * one of these has to call HandleMenuStatus or ToolbarStatus again, as stepTo and DeleteCategory
 * do. The first also sets Back and Forward, the second the other buttons it covers.
 */
#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/ToolButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/menus/MenuItem.h"
#include "framework/platform/SystemClipboard.h"
#include "mainwindow/Toolbar1.h"
#include "notes/History.h"

namespace {

void enable(MenuItem* item, bool on)
{
    // A null item is skipped, so callers need not check the accessors' results.
    if (item)
        item->setEnabled(on);
}

} // namespace

void MainWindow::HandleMenuStatus()
{
    // Commands on a single row go by ListIndex, those that accept several rows by SelCount.
    const bool catSelected = CatList()->ListIndex() >= 0;
    const bool catsSelected = CatList()->SelCount() > 0;
    const bool noteSelected = NoteList()->ListIndex() >= 0;
    const bool notesSelected = NoteList()->SelCount() > 0;
    SQLDatabase* db = App::instance() ? App::instance()->DB() : nullptr;

    enable(miRemoveMaster(), db && !db->EncryptionKey().isEmpty());
    enable(miCreateCat(), true);
    enable(miRenameCat(), catSelected);
    enable(miDeleteCat(), catsSelected);
    enable(miCreateNote(), catSelected);
    enable(miSaveNote(), noteSelected);
    enable(miDuplicateNote(), noteSelected);
    enable(miDeleteNote(), notesSelected);
    enable(miPrint(), noteSelected);
    enable(miFindNote(), CatList()->ListCount() > 0);
    enable(miExportNote(), notesSelected);
    enable(miMoveNote(), notesSelected);
    enable(NotesWordcount(), noteSelected);
    // Index 0 is the newest entry, so Back raises the pointer. With three entries, pointer 0 gives
    // 0 < 2 and Back is on; at 2 only Forward is. An empty history (-1 < -1) turns both off.
    Toolbar11()->btnBack()->setEnabled(History::HistPointer < History::HistList.size() - 1);
    Toolbar11()->btnForward()->setEnabled(History::HistPointer > 0);
    UpdatePos();
}

void MainWindow::ToolbarStatus()
{
    const bool catSelected = CatList()->ListIndex() >= 0;
    const bool notesSelected = NoteList()->SelCount() > 0;
    const bool editorHasSelection = !edNote()->SelText().isEmpty() && edNote()->Enabled();
    Toolbar1* bar = Toolbar11();

    bar->btnNote()->setEnabled(catSelected);
    bar->btnSave()->setEnabled(NoteList()->ListIndex() >= 0);
    bar->btnDelete()->setEnabled(notesSelected);
    bar->btnFind()->setEnabled(CatList()->ListCount() > 0);
    // Listed notes are enough here; with none selected, HandlePrint shows an error instead.
    bar->btnPrint()->setEnabled(NoteList()->ListCount() > 0);
    bar->btnMove()->setEnabled(notesSelected);
    bar->btnDelCat()->setEnabled(CatList()->SelCount() > 0);
    bar->btnCut()->setEnabled(editorHasSelection);
    bar->btnCopy()->setEnabled(editorHasSelection);
    updatePasteButton();
    UpdatePos();
}

void MainWindow::updatePasteButton()
{
    SystemClipboard clipboard;
    // Clipboard text alone is not enough: the editor must also be enabled.
    Toolbar11()->btnPaste()->setEnabled(clipboard.TextAvailable() && edNote()->Enabled());
    clipboard.Close();
}
