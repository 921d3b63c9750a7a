#include "notes/History.h"

#include "core/App.h"
#include "framework/controls/Listbox.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"

namespace History {

void AddHist(const QString& entry)
{
    if (entry.isEmpty())
        return;
    App* app = App::instance();
    if (app && app->FirstTime()) {
        app->setFirstTime(false);
        return;
    }
    if (!entry.contains(QLatin1Char('*')))
        return;
    if (HistPointer < 0)
        HistPointer = 0;
    if (HistList.isEmpty() || HistList.value(HistPointer) != entry)
        HistList.insert(qMin(HistPointer, int(HistList.size())), entry);
    while (HistList.size() > kMaxEntries)
        HistList.removeLast();
    if (HistPointer > HistList.size() - 1)
        HistPointer = int(HistList.size()) - 1;
    MainWindow::instance()->HandleMenuStatus();
}

} // namespace History

namespace {

// The first row whose hidden ID is id; -1 when none has it.
int rowWithId(Listbox* list, int id)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (ToInteger(Val(list->Cell(row, 1))) == id)
            return row;
    return -1;
}

// Selects row and no other (none for -1) and scrolls it to the top.
void selectRow(Listbox* list, int row)
{
    // One change: the list's change handling runs once, for the final state.
    list->setListIndex(row);
    if (row >= 0)
        list->setScrollPosition(row);
}

void stepTo(MainWindow* window, int pointer)
{
    History::HistPointer = pointer;
    const QString entry = History::HistList.value(pointer);
    const int star = int(entry.indexOf(QLatin1Char('*')));
    const int categoryId = ToInteger(Val(entry.left(star)));
    const int noteId = ToInteger(Val(entry.mid(star + 1)));

    window->setBackForward(true);
    // The category is let go before it is selected again, so that its change
    // handling reads its notes anew even when it is the one already shown:
    // a note renamed and saved since would otherwise keep its old
    // description in the list.
    Listbox* categories = window->CatList();
    const int categoryRow = rowWithId(categories, categoryId);
    if (categoryRow >= 0 && categories->SelCount() == 1 && categories->Selected(categoryRow))
        categories->setListIndex(-1);
    selectRow(categories, categoryRow);
    const int row = rowWithId(window->NoteList(), noteId);
    selectRow(window->NoteList(), row);
    window->DisplayNote(row, false);
    window->setBackForward(false);
    window->DEBUG();
    window->HandleMenuStatus();
}

} // namespace

void MainWindow::GoBack()
{
    if (History::HistPointer >= History::HistList.size() - 1)
        return;
    stepTo(this, History::HistPointer + 1);
}

void MainWindow::GoForward()
{
    if (History::HistPointer <= 0)
        return;
    stepTo(this, History::HistPointer - 1);
}
