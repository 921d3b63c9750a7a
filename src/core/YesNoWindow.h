#pragma once

#include "framework/app/Window.h"

class Canvas;
class Label;
class PushButton;

// The yes/no question, a sheet. No key answers it: neither button is the
// default or the cancel button, and only a click on one of them sets
// Globals::Yes. Closing it any other way leaves the answer False.
class YesNoWindow : public Window {
    Q_OBJECT
public:
    Label* stMsg() const { return m_stMsg; }
    PushButton* btnNo() const { return m_btnNo; }
    PushButton* btnYes() const { return m_btnYes; }
    Canvas* Canvas1() const { return m_Canvas1; }

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

    void btnNo_Action();
    void btnYes_Action();

private:
    Label* m_stMsg = nullptr;
    PushButton* m_btnNo = nullptr;
    PushButton* m_btnYes = nullptr;
    Canvas* m_Canvas1 = nullptr;
};
