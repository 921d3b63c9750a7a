/*
 * Declares the log-in prompt, whose accessors let App::ShowLogIn set the label before it calls
 * ShowModal and whose handlers pass the answer on through App.
 */
#pragma once

#include "framework/app/Window.h"

class Canvas;
class CheckBox;
class Label;
class PushButton;
class TextField;

// The master password prompt. Every answer closes it; the outcome is left
// in App's MasterPassword (empty when the user chose Quit).
class LogInWindow : public Window {
    Q_OBJECT
public:
    static LogInWindow* instance() { return ImplicitInstance<LogInWindow>(); }

    PushButton* btnOk() const { return m_btnOk; }
    PushButton* btnCancel() const { return m_btnCancel; }
    // ShowLogIn writes its request here before ShowModal; Event_Open leaves the text alone.
    Label* StaticText1() const { return m_StaticText1; }
    TextField* edPassword() const { return m_edPassword; }
    Canvas* Canvas1() const { return m_Canvas1; }
    CheckBox* cbReveal() const { return m_cbReveal; }

    void btnOk_Action();
    void btnCancel_Action();
    bool edPassword_KeyDown(const QString& key);
    void cbReveal_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

private:
    // Null until CreateControls fills them, so no accessor is of use before that.
    PushButton* m_btnOk = nullptr;
    PushButton* m_btnCancel = nullptr;
    Label* m_StaticText1 = nullptr;
    TextField* m_edPassword = nullptr;
    Canvas* m_Canvas1 = nullptr;
    CheckBox* m_cbReveal = nullptr;
};
