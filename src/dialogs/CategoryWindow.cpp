#include "dialogs/CategoryWindow.h"

#include "core/App.h"
#include "core/Pictures.h"
#include "framework/app/KeyText.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/DatabaseRecord.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"

void CategoryWindow::Layout()
{
    // A document window in the design, made a sheet by its window definition.
    setFrame(SheetFrame);
    setBoxes(true, true, false);
    setDesignSize(349, 120);
    setResizeable(false);
    setPlacement(PlacementParent);
    setTitle("Category");
}

void CategoryWindow::CreateControls()
{
    m_btnSave = addNew<PushButton>("btnSave", 157, 80, 80, 20);
    m_btnSave->setCaption("Save");
    m_btnSave->setTabIndex(0);
    m_btnSave->Action = [this] { btnSave_Action(); };

    m_btnCancel = addNew<PushButton>("btnCancel", 249, 80, 80, 20);
    m_btnCancel->setCaption("Cancel");
    m_btnCancel->setTabIndex(2);
    m_btnCancel->Action = [this] { btnCancel_Action(); };

    m_StaticText1 = addNew<Label>("StaticText1", 80, 14, 118, 20);
    m_StaticText1->setText("Name of category:");
    m_StaticText1->setTextColor(Qt::black);
    m_StaticText1->setTabIndex(3);

    m_edCategoryName = addNew<TextField>("edCategoryName", 80, 40, 249, 22);
    m_edCategoryName->setTabIndex(0);
    m_edCategoryName->KeyDown = [this](const QString& key) { return edCategoryName_KeyDown(key); };
    m_edCategoryName->GotFocus = [this] { edCategoryName_GotFocus(); };

    m_Canvas2 = addNew<Canvas>("Canvas2", 20, 14, 48, 48);
    m_Canvas2->setTabIndex(5);
}

void CategoryWindow::Event_Open()
{
    m_Canvas2->setBackdrop(folder_48());
    App::instance()->setWasSaved(false);
    // Buttons take the focus on this desktop and Save comes first in the
    // tab order: the caret belongs in the name.
    m_edCategoryName->SetFocus();
}

void CategoryWindow::ShowModal()
{
    m_edCategoryName->SelectAll();
    Window::ShowModal();
}

void CategoryWindow::btnSave_Action()
{
    const QString name = m_edCategoryName->Text();
    if (name.isEmpty())
        return;
    App* app = App::instance();
    SQLDatabase* db = app->DB();
    MainWindow* main = MainWindow::instance();

    if (app->InputRecNo() == -1) {
        DatabaseRecord record;
        record.Column("Category", name);
        db->InsertRecord("Categories", record);
        if (db->Error()) {
            app->DisplayDatabaseError(true);
            return;
        }
    } else {
        auto rs = db->SQLSelect("SELECT * FROM Categories WHERE ID = '" +
                                main->EscapeSQLData(QString::number(app->InputRecNo())) + "'");
        if (db->Error() || !rs) {
            app->DisplayDatabaseError(true);
            return;
        }
        rs->Edit();
        if (db->Error())
            app->DisplayDatabaseError(true);
        rs->Field("Category").setStringValue(name);
        rs->Update();
        if (db->Error()) {
            app->DisplayDatabaseError(true);
            return;
        }
    }
    // The new row's ID, read before anything else can run a statement.
    const qint64 newId = db->LastRowID();
    if (!db->Commit()) {
        // A COMMIT that failed leaves the transaction open; the next save's
        // commit would carry out what the user was told had failed.
        app->DisplayDatabaseError(true);
        return;
    }

    Listbox* cats = main->CatList();
    // The renamed category moves to where its new name sorts, and stays
    // selected there with the note it showed.
    const int noteId = MainWindow::SelectedId(main->NoteList());
    main->LoadCats(cats->ListIndex(), app->InputNew() ? -1 : app->InputRecNo());
    if (!app->InputNew() && noteId >= 0)
        main->LoadNotes(0, true, noteId);
    if (app->InputNew()) {
        for (int i = 0; i < cats->ListCount(); ++i) {
            if (ToInteger64(Val(cats->Cell(i, 1))) == newId) {
                cats->setScrollPosition(i);
                cats->setSelected(i, true);
            } else {
                cats->setSelected(i, false);
            }
        }
        cats->SetFocus();
        main->ToolbarStatus();
    }
    app->setWasSaved(true);
    Close();
}

void CategoryWindow::btnCancel_Action()
{
    App::instance()->setWasSaved(false);
    Close();
}

bool CategoryWindow::edCategoryName_KeyDown(const QString& key)
{
    // Return saves; keypad Enter does not.
    if (KeyIs(key, 13))
        m_btnSave->Push();
    return false;
}

void CategoryWindow::edCategoryName_GotFocus()
{
    m_edCategoryName->SelectAll();
}
