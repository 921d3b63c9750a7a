#pragma once

#include "framework/app/Window.h"

class Canvas;
class Label;
class PushButton;

// The free-standing message box: an icon, the message and OK. OK is the
// default button (Return presses it). The design size is the least size:
// a message that does not fit wraps and the box grows, as a clipped
// database error report would lose its content.
class NotifyBoxWindow : public Window {
    Q_OBJECT
public:
    PushButton* btnOk() const { return m_btnOk; }
    Label* stMsg() const { return m_stMsg; }
    Canvas* Canvas1() const { return m_Canvas1; }

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

    void btnOk_Action();

private:
    PushButton* m_btnOk = nullptr;
    Label* m_stMsg = nullptr;
    Canvas* m_Canvas1 = nullptr;
};
