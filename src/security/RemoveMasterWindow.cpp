/*
 * Checks the current master password and then has App's database decrypt its file. CreateControls
 * wires the controls to their handlers, and Event_Open sets the picture, the check box and the
 * focus once they exist. The work is in btnOk_Action: it needs an exact match with the key in use,
 * then a non-blank entry, and calls Decrypt only after both.
 */
#include "security/RemoveMasterWindow.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/Pictures.h"
#include "framework/app/KeyText.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/TextFunctions.h"

void RemoveMasterWindow::Layout()
{
    setFrame(SheetFrame);
    setBoxes(true, true, false);
    setDesignSize(338, 172);
    setResizeable(false);
    setPlacement(PlacementParent);
    setTitle("Untitled");
}

void RemoveMasterWindow::CreateControls()
{
    // At 238 and 80 wide this ends at 318, 20 short of the 338 design width; OK ends at 226,
    // leaving a gap of 12.
    m_btnCancel = addNew<PushButton>("btnCancel", 238, 132, 80, 20);
    m_btnCancel->setCaption("Cancel");
    m_btnCancel->setTabIndex(0);
    m_btnCancel->Action = [this] { btnCancel_Action(); };

    m_btnOk = addNew<PushButton>("btnOk", 146, 132, 80, 20);
    m_btnOk->setCaption("OK");
    m_btnOk->setTabIndex(1);
    m_btnOk->Action = [this] { btnOk_Action(); };

    m_edCurrent = addNew<TextField>("edCurrent", 80, 66, 238, 22);
    m_edCurrent->setPassword(true);
    m_edCurrent->setTabIndex(2);
    m_edCurrent->KeyDown = [this](const QString& key) { return edCurrent_KeyDown(key); };

    m_StaticText1 = addNew<Label>("StaticText1", 80, 14, 185, 16);
    m_StaticText1->setText("Remove master password.");
    m_StaticText1->setBold(true);
    m_StaticText1->setTabIndex(3);

    m_Canvas1 = addNew<Canvas>("Canvas1", 20, 14, 48, 48);
    m_Canvas1->setTabIndex(4);

    m_StaticText2 = addNew<Label>("StaticText2", 80, 42, 129, 20);
    m_StaticText2->setText("Current password:");
    m_StaticText2->setTabIndex(5);

    m_cbShow = addNew<CheckBox>("cbShow", 20, 100, 137, 20);
    m_cbShow->setCaption("Reveal the password");
    m_cbShow->setTextSize(11);
    m_cbShow->setTabIndex(8);
    m_cbShow->Action = [this] { cbShow_Action(); };
}

void RemoveMasterWindow::Event_Open()
{
    m_cbShow->setValue(false);
    m_Canvas1->setBackdrop(unlock_48());
    m_edCurrent->SetFocus();
}

void RemoveMasterWindow::btnCancel_Action()
{
    Close();
}

void RemoveMasterWindow::btnOk_Action()
{
    SQLDatabase* db = App::instance()->DB();
    if (!db)
        return;
    // An entry that differs stops here with the sheet still open, so the user can try again.
    if (m_edCurrent->Text() != db->EncryptionKey()) {
        Globals::ErrorMsg("You did not provide the correct current master password.");
        return;
    }
    // Not covered by the test above: with no password set the key is empty and a blank field
    // equals it, so without this test Decrypt would run on a database that has no password to
    // remove.
    if (Trim(m_edCurrent->Text()).isEmpty()) {
        Globals::ErrorMsg("Please supply the current master password.");
        return;
    }
    // The key change to the empty key decrypts the file in one step; on
    // failure the encrypted file and its key stay in force.
    db->Decrypt();
    if (db->Error())
        App::instance()->DisplayDatabaseError(true);
    // Reached on failure too, after the database error was displayed.
    Close();
}

bool RemoveMasterWindow::edCurrent_KeyDown(const QString& key)
{
    // Push may close the window through btnOk_Action, so only the return follows.
    if (KeyIs(key, 13))
        m_btnOk->Push();
    return false;
}

void RemoveMasterWindow::cbShow_Action()
{
    m_edCurrent->setPassword(!m_cbShow->Value());
}
