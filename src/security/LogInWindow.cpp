/*
 * Asks for the master password and leaves the entry in App without checking it: App::ShowLogIn
 * opens the prompt, waits in ShowModal, then reads MasterPassword and tests it. Event_Open first
 * empties that value, OK stores a trimmed entry and closes, Quit stores an empty one and closes.
 * An empty value therefore means quit to the caller.
 */
#include "security/LogInWindow.h"

#include "core/App.h"
#include "core/Pictures.h"
#include "framework/app/KeyText.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/text/TextFunctions.h"

void LogInWindow::Layout()
{
    setFrame(DocumentFrame);
    setBoxes(false, false, false);
    setDesignSize(338, 135);
    setResizeable(false);
    setPlacement(PlacementMainScreen);
    setTitle("Master Password");
}

void LogInWindow::CreateControls()
{
    m_btnOk = addNew<PushButton>("btnOk", 146, 95, 80, 20);
    m_btnOk->setCaption("OK");
    m_btnOk->setTabIndex(0);
    m_btnOk->Action = [this] { btnOk_Action(); };

    m_btnCancel = addNew<PushButton>("btnCancel", 238, 95, 80, 20);
    m_btnCancel->setCaption("Quit");
    m_btnCancel->setTabIndex(1);
    m_btnCancel->Action = [this] { btnCancel_Action(); };

    m_StaticText1 = addNew<Label>("StaticText1", 80, 17, 221, 32);
    m_StaticText1->setText("Master password:");
    // ShowLogIn replaces this text with a full sentence, so the label must wrap within its 221 by
    // 32 area.
    m_StaticText1->setMultiline(true);
    m_StaticText1->setTabIndex(2);

    m_edPassword = addNew<TextField>("edPassword", 80, 56, 238, 22);
    m_edPassword->setPassword(true);
    m_edPassword->setTabIndex(0);
    m_edPassword->KeyDown = [this](const QString& key) { return edPassword_KeyDown(key); };

    m_Canvas1 = addNew<Canvas>("Canvas1", 20, 17, 48, 48);
    m_Canvas1->setTabIndex(4);

    m_cbReveal = addNew<CheckBox>("cbReveal", 20, 95, 67, 20);
    m_cbReveal->setCaption("Reveal");
    m_cbReveal->setTextSize(11);
    m_cbReveal->setHelpTag("Reveal (or hide) the password");
    m_cbReveal->setTabIndex(5);
    m_cbReveal->Action = [this] { cbReveal_Action(); };
}

void LogInWindow::Event_Open()
{
    m_Canvas1->setBackdrop(App48());
    setTitle("Brindlewick Notes");
    // Emptied up front, so a prompt that closes without OK reads as Quit in ShowLogIn.
    App::instance()->setMasterPassword("");
    m_edPassword->setText(App::instance()->MasterPassword());
    // Buttons take the focus on this desktop, so the tab order alone would
    // leave the caret out of the field.
    m_edPassword->SetFocus();
}

void LogInWindow::btnOk_Action()
{
    const QString entry = Trim(m_edPassword->Text());
    // A blank entry keeps the prompt up: stored, it would make ShowLogIn end the program.
    if (entry.isEmpty())
        return;
    // Stored before Close, because ShowLogIn reads it as soon as ShowModal returns.
    App::instance()->setMasterPassword(entry);
    Close();
}

void LogInWindow::btnCancel_Action()
{
    App::instance()->setMasterPassword("");
    Close();
}

bool LogInWindow::edPassword_KeyDown(const QString& key)
{
    if (KeyIs(key, 13))
        m_btnOk->Push();
    return false;
}

void LogInWindow::cbReveal_Action()
{
    // A ticked box gives true, so the field gets setPassword(false) and shows its text.
    m_edPassword->setPassword(!m_cbReveal->Value());
}
