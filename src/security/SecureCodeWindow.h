#pragma once

#include "framework/app/Window.h"

class Canvas;
class Label;
class PushButton;
class TextField;

// Asks for the secure code of one note. A new window is made for every
// prompt (Globals::GetSecureCode); hiding it ends the prompt.
class SecureCodeWindow : public Window {
    Q_OBJECT
public:
    SecureCodeWindow();

    // -1 while unanswered, 1 after OK with the right code, 2 after Cancel.
    int ButtonPushed() const { return m_ButtonPushed; }
    QString SecureCode() const { return m_SecureCode; }
    void setSecureCode(const QString& code) { m_SecureCode = code; }

    PushButton* btnOK() const { return m_btnOK; }
    Canvas* Canvas1() const { return m_Canvas1; }
    PushButton* btnCancel() const { return m_btnCancel; }
    TextField* edSecureCode() const { return m_edSecureCode; }
    Label* stDescription() const { return m_stDescription; }
    Label* stMsg11() const { return m_stMsg11; }

    void btnOK_Action();
    void btnCancel_Action();
    bool edSecureCode_KeyDown(const QString& key);

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;
    bool Event_KeyDown(const QString& key) override;

private:
    int m_ButtonPushed = -1;
    QString m_SecureCode;
    PushButton* m_btnOK = nullptr;
    Canvas* m_Canvas1 = nullptr;
    PushButton* m_btnCancel = nullptr;
    TextField* m_edSecureCode = nullptr;
    Label* m_stDescription = nullptr;
    Label* m_stMsg11 = nullptr;
};
