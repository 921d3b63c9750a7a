#pragma once

#include "framework/app/Window.h"

class Canvas;
class Label;
class PushButton;
class TextField;

// The name of a new category, or a new name for the selected one. The
// dialog writes the database itself and reloads the main window's category
// list; App's InputRecNo (-1: create) and InputNew tell it what to do, and
// App's WasSaved tells the caller whether a save was committed.
class CategoryWindow : public Window {
    Q_OBJECT
public:
    static CategoryWindow* instance() { return ImplicitInstance<CategoryWindow>(); }

    PushButton* btnSave() const { return m_btnSave; }
    PushButton* btnCancel() const { return m_btnCancel; }
    Label* StaticText1() const { return m_StaticText1; }
    TextField* edCategoryName() const { return m_edCategoryName; }
    Canvas* Canvas2() const { return m_Canvas2; }

    void btnSave_Action();
    void btnCancel_Action();
    bool edCategoryName_KeyDown(const QString& key);
    void edCategoryName_GotFocus();

    // The name field holds the focus when the window goes up, which raises
    // no GotFocus on this desktop: the showing selects the name as getting
    // the focus would, so that typing replaces a pre-filled name.
    void ShowModal();

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

private:
    PushButton* m_btnSave = nullptr;
    PushButton* m_btnCancel = nullptr;
    Label* m_StaticText1 = nullptr;
    TextField* m_edCategoryName = nullptr;
    Canvas* m_Canvas2 = nullptr;
};
