#include "mainwindow/MainWindow.h"

#include "dialogs/FindWindow.h"
#include "framework/controls/Listbox.h"
#include "framework/text/TextFunctions.h"

namespace {

// The first row whose hidden ID has the value id; -1 when none has.
int rowWithId(Listbox* list, int id)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (ToInteger(Val(list->Cell(row, 1))) == id)
            return row;
    return -1;
}

} // namespace

void MainWindow::FindNote()
{
    FindWindow::instance()->ShowModal();

    // -1, the value the dialog leaves when nothing was chosen, names no row.
    const int catRow = rowWithId(m_CatList, m_returnC);
    if (catRow < 0)
        return;
    // Selecting the category saves the note shown so far and lists the
    // category's notes.
    LoadCats(catRow);
    m_CatList->setScrollPosition(catRow);

    const int noteRow = rowWithId(m_NoteList, m_returnP);
    if (noteRow < 0)
        return;
    LoadNotes(noteRow, false);
    m_NoteList->setScrollPosition(noteRow);
    DisplayNote(noteRow, false);
    m_NoteList->SetFocus();
}
