#pragma once

#include "framework/app/Window.h"

class Canvas;
class Label;
class PushButton;

// The About box: the program's icon, name, version and copyright, and links
// to the maker's e-mail and web addresses. It is shown without waiting, and
// there is never more than one.
class AboutWindow : public Window {
    Q_OBJECT
public:
    // The open About window, or a new one.
    static AboutWindow* instance() { return ImplicitInstance<AboutWindow>(); }

    Label* stProgramName() const { return m_stProgramName; }
    Label* stVersion() const { return m_stVersion; }
    Label* stCopyright() const { return m_stCopyright; }
    Label* stEmail() const { return m_stEmail; }
    Label* stURL() const { return m_stURL; }
    Canvas* Canvas1() const { return m_Canvas1; }
    PushButton* btnOk() const { return m_btnOk; }

    virtual bool stEmail_MouseDown(Label* control, int x, int y);
    virtual void stEmail_MouseEnter(Label* control);
    virtual void stEmail_MouseExit(Label* control);
    virtual bool stURL_MouseDown(Label* control, int x, int y);
    virtual void stURL_MouseEnter(Label* control);
    virtual void stURL_MouseExit(Label* control);
    virtual void btnOk_Action(PushButton* control);

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void Event_Open() override;

private:
    Label* m_stProgramName = nullptr;
    Label* m_stVersion = nullptr;
    Label* m_stCopyright = nullptr;
    Label* m_stEmail = nullptr;
    Label* m_stURL = nullptr;
    Canvas* m_Canvas1 = nullptr;
    PushButton* m_btnOk = nullptr;
};
