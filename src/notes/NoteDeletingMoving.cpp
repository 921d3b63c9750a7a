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

#include <QHash>

#include <algorithm>
#include <vector>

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
    auto noteId = [this](int row) { return ToInteger(Val(m_NoteList->Cell(row, 1))); };
    // The notes the user chose, by ID, taken before the question: whatever
    // becomes of the list while it is up (the window re-locked and reloaded
    // under it, say), the answer is about these notes and no others.
    struct Chosen {
        int row;
        int id;
    };
    const bool several = m_NoteList->SelCount() >= 2;
    std::vector<Chosen> chosen;
    if (several) {
        for (int row = 0; row < m_NoteList->ListCount(); ++row)
            if (m_NoteList->Selected(row))
                chosen.push_back({row, noteId(row)});
    } else {
        chosen.push_back({m_NoteList->ListIndex(), noteId(m_NoteList->ListIndex())});
    }
    const quint64 rowsAsked = m_NoteList->contentVersion();
    if (SupPrefs::GetPref(QStringLiteral("ConfirmDelete")) == QLatin1String("True")) {
        QString question = QStringLiteral("Are you sure you want to delete ");
        if (several)
            question += QStringLiteral("the selected notes");
        else
            question += QStringLiteral("the note ") +
                        SupMisc::QStr(m_NoteList->Cell(m_NoteList->ListIndex(), 0));
        question += QLatin1Char('?');
        if (!Globals::AskUser(question))
            return;
    }
    if (m_NoteList->contentVersion() != rowsAsked) {
        // The rows that hold those notes now; -1 for a note no longer listed.
        QHash<int, int> rowOfId;
        for (const Chosen& note : chosen)
            rowOfId.insert(note.id, -1);
        for (int row = 0; row < m_NoteList->ListCount(); ++row) {
            auto it = rowOfId.find(noteId(row));
            if (it != rowOfId.end())
                *it = row;
        }
        for (Chosen& note : chosen)
            note.row = rowOfId.value(note.id);
    }

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    auto deleteStatement = [](int id) {
        return QStringLiteral("DELETE FROM Notes WHERE ID = '") + QString::number(id) + u'\'';
    };

    bool anyFailed = false;
    if (!several) {
        const Chosen note = chosen.front();
        db->SQLExecute(deleteStatement(note.id));
        // A COMMIT that failed leaves the transaction open: the rollback
        // keeps the next commit from carrying out this deletion. The note
        // stays shown and can still be saved.
        if (db->Error() || !db->Commit()) {
            app->DisplayDatabaseError(true);
            return;
        }
        m_saveThisRecord = -1;
        m_modified = false;
        if (note.row >= 0)
            m_NoteList->RemoveRow(note.row);
    } else {
        // From the last row up, so that the rows still to visit keep their
        // numbers; notes no longer listed last.
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const Chosen& a, const Chosen& b) { return a.row > b.row; });
        for (const Chosen& note : chosen) {
            db->SQLExecute(deleteStatement(note.id));
            if (db->Error()) {
                db->Rollback();
                anyFailed = true;
                continue;
            }
            if (!db->Commit()) {
                // Reported at once: a commit that fails now fails for the
                // notes still to come as well.
                app->DisplayDatabaseError(true);
                break;
            }
            if ((note.row >= 0 && note.row == m_NoteList->ListIndex()) ||
                note.id == m_saveThisRecord) {
                m_saveThisRecord = -1;
                m_modified = false;
            }
            if (note.row >= 0)
                m_NoteList->RemoveRow(note.row);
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
