#include "dialogs/MoveToWindow.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/Pictures.h"
#include "core/TypeAhead.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"

void MoveToWindow::Layout()
{
    // A document window in the design, made a sheet by its window definition.
    setFrame(SheetFrame);
    setBoxes(true, true, false);
    setDesignSize(354, 354);
    setResizeable(false);
    setPlacement(PlacementParent);
    setTitle("Move to...");
}

void MoveToWindow::CreateControls()
{
    m_stMsg = addNew<Label>("stMsg", 80, 14, 254, 36);
    m_stMsg->setText("Select a category to move the selected note(s) to:");
    m_stMsg->setMultiline(true);
    m_stMsg->setTextColor(Qt::black);
    m_stMsg->setSelectable(false);
    m_stMsg->setTabIndex(1);

    m_Canvas1 = addNew<Canvas>("Canvas1", 20, 14, 48, 48);
    m_Canvas1->setTabIndex(2);

    m_Listbox1 = addNew<Listbox>("Listbox1", 20, 74, 314, 228);
    m_Listbox1->setColumnCount(2);
    // Column 1 holds the category's ID and is never shown.
    m_Listbox1->setColumnWidths("100%");
    m_Listbox1->setHasHeading(true);
    m_Listbox1->setSelectionType(Listbox::SelectionSingle);
    m_Listbox1->setTabIndex(4);
    m_Listbox1->KeyDown = [this](const QString& key) { return Listbox1_KeyDown(key); };
    m_Listbox1->CellBackgroundPaint = [this](Graphics& g, int row, int column) {
        return Listbox1_CellBackgroundPaint(g, row, column);
    };

    m_btnOk = addNew<PushButton>("btnOk", 162, 314, 80, 20);
    m_btnOk->setCaption("OK");
    m_btnOk->setTabIndex(5);
    m_btnOk->Action = [this] { btnOk_Action(); };

    m_btnCancel = addNew<PushButton>("btnCancel", 254, 314, 80, 20);
    m_btnCancel->setCaption("Cancel");
    m_btnCancel->setTabIndex(6);
    m_btnCancel->Action = [this] { btnCancel_Action(); };
}

void MoveToWindow::Event_Open()
{
    m_Canvas1->setBackdrop(move_48());
    m_Listbox1->setHeading(0, "Categories");
    m_Listbox1->DeleteAllRows();
    m_Listbox1->setSortedColumn(0);
    // Type-ahead works from the first key.
    m_Listbox1->SetFocus();

    // The category and the notes the user chose, by ID, as the dialog
    // opens: OK moves exactly these, whatever becomes of the main window's
    // lists while the dialog is up.
    MainWindow* main = MainWindow::instance();
    Listbox* cats = main->CatList();
    const QString current = cats->Cell(cats->ListIndex(), 1);
    m_fromCategoryId = ToInteger(Val(current));
    Listbox* notes = main->NoteList();
    for (int row = 0; row < notes->ListCount(); ++row)
        if (notes->Selected(row))
            m_noteIds << ToInteger(Val(notes->Cell(row, 1)));

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    auto rs = db->SQLSelect("SELECT ID, Category FROM Categories");
    if (db->Error() || !rs) {
        app->DisplayDatabaseError(false);
        return;
    }
    for (; !rs->EOF(); rs->MoveNext()) {
        const QString id = rs->Field("ID").StringValue();
        if (id != current)
            m_Listbox1->AddRow(QStringList{rs->Field("Category").StringValue(), id});
    }
    rs->Close();
    if (m_Listbox1->ListCount() > 0) {
        m_Listbox1->Sort();
        m_Listbox1->setListIndex(0);
    }
}

bool MoveToWindow::Listbox1_KeyDown(const QString& key)
{
    return ListTypeAhead(m_Listbox1, key);
}

bool MoveToWindow::Listbox1_CellBackgroundPaint(Graphics& g, int row, int column)
{
    Q_UNUSED(column);
    g.setForeColor(Color::fromQColor(Globals::GetThemeColor(row % 2 == 0 ? 56 : 57)));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void MoveToWindow::btnOk_Action()
{
    if (m_Listbox1->ListIndex() < 0) {
        Globals::ErrorMsg("You need to select a category from the list.");
        return;
    }
    const int target = ToInteger(Val(m_Listbox1->Cell(m_Listbox1->ListIndex(), 1)));
    MainWindow* main = MainWindow::instance();
    if (m_fromCategoryId == target) {
        Globals::ErrorMsg("You cannot move notes to the same category.");
        return;
    }

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    bool errors = false;
    bool wrote = false;
    bool shownNoteMoved = false;
    for (const int noteId : std::as_const(m_noteIds)) {
        auto rs = db->SQLSelect("SELECT * FROM Notes WHERE ID = '" +
                                main->EscapeSQLData(QString::number(noteId)) + "'");
        if (db->Error() || !rs) {
            errors = true;
            continue;
        }
        // Every step can fail on its own; a move that did not happen must
        // not be reported as done.
        if (!rs->Edit() || db->Error()) {
            errors = true;
            continue;
        }
        rs->Field("CategoryID").setStringValue(QString::number(target));
        if (!rs->Update() || db->Error()) {
            errors = true;
            continue;
        }
        wrote = true;
        if (noteId == main->SaveThisRecord())
            shownNoteMoved = true;
    }
    // With nothing written there is no transaction, and Commit only repeats
    // the error of the last failed step.
    if (!db->Commit() && wrote) {
        // A COMMIT that failed leaves the transaction open: the next save's
        // commit would carry out the move the user is told has failed.
        app->DisplayDatabaseError(true);
        errors = true;
        shownNoteMoved = false;
    }
    if (errors)
        Globals::ErrorMsg("There were errors during the move operation.");
    if (shownNoteMoved) {
        // The note area must not keep a note that is no longer in the shown
        // category: a later save would file it back there.
        main->DisableNoteArea();
        main->setSaveThisRecord(-1);
        main->setModified(false);
    }
    // A note that did not move (it was not chosen, or its move failed)
    // stays shown.
    main->LoadNotes(0, true, main->SaveThisRecord());
    Close();
}

void MoveToWindow::btnCancel_Action()
{
    m_Listbox1->DeleteAllRows();
    Close();
}
