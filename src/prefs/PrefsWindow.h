#pragma once

#include "framework/app/Window.h"

class BevelButton;
class Canvas;
class CheckBox;
class FolderItem;
class Label;
class PushButton;
class SmartColorWell;
class TabPanel;
class TextField;

// The Preferences dialog: the editor's font and colours and the behaviour
// switches on "General", the master password buttons and the database
// file's move, backup and compaction on "Database". Only OK stores the
// settings; the database actions and the password buttons act at once.
class PrefsWindow : public Window {
    Q_OBJECT
public:
    // The open Preferences window, or a new one.
    static PrefsWindow* instance() { return ImplicitInstance<PrefsWindow>(); }

    PushButton* btnSave() const { return m_btnSave; }
    PushButton* btnCancel() const { return m_btnCancel; }
    Canvas* Canvas2() const { return m_Canvas2; }
    TabPanel* TabPanel1() const { return m_TabPanel1; }
    Label* StaticText6() const { return m_StaticText6; }
    SmartColorWell* ColorWellb() const { return m_ColorWellb; }
    SmartColorWell* ColorWellf() const { return m_ColorWellf; }
    BevelButton* bbFontSize() const { return m_bbFontSize; }
    BevelButton* bbFontType() const { return m_bbFontType; }
    Label* StaticText5() const { return m_StaticText5; }
    CheckBox* cbWordCount() const { return m_cbWordCount; }
    CheckBox* cbMaster() const { return m_cbMaster; }
    CheckBox* cbClearAfterQuit() const { return m_cbClearAfterQuit; }
    CheckBox* cbConfirm() const { return m_cbConfirm; }
    PushButton* btnBrowse() const { return m_btnBrowse; }
    Label* StaticText3() const { return m_StaticText3; }
    Label* StaticText4() const { return m_StaticText4; }
    TextField* edLocation() const { return m_edLocation; }
    PushButton* btnRemove() const { return m_btnRemove; }
    Label* StaticText7() const { return m_StaticText7; }
    Label* StaticText8() const { return m_StaticText8; }
    PushButton* btnSet() const { return m_btnSet; }
    PushButton* btnBackup() const { return m_btnBackup; }
    Label* StaticText9() const { return m_StaticText9; }
    Label* StaticText10() const { return m_StaticText10; }
    PushButton* btnVacuum() const { return m_btnVacuum; }
    CheckBox* cbCursorInNote() const { return m_cbCursorInNote; }
    CheckBox* cbCursorToEnd() const { return m_cbCursorToEnd; }

    // --- control event handlers
    virtual void btnSave_Action(PushButton* control);
    virtual void btnCancel_Action(PushButton* control);
    virtual bool Canvas2_MouseDown(Canvas* control, int x, int y);
    virtual void TabPanel1_Change(TabPanel* control);
    virtual void bbFontSize_Open(BevelButton* control);
    virtual void bbFontSize_Action(BevelButton* control);
    virtual void bbFontType_Open(BevelButton* control);
    virtual void bbFontType_Action(BevelButton* control);
    virtual void btnBrowse_Action(PushButton* control);
    virtual void btnRemove_Action(PushButton* control);
    virtual void btnSet_Action(PushButton* control);
    virtual void btnBackup_Action(PushButton* control);
    virtual void btnVacuum_Action(PushButton* control);
    virtual void cbCursorInNote_Action(CheckBox* control);

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();

    void Event_Open() override;
    bool Event_KeyDown(const QString& key) override;

private:
    // The database connected again from its unchanged file after a move
    // that stopped; a connection that fails ends the program.
    void reconnect(const QString& key);
    // After a move that lost both its copy and the old file: writes the
    // notes the program still holds where they can be kept, points the
    // preferences there, connects to them and tells the user where.
    void keepRescuedNotes(FolderItem& copy, const QString& oldFolder, const QString& newFolder,
                          const QString& key);

    PushButton* m_btnSave = nullptr;
    PushButton* m_btnCancel = nullptr;
    Canvas* m_Canvas2 = nullptr;
    TabPanel* m_TabPanel1 = nullptr;
    Label* m_StaticText6 = nullptr;
    SmartColorWell* m_ColorWellb = nullptr;
    SmartColorWell* m_ColorWellf = nullptr;
    BevelButton* m_bbFontSize = nullptr;
    BevelButton* m_bbFontType = nullptr;
    Label* m_StaticText5 = nullptr;
    CheckBox* m_cbWordCount = nullptr;
    CheckBox* m_cbMaster = nullptr;
    CheckBox* m_cbClearAfterQuit = nullptr;
    CheckBox* m_cbConfirm = nullptr;
    PushButton* m_btnBrowse = nullptr;
    Label* m_StaticText3 = nullptr;
    Label* m_StaticText4 = nullptr;
    TextField* m_edLocation = nullptr;
    PushButton* m_btnRemove = nullptr;
    Label* m_StaticText7 = nullptr;
    Label* m_StaticText8 = nullptr;
    PushButton* m_btnSet = nullptr;
    PushButton* m_btnBackup = nullptr;
    Label* m_StaticText9 = nullptr;
    Label* m_StaticText10 = nullptr;
    PushButton* m_btnVacuum = nullptr;
    CheckBox* m_cbCursorInNote = nullptr;
    CheckBox* m_cbCursorToEnd = nullptr;

    // The Location stored when the window opened, as the file has it.
    QString m_locationAtOpen;
};
