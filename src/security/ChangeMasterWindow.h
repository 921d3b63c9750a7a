/*
 * Declares the sheet for setting or changing the master password. The accessors hand out the
 * controls that CreateControls makes, the public handlers are what those controls call, and refuse
 * serves btnOk_Action when an entry fails.
 */
#pragma once

#include "framework/app/Window.h"

// Pointers are all this header needs of the controls; a file that calls into one includes that
// control's header itself.
class Canvas;
class CheckBox;
class Label;
class PushButton;
class TextField;

// Sets a first master password or changes the one in use.
class ChangeMasterWindow : public Window {
    Q_OBJECT
public:
    static ChangeMasterWindow* instance() { return ImplicitInstance<ChangeMasterWindow>(); }

    PushButton* btnCancel() const { return m_btnCancel; }
    PushButton* btnOk() const { return m_btnOk; }
    TextField* edCurrent() const { return m_edCurrent; }
    Label* StaticText1() const { return m_StaticText1; }
    Canvas* Canvas1() const { return m_Canvas1; }
    Label* StaticText2() const { return m_StaticText2; }
    TextField* edNew() const { return m_edNew; }
    Label* StaticText3() const { return m_StaticText3; }
    CheckBox* cbShow() const { return m_cbShow; }
    Label* StaticText4() const { return m_StaticText4; }
    TextField* edRepeat() const { return m_edRepeat; }

    void btnCancel_Action();
    void btnOk_Action();
    void cbShow_Action();
    bool edRepeat_KeyDown(const QString& key);

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

private:
    // Tells why the entry is refused, then sends the focus to the field to
    // mend.
    void refuse(const QString& message, TextField* field);

    // Null until CreateControls runs, and so are the accessors' results; Event_Open and the
    // handlers use them without a test.
    PushButton* m_btnCancel = nullptr;
    PushButton* m_btnOk = nullptr;
    TextField* m_edCurrent = nullptr;
    Label* m_StaticText1 = nullptr;
    Canvas* m_Canvas1 = nullptr;
    Label* m_StaticText2 = nullptr;
    TextField* m_edNew = nullptr;
    Label* m_StaticText3 = nullptr;
    CheckBox* m_cbShow = nullptr;
    Label* m_StaticText4 = nullptr;
    TextField* m_edRepeat = nullptr;
};
