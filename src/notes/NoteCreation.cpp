#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/FileTypes1.h"
#include "core/Globals.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/SpecialFolder.h"
#include "framework/files/TextOutputStream.h"
#include "framework/platform/SaveAsDialog.h"
#include "framework/text/Date.h"
#include "framework/text/TextFunctions.h"

void MainWindow::NewNote()
{
    if (CatList()->ListIndex() < 0) {
        Globals::ErrorMsg(
            QStringLiteral("You need to select a category in which to create a new note."));
        return;
    }
    SaveNote();

    const Date now = Date::Now();
    edDescription()->setText(now.LongDate() + QStringLiteral(" @ ") + now.LongTime());
    edNote()->setText(QString());
    SetFontAndColour();
    setModified(false);

    const QString stamp = MakeTimeStamp(&now);
    DatabaseRecord record;
    record.Column(QStringLiteral("Description"), edDescription()->Text());
    record.Column(QStringLiteral("Note"), QString());
    record.Column(QStringLiteral("Created"), stamp);
    record.Column(QStringLiteral("Modified"), stamp);
    record.Column(QStringLiteral("CategoryID"), CatList()->Cell(CatList()->ListIndex(), 1));
    record.Column(QStringLiteral("SecureCode"), QString());

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    const bool inserted = db && db->InsertRecord(QStringLiteral("Notes"), record) && !db->Error();
    if (!inserted || !db->Commit()) {
        if (db)
            app->DisplayDatabaseError(true);
        // The proposed texts now sit in the note area over whatever note was
        // shown; left there, the next save would write them into that note.
        DisableNoteArea();
        setSaveThisRecord(-1);
        setModified(false);
        return;
    }
    const qint64 newId = db->LastRowID();

    LoadNotes(-1, true);
    for (int row = 0; row < NoteList()->ListCount(); ++row) {
        if (qint64(Val(NoteList()->Cell(row, 1))) == newId) {
            NoteList()->setScrollPosition(row);
            NoteList()->setListIndex(row);
            DisplayNote(row, false);
            break;
        }
    }
    ToolbarStatus();
    edDescription()->SelectAll();
    edDescription()->SetFocus();
}

void MainWindow::DuplicateNote()
{
    if (NoteList()->ListCount() == 0) {
        Globals::ErrorMsg(QStringLiteral("There are no notes to duplicate."));
        return;
    }
    const int row = NoteList()->ListIndex();
    if (row < 0) {
        Globals::ErrorMsg(QStringLiteral("You need to select a note to duplicate."));
        return;
    }
    const int id = ToInteger(Val(NoteList()->Cell(row, 1)));

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    if (!db)
        return;
    std::unique_ptr<RecordSet> rs = selectNote(*db, id);
    if (!rs || db->Error()) {
        app->DisplayDatabaseError(true);
        return;
    }
    if (rs->EOF())
        return;

    const Date now = Date::Now();
    const QString stamp = MakeTimeStamp(&now);
    DatabaseRecord record;
    record.Column(QStringLiteral("Description"),
                  rs->Field(QStringLiteral("Description")).StringValue());
    record.Column(QStringLiteral("Note"), rs->Field(QStringLiteral("Note")).StringValue());
    record.Column(QStringLiteral("Created"), stamp);
    record.Column(QStringLiteral("Modified"), stamp);
    record.Column(QStringLiteral("CategoryID"), CatList()->Cell(CatList()->ListIndex(), 1));
    record.Column(QStringLiteral("SecureCode"),
                  rs->Field(QStringLiteral("SecureCode")).StringValue());
    rs->Close();

    if (!db->InsertRecord(QStringLiteral("Notes"), record) || db->Error() || !db->Commit()) {
        app->DisplayDatabaseError(true);
        return;
    }
    // The copy sorts beside its original, which stays selected.
    LoadNotes(row, true, id);
    ToolbarStatus();
}

void MainWindow::ExportNote()
{
    if (NoteList()->ListIndex() < 0)
        return;
    // The editor is hidden while the note's secure code has not been given:
    // what it holds then is no text of this note.
    if (!edNote()->Visible())
        return;
    // The text is taken with the name, before the dialog: while it is up the
    // window may re-lock and its lists be filled again, and what the editor
    // shows after that need not be this note.
    const QString text = edNote()->Text();

    // "/" would name a folder and NUL ends a path; a line end or a tab (any
    // control character) would make a name the user can hardly see or type.
    QString name = edDescription()->Text() + QStringLiteral(".txt");
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');

    SaveAsDialog dialog;
    dialog.setInitialDirectory(SpecialFolder::Documents());
    dialog.setSuggestedFileName(name);
    dialog.setTitle(QStringLiteral("Saving the text data as text"));
    dialog.setFilter({FileTypes1::Text()});
    const FolderItem file = dialog.ShowModal();
    if (file.isNull())
        return;
    if (!TextOutputStream::Save(file, text))
        Globals::ErrorMsg(QStringLiteral("Unable to export the text to file."));
}
