/*
 * Swaps the note shown in the editor area and keeps its date line in step. DisplayNote saves the
 * note being left, blanks the area through DisableNoteArea, then reads the row's note and fills
 * the fields, unless a secure code keeps it hidden. The record ID it stores tells the next
 * SaveNote which note to write, so ID and field contents must change together.
 */
#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/Pictures.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/TextFunctions.h"

void MainWindow::DisplayNote(int row, bool silent)
{
    // The old ID is kept for the undo check further down. SaveNote must run before
    // DisableNoteArea, because it writes only from an enabled editor and takes the text from these
    // fields.
    const int previous = SaveThisRecord();
    SaveNote();
    DisableNoteArea();
    setModified(false);

    if (row < 0 || row >= NoteList()->ListCount())
        return;

    SQLDatabase* db = App::instance() ? App::instance()->DB() : nullptr;
    if (!db)
        return;
    const int id = ToInteger(Val(NoteList()->Cell(row, 1)));
    std::unique_ptr<RecordSet> rs = selectNote(*db, id);
    if (!rs || db->Error()) {
        App::instance()->DisplayDatabaseError(true);
        return;
    }
    if (rs->EOF())
        return;

    const QString description = rs->Field(QStringLiteral("Description")).StringValue();
    const QString code = rs->Field(QStringLiteral("SecureCode")).StringValue();
    const QString text = rs->Field(QStringLiteral("Note")).StringValue();
    rs->Close();

    bool show = true;
    // For a note with a code, silent wins over DontAsk: a list reload passes silent and leaves the
    // note hidden without a prompt. Otherwise DontAsk shows it unasked.
    if (!code.isEmpty()) {
        NoteList()->setRowPicture(row, padlock_16());
        if (silent)
            show = false;
        else if (!Globals::DontAsk)
            show = Globals::GetSecureCode(description, code);
    }

    for (Control* control : std::initializer_list<Control*>{edNote(), edDescription(),
                                                            edSecureCode(), cbReveal(), stSecure()})
        control->setVisible(show);
    for (Control* control :
         std::initializer_list<Control*>{edNote(), edDescription(), edSecureCode(), cbReveal()})
        control->setEnabled(show);
    cbReveal()->setValue(false);
    SetFontAndColour();

    if (show) {
        edDescription()->setText(description);
        edSecureCode()->setPassword(true);
        edSecureCode()->setText(code);
        edNote()->setText(text);
    }

    setModified(false);
    // With -1 SaveNote writes nothing, so the blank fields of a hidden note can't overwrite its
    // record.
    setSaveThisRecord(show ? id : -1);
    setSaveToCat(CatList()->ListIndex());
    // The category is remembered by its ID: the row number alone would name
    // another category once the list is reloaded or re-sorted.
    m_saveToCatId = SaveToCat() >= 0 ? ToInteger(Val(CatList()->Cell(SaveToCat(), 1))) : -1;

    if (!show)
        return;
    // Showing the same note again keeps its undo entries. Another note starts with its own text as
    // the only entry, so the former note's text can't be brought back into it.
    if (id != previous) {
        edNote()->undoString().clear();
        edNote()->undoString().append(edNote()->Text());
    }
    if (Globals::CursorInNote) {
        ShowInfo(row);
        edNote()->SetFocus();
        if (Globals::CursorToEnd) {
            // The length is the position just after the last character: 3 for "abc".
            const int length = int(edNote()->Text().length());
            edNote()->setSelStart(length);
            edNote()->setScrollPosition(edNote()->LineNumAtCharPos(length));
            // A last line taller than the view is shown from its start; the
            // caret after its last character must be in view as well, also
            // once the window's size and the scroll bar have settled.
            edNote()->ScrollToCaret();
        }
    }
}

// Disabling comes before ShowInfo, since UpdatePos leaves the position blank only for a disabled
// editor or an unselected list. The stored record ID and the modified flag are left to the
// callers.
void MainWindow::DisableNoteArea()
{
    edDescription()->setText(QString());
    edNote()->setText(QString());
    edSecureCode()->setText(QString());
    cbReveal()->setValue(false);
    for (Control* control :
         std::initializer_list<Control*>{edNote(), edDescription(), edSecureCode(), cbReveal()})
        control->setEnabled(false);
    ToolbarStatus();
    ShowInfo(-1);
}

void MainWindow::ShowInfo(int row)
{
    stDate()->setText(QString());
    SQLDatabase* db = App::instance() ? App::instance()->DB() : nullptr;
    // Row -1 or a disabled editor leaves the dates blank, so a hidden note doesn't reveal them.
    if (db && row >= 0 && row < NoteList()->ListCount() && edNote()->Enabled()) {
        std::unique_ptr<RecordSet> rs = selectNote(*db, ToInteger(Val(NoteList()->Cell(row, 1))));
        if (rs && !db->Error() && !rs->EOF()) {
            stDate()->setText(QStringLiteral("Created ") +
                              rs->Field(QStringLiteral("Created")).StringValue() +
                              QStringLiteral(", Modified ") +
                              rs->Field(QStringLiteral("Modified")).StringValue());
        }
        if (rs)
            rs->Close();
    }
    UpdatePos();
}
