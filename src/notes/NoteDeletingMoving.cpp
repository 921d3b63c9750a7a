// Deleting the selected notes, and moving them to another category.

#include "mainwindow/MainWindow.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/SupMisc.h"
#include "core/SupPrefs.h"
#include "dialogs/MoveToWindow.h"
#include "framework/controls/Listbox.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/TextFunctions.h"

void MainWindow::DeleteNote()
{
    SaveNote();
    if (m_NoteList->ListCount() == 0) {
        Globals::ErrorMsg(QStringLiteral("There are no notes to delete."));
        return;
    }
    if (m_NoteList->ListIndex() == -1) {
        Globals::ErrorMsg(QStringLiteral("You need to select a note to delete."));
        return;
    }
    if (SupPrefs::GetPref(QStringLiteral("ConfirmDelete")) == QLatin1String("True")) {
        QString question = QStringLiteral("Are you sure you want to delete ");
        if (m_NoteList->SelCount() > 1)
            question += QStringLiteral("the selected notes");
        else
            question += QStringLiteral("the note ") +
                        SupMisc::QStr(m_NoteList->Cell(m_NoteList->ListIndex(), 0));
        question += QLatin1Char('?');
        if (!Globals::AskUser(question))
            return;
    }

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    auto noteId = [this](int row) { return ToInteger(Val(m_NoteList->Cell(row, 1))); };
    auto deleteStatement = [](int id) {
        return QStringLiteral("DELETE FROM Notes WHERE ID = '") + QString::number(id) + u'\'';
    };

    bool anyFailed = false;
    if (m_NoteList->SelCount() < 2) {
        const int row = m_NoteList->ListIndex();
        db->SQLExecute(deleteStatement(noteId(row)));
        // A COMMIT that failed leaves the transaction open: the rollback
        // keeps the next commit from carrying out this deletion. The note
        // stays shown and can still be saved.
        if (db->Error() || !db->Commit()) {
            app->DisplayDatabaseError(true);
            return;
        }
        m_saveThisRecord = -1;
        m_modified = false;
        m_NoteList->RemoveRow(row);
    } else {
        for (int row = m_NoteList->ListCount() - 1; row >= 0; --row) {
            if (!m_NoteList->Selected(row))
                continue;
            const int id = noteId(row);
            db->SQLExecute(deleteStatement(id));
            if (db->Error()) {
                db->Rollback();
                anyFailed = true;
                continue;
            }
            if (!db->Commit()) {
                // Reported at once: a commit that fails now fails for the
                // rows still to come as well.
                app->DisplayDatabaseError(true);
                break;
            }
            if (row == m_NoteList->ListIndex() || id == m_saveThisRecord) {
                m_saveThisRecord = -1;
                m_modified = false;
            }
            m_NoteList->RemoveRow(row);
        }
    }

    DisableNoteArea();
    m_modified = false;
    ToolbarStatus();
    if (anyFailed)
        Globals::ErrorMsg(QStringLiteral("There was an error/were errors during deletion."));
}

void MainWindow::MoveNote()
{
    // The dialog reloads the note list and shows its first note: edits not
    // yet saved must stay with their own note.
    SaveNote();
    if (m_CatList->ListCount() < 2) {
        Globals::ErrorMsg(QStringLiteral("There are no other categories to move the note to."));
        return;
    }
    if (m_NoteList->SelCount() == 0) {
        Globals::ErrorMsg(QStringLiteral("There are no selected notes to move."));
        return;
    }
    MoveToWindow::instance()->ShowModal();
}
