#pragma once

#include "framework/app/Window.h"

#include <QList>

class Canvas;
class Graphics;
class Label;
class Listbox;
class PushButton;

// Files the notes selected in the main window's note list under another
// category: every category but the current one, sorted, with type-ahead.
class MoveToWindow : public Window {
    Q_OBJECT
public:
    static MoveToWindow* instance() { return ImplicitInstance<MoveToWindow>(); }

    Label* stMsg() const { return m_stMsg; }
    Canvas* Canvas1() const { return m_Canvas1; }
    Listbox* Listbox1() const { return m_Listbox1; }
    PushButton* btnOk() const { return m_btnOk; }
    PushButton* btnCancel() const { return m_btnCancel; }

    bool Listbox1_KeyDown(const QString& key);
    bool Listbox1_CellBackgroundPaint(Graphics& g, int row, int column);
    void btnOk_Action();
    void btnCancel_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

private:
    // The current category and the selected notes of the main window when
    // the dialog opened.
    int m_fromCategoryId = 0;
    QList<int> m_noteIds;
    Label* m_stMsg = nullptr;
    Canvas* m_Canvas1 = nullptr;
    Listbox* m_Listbox1 = nullptr;
    PushButton* m_btnOk = nullptr;
    PushButton* m_btnCancel = nullptr;
};
