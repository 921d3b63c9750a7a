#pragma once

#include "framework/controls/ToolButton.h"
#include "framework/controls/Toolbar.h"

// The main window's toolbar: fourteen buttons and a separator, each known by
// the name of its accessor. Other parts enable the buttons through these
// accessors; a click reaches the window's Toolbar11_Action with the button.
class Toolbar1 : public Toolbar {
    Q_OBJECT
public:
    Toolbar1();

    ToolButton* btnBack() const { return m_btnBack; }
    ToolButton* btnForward() const { return m_btnForward; }
    ToolButton* ToolItem1() const { return m_ToolItem1; }
    ToolButton* btnCategory() const { return m_btnCategory; }
    ToolButton* btnDelCat() const { return m_btnDelCat; }
    ToolButton* btnNote() const { return m_btnNote; }
    ToolButton* btnDelete() const { return m_btnDelete; }
    ToolButton* btnSave() const { return m_btnSave; }
    ToolButton* btnCut() const { return m_btnCut; }
    ToolButton* btnCopy() const { return m_btnCopy; }
    ToolButton* btnPaste() const { return m_btnPaste; }
    ToolButton* btnMove() const { return m_btnMove; }
    ToolButton* btnFind() const { return m_btnFind; }
    ToolButton* btnPrint() const { return m_btnPrint; }
    ToolButton* btnPrefs() const { return m_btnPrefs; }

private:
    ToolButton* m_btnBack = nullptr;
    ToolButton* m_btnForward = nullptr;
    ToolButton* m_ToolItem1 = nullptr;
    ToolButton* m_btnCategory = nullptr;
    ToolButton* m_btnDelCat = nullptr;
    ToolButton* m_btnNote = nullptr;
    ToolButton* m_btnDelete = nullptr;
    ToolButton* m_btnSave = nullptr;
    ToolButton* m_btnCut = nullptr;
    ToolButton* m_btnCopy = nullptr;
    ToolButton* m_btnPaste = nullptr;
    ToolButton* m_btnMove = nullptr;
    ToolButton* m_btnFind = nullptr;
    ToolButton* m_btnPrint = nullptr;
    ToolButton* m_btnPrefs = nullptr;
};
