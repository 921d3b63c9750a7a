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

// Selects the row whose hidden ID is id and no other; -1 when none has it.
int selectRowWithId(Listbox* list, int id)
{
    int found = -1;
    for (int row = 0; row < list->ListCount() && found < 0; ++row)
        if (ToInteger(Val(list->Cell(row, 1))) == id)
            found = row;
    // One change: the list's change handling runs once, for the final state.
    list->setListIndex(found);
    if (found >= 0)
        list->setScrollPosition(found);
    return found;
}

void stepTo(MainWindow* window, int pointer)
{
    History::HistPointer = pointer;
    const QString entry = History::HistList.value(pointer);
    const int star = int(entry.indexOf(QLatin1Char('*')));
    const int categoryId = ToInteger(Val(entry.left(star)));
    const int noteId = ToInteger(Val(entry.mid(star + 1)));

    window->setBackForward(true);
    selectRowWithId(window->CatList(), categoryId);
    const int row = selectRowWithId(window->NoteList(), noteId);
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
