/*
 * Checks a request to set or change the master password and carries it out. CreateControls wires
 * the buttons, the check box and the repeat field to their handlers; Event_Open then sets the
 * picture and the focus, so it needs those controls to exist. The work is in btnOk_Action, which
 * tests the entries in order, turns a wrong or missing one away through refuse, and only then has
 * App's database change its key.
 */
#include "security/ChangeMasterWindow.h"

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

void ChangeMasterWindow::Layout()
{
    setFrame(SheetFrame);
    setBoxes(true, true, false);
    setDesignSize(358, 273);
    setResizeable(false);
    setPlacement(PlacementParent);
    setTitle("Untitled");
}

void ChangeMasterWindow::CreateControls()
{
    // The numbers are left, top, width and height: 258 + 80 ends at 338, 20 short of the 358
    // design width, and 233 + 20 ends 20 short of the 273 height. A new design size means moving
    // the buttons too.
    m_btnCancel = addNew<PushButton>("btnCancel", 258, 233, 80, 20);
    m_btnCancel->setCaption("Cancel");
    m_btnCancel->setTabIndex(0);
    m_btnCancel->Action = [this] { btnCancel_Action(); };

    m_btnOk = addNew<PushButton>("btnOk", 166, 233, 80, 20);
    m_btnOk->setCaption("OK");
    m_btnOk->setTabIndex(1);
    m_btnOk->Action = [this] { btnOk_Action(); };

    m_edCurrent = addNew<TextField>("edCurrent", 80, 66, 258, 22);
    m_edCurrent->setPassword(true);
    m_edCurrent->setTabIndex(2);

    m_StaticText1 = addNew<Label>("StaticText1", 80, 14, 185, 16);
    m_StaticText1->setText("Change master password.");
    m_StaticText1->setBold(true);
    m_StaticText1->setTabIndex(3);

    m_Canvas1 = addNew<Canvas>("Canvas1", 20, 14, 48, 48);
    m_Canvas1->setTabIndex(4);

    m_StaticText2 = addNew<Label>("StaticText2", 80, 42, 258, 20);
    m_StaticText2->setText("Current password (leave blank if none):");
    m_StaticText2->setTabIndex(5);

    m_edNew = addNew<TextField>("edNew", 80, 118, 258, 22);
    m_edNew->setPassword(true);
    m_edNew->setTabIndex(6);

    m_StaticText3 = addNew<Label>("StaticText3", 80, 93, 112, 20);
    m_StaticText3->setText("New password:");
    m_StaticText3->setTabIndex(7);

    m_cbShow = addNew<CheckBox>("cbShow", 13, 211, 146, 20);
    m_cbShow->setCaption("Reveal the passwords");
    m_cbShow->setTextSize(11);
    m_cbShow->setTabIndex(8);
    m_cbShow->Action = [this] { cbShow_Action(); };

    m_StaticText4 = addNew<Label>("StaticText4", 80, 152, 159, 20);
    m_StaticText4->setText("Repeat new password:");
    m_StaticText4->setTabIndex(9);

    m_edRepeat = addNew<TextField>("edRepeat", 80, 177, 258, 22);
    m_edRepeat->setPassword(true);
    m_edRepeat->setTabIndex(10);
    m_edRepeat->KeyDown = [this](const QString& key) { return edRepeat_KeyDown(key); };
}

void ChangeMasterWindow::Event_Open()
{
    // CreateControls masks the password fields, so the box starts unticked to agree with them.
    m_cbShow->setValue(false);
    m_Canvas1->setBackdrop(padlock_48());
    m_edCurrent->SetFocus();
}

void ChangeMasterWindow::btnCancel_Action()
{
    Close();
}

void ChangeMasterWindow::btnOk_Action()
{
    SQLDatabase* db = App::instance()->DB();
    if (!db)
        return;
    // Compared as typed, without Trim. With no password set the key is empty, so a blank field
    // passes, which is how a first password gets in.
    if (m_edCurrent->Text() != db->EncryptionKey()) {
        refuse("You did not provide the correct current master password.", m_edCurrent);
        return;
    }
    // Trimmed because LogInWindow::btnOk_Action trims too: a key kept as "abc " could never be
    // matched by the "abc" that the log-in prompt hands over.
    const QString newKey = Trim(m_edNew->Text());
    if (newKey.isEmpty()) {
        refuse("Please supply a new master password.", m_edNew);
        return;
    }
    const QString repeat = Trim(m_edRepeat->Text());
    if (repeat.isEmpty()) {
        refuse("Please supply a repeat password.", m_edRepeat);
        return;
    }
    if (repeat != newKey) {
        refuse("The new/repeat passwords do not match.", m_edNew);
        return;
    }
    if (Trim(m_edCurrent->Text()) == newKey)
        return;

    // One key change from the key in use to the new one: the notes never
    // lie on disk unencrypted, and on failure the old file and key stay.
    db->ChangeKey(newKey);
    if (db->Error())
        App::instance()->DisplayDatabaseError(true);
    // Reached after a failed change as well, once the error has been displayed.
    Close();
}

// Callers return straight after this, since the window may already be closed by then.
void ChangeMasterWindow::refuse(const QString& message, TextField* field)
{
    Globals::ErrorMsg(message);
    // The box blocks the mouse but not the accessibility interface: the
    // window may have been closed while it showed, and is left alone then.
    if (!isClosed())
        field->SetFocus();
}

void ChangeMasterWindow::cbShow_Action()
{
    const bool masked = !m_cbShow->Value();
    m_edCurrent->setPassword(masked);
    m_edNew->setPassword(masked);
    m_edRepeat->setPassword(masked);
}

bool ChangeMasterWindow::edRepeat_KeyDown(const QString& key)
{
    // Push may close the window through btnOk_Action, so nothing after it touches a member.
    if (KeyIs(key, 13))
        m_btnOk->Push();
    return false;
}
