/*
 * Prompts for a note's code and reports whether the entry was accepted. Globals::GetSecureCode
 * makes a window, hands it the description and the code, and waits in ShowModal; the buttons
 * record their answer in m_ButtonPushed and hide the window, which ends the wait. The function
 * then reads the answer and closes the window.
 */
#include "security/SecureCodeWindow.h"

#include "core/Globals.h"
#include "core/SupMisc.h"
#include "framework/app/KeyText.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/text/TextFunctions.h"

namespace {
const char* const DefaultPrompt = "Enter the secure code for this note.";
} // namespace

SecureCodeWindow::SecureCodeWindow() = default;

void SecureCodeWindow::Layout()
{
    setFrame(SheetFrame);
    setBoxes(false, false, false);
    setDesignSize(365, 120);
    setResizeable(false);
    setPlacement(PlacementMainScreen);
    setTitle("Untitled");
}

void SecureCodeWindow::CreateControls()
{
    m_btnOK = addNew<PushButton>("btnOK", 173, 80, 80, 20);
    m_btnOK->setCaption("OK");
    m_btnOK->setTabIndex(0);
    m_btnOK->Action = [this] { btnOK_Action(); };

    m_Canvas1 = addNew<Canvas>("Canvas1", 20, 14, 48, 48);
    m_Canvas1->setTabIndex(4);

    m_btnCancel = addNew<PushButton>("btnCancel", 265, 80, 80, 20);
    m_btnCancel->setCaption("Cancel");
    m_btnCancel->setTabIndex(5);
    m_btnCancel->Action = [this] { btnCancel_Action(); };

    m_edSecureCode = addNew<TextField>("edSecureCode", 124, 40, 221, 22);
    m_edSecureCode->setPassword(true);
    m_edSecureCode->setTabIndex(6);
    m_edSecureCode->KeyDown = [this](const QString& key) { return edSecureCode_KeyDown(key); };

    m_stDescription = addNew<Label>("stDescription", 80, 14, 242, 20);
    m_stDescription->setTabIndex(7);

    m_stMsg11 = addNew<Label>("stMsg11", 80, 40, 42, 20);
    m_stMsg11->setText("Code:");
    m_stMsg11->setTabIndex(8);
}

void SecureCodeWindow::Event_Open()
{
    // GetSecureCode sets a given description before ShowModal, so only a label that is still empty
    // gets the default.
    if (m_stDescription->Text().isEmpty())
        m_stDescription->setText(DefaultPrompt);
    // A prompt that ends without either button keeps -1, which GetSecureCode counts as not
    // accepted.
    m_ButtonPushed = -1;
    m_edSecureCode->SetFocus();
}

void SecureCodeWindow::btnOK_Action()
{
    const QString entry = Trim(m_edSecureCode->Text());
    m_edSecureCode->setText(entry);
    // With a code set, only that code passes: against "k7", the entry " k7 " is trimmed and
    // accepted, while "K7" is refused and the prompt stays up. With no code set, any non-blank
    // entry passes.
    if (!m_SecureCode.isEmpty()) {
        if (entry != m_SecureCode) {
            Globals::ErrorMsg("That is NOT the correct secure code.");
            return;
        }
    } else if (entry.isEmpty()) {
        return;
    }
    // Recorded before Hide ends the prompt. It is Hide rather than Close because GetSecureCode
    // still reads the answer from this window.
    m_ButtonPushed = 1;
    Hide();
}

void SecureCodeWindow::btnCancel_Action()
{
    m_ButtonPushed = 2;
    Hide();
}

bool SecureCodeWindow::edSecureCode_KeyDown(const QString& key)
{
    if (KeyIs(key, 13))
        m_btnOK->Push();
    return false;
}

bool SecureCodeWindow::Event_KeyDown(const QString& key)
{
    // Takes the same path as the Cancel button, so the answer becomes 2 and the caller gets false.
    if (KeyIs(key, 27))
        m_btnCancel->Push();
    return false;
}

namespace Globals {

bool GetSecureCode(const QString& description, const QString& code)
{
    auto* window = Window::Create<SecureCodeWindow>();
    if (!description.isEmpty())
        window->stDescription()->setText(SupMisc::QStr(description));
    window->setSecureCode(code);
    window->edSecureCode()->setText("");
    window->ShowModal();
    // Read before Close, after which the window may be gone. Both -1 and 2 give false.
    const bool accepted = window->ButtonPushed() == 1;
    // Nothing uses the prompt once its answer is read: discard it, so the
    // code does not linger in a hidden window.
    window->Close();
    return accepted;
}

} // namespace Globals
