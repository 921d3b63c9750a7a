/*
 * Declares the sheet that removes the master password: its controls call the public handlers, and
 * btnOk_Action alone starts the decryption.
 */
#pragma once

#include "framework/app/Window.h"

class Canvas;
class CheckBox;
class Label;
class PushButton;
class TextField;

// Takes the master password off the database after the current one is
// given.
class RemoveMasterWindow : public Window {
    Q_OBJECT
public:
    static RemoveMasterWindow* instance() { return ImplicitInstance<RemoveMasterWindow>(); }

    PushButton* btnCancel() const { return m_btnCancel; }
    PushButton* btnOk() const { return m_btnOk; }
    TextField* edCurrent() const { return m_edCurrent; }
    Label* StaticText1() const { return m_StaticText1; }
    Canvas* Canvas1() const { return m_Canvas1; }
    Label* StaticText2() const { return m_StaticText2; }
    CheckBox* cbShow() const { return m_cbShow; }

    void btnCancel_Action();
    void btnOk_Action();
    // CreateControls hooks this to the password field, where key 13 counts as a push on OK.
    bool edCurrent_KeyDown(const QString& key);
    void cbShow_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

private:
    // Null until CreateControls; Event_Open and the handlers use them untested, so they must run
    // later.
    PushButton* m_btnCancel = nullptr;
    PushButton* m_btnOk = nullptr;
    TextField* m_edCurrent = nullptr;
    Label* m_StaticText1 = nullptr;
    Canvas* m_Canvas1 = nullptr;
    Label* m_StaticText2 = nullptr;
    CheckBox* m_cbShow = nullptr;
};
