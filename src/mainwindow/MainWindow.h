#pragma once

#include "framework/app/Window.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class AppleMenuItem;
class CheckBox;
class Color;
class Control;
class Date;
class DragItem;
class Graphics;
class Label;
class Listbox;
class MenuItem;
class PrefsMenuItem;
class PrinterSetup;
class RecordSet;
class SQLDatabase;
class SmartColorWell;
class Splitview;
class StyledTextPrinter;
class TextArea;
class TextField;
class ToolItem;
class Toolbar1;
class undoEditFieldClass;

// The one document window: the category list above the note list on the
// left, the note's description, editor and secure code on the right, the
// status lines along the bottom, the toolbar and the menu bar. It is made
// once (instance()) and lives for the whole run; closing or minimising it
// only hides it, so every part of the program reaches the same window, its
// controls and its properties through instance().
class MainWindow : public Window {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The main window, made on first use; the same window while it is hidden.
    static MainWindow* instance();

    // --- properties
    int returnC() const { return m_returnC; }
    void setReturnC(int id) { m_returnC = id; }
    int returnP() const { return m_returnP; }
    void setReturnP(int id) { m_returnP = id; }
    int defWidth() const { return m_defWidth; }
    void setDefWidth(int width) { m_defWidth = width; }
    int defHeight() const { return m_defHeight; }
    void setDefHeight(int height) { m_defHeight = height; }
    int SaveThisRecord() const { return m_saveThisRecord; }
    // Also names the note to the note area's fields (their contentId).
    void setSaveThisRecord(int id);
    bool Modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    int SaveToCat() const { return m_saveToCat; }
    void setSaveToCat(int row) { m_saveToCat = row; }
    bool BackForward() const { return m_backForward; }
    void setBackForward(bool on) { m_backForward = on; }

    // --- controls
    undoEditFieldClass* edNote() const { return m_edNote; }
    Splitview* Splitview1() const { return m_Splitview1; }
    Listbox* CatList() const { return m_CatList; }
    Listbox* NoteList() const { return m_NoteList; }
    Label* stDate() const { return m_stDate; }
    SmartColorWell* ColorWell() const { return m_ColorWell; }
    TextArea* edDescription() const { return m_edDescription; }
    Label* stPos() const { return m_stPos; }
    TextField* edSecureCode() const { return m_edSecureCode; }
    CheckBox* cbReveal() const { return m_cbReveal; }
    Toolbar1* Toolbar11() const { return m_Toolbar11; }
    Label* stSecure() const { return m_stSecure; }

    // --- control event handlers
    virtual void edNote_TextChange(undoEditFieldClass* control);
    virtual void edNote_SelChange(undoEditFieldClass* control);
    virtual void edNote_Open(undoEditFieldClass* control);
    virtual void edNote_DropObject(undoEditFieldClass* control, DragItem& obj, int action);
    virtual bool edNote_MouseDown(undoEditFieldClass* control, int x, int y);
    virtual void edNote_GotFocus(undoEditFieldClass* control);
    virtual void Splitview1_Open(Splitview* control);
    virtual bool Splitview1_CanCollapseSubview(Splitview* control, Control* subview);
    virtual bool Splitview1_MinSizeOfSubview(Splitview* control, Control* subview, int& size);
    virtual void CatList_Change(Listbox* control);
    virtual bool CatList_MouseDown(Listbox* control, int x, int y);
    virtual void CatList_EnableMenuItems(Listbox* control);
    virtual void CatList_DoubleClick(Listbox* control);
    virtual bool CatList_KeyDown(Listbox* control, const QString& key);
    virtual void NoteList_EnableMenuItems(Listbox* control);
    virtual bool NoteList_MouseDown(Listbox* control, int x, int y);
    virtual bool NoteList_KeyDown(Listbox* control, const QString& key);
    virtual bool NoteList_CellBackgroundPaint(Listbox* control, Graphics& g, int row, int column);
    virtual void NoteList_Change(Listbox* control);
    virtual bool NoteList_CellClick(Listbox* control, int row, int column, int x, int y);
    virtual void ColorWell_ColorChange(SmartColorWell* control, const Color& color);
    virtual void edDescription_TextChange(TextArea* control);
    virtual void edDescription_LostFocus(TextArea* control);
    virtual bool edDescription_KeyDown(TextArea* control, const QString& key);
    virtual bool stPos_MouseDown(Label* control, int x, int y);
    virtual void edSecureCode_TextChange(TextField* control);
    virtual void cbReveal_Action(CheckBox* control);
    virtual void Toolbar11_Action(Toolbar1* control, ToolItem* item);

    // --- menus and items of the window's menu bar, found by name
    virtual MenuItem* miHelp();
    virtual MenuItem* miWebsite();
    virtual MenuItem* miUsersGuide();
    virtual AppleMenuItem* miAbout();
    virtual PrefsMenuItem* miPrefs();
    virtual MenuItem* EditMenu();
    virtual MenuItem* EditSelectAll();
    virtual MenuItem* UntitledMenu0();
    virtual MenuItem* EditClear();
    virtual MenuItem* EditPaste();
    virtual MenuItem* EditCopy();
    virtual MenuItem* EditCut();
    virtual MenuItem* UntitledSeparator();
    virtual MenuItem* EditUndo();
    virtual MenuItem* miNotes();
    virtual MenuItem* NotesWordcount();
    virtual MenuItem* miFindNote();
    virtual MenuItem* UntitledSeparator1();
    virtual MenuItem* miPrint();
    virtual MenuItem* miExportNote();
    virtual MenuItem* miMoveNote();
    virtual MenuItem* miDuplicateNote();
    virtual MenuItem* miDeleteNote();
    virtual MenuItem* miSaveNote();
    virtual MenuItem* miCreateNote();
    virtual MenuItem* CategoryMenu();
    virtual MenuItem* miDeleteCat();
    virtual MenuItem* miRenameCat();
    virtual MenuItem* miCreateCat();
    virtual MenuItem* FileMenu();
    virtual MenuItem* miRemoveMaster();
    virtual MenuItem* miSetMaster();

    // --- window events (raised by the class library)
    void Event_Open() override;
    void Event_EnableMenuItems() override;
    void Event_Close() override;
    void Event_Minimize() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Resizing() override;
    void Event_Activate() override;
    bool Event_KeyDown(const QString& key) override;

    // --- menu handlers
    virtual bool _miAbout_Action();
    virtual bool _FileQuit_Action();
    virtual bool _miUsersGuide_Action();
    virtual bool _miWebsite_Action();
    virtual bool _miCreateCat_Action();
    virtual bool _miRenameCat_Action();
    virtual bool _miDeleteCat_Action();
    virtual bool _miPrefs_Action();
    virtual bool _miCreateNote_Action();
    virtual bool _miDeleteNote_Action();
    virtual bool _miDuplicateNote_Action();
    virtual bool _miSetMaster_Action();
    virtual bool _miPrint_Action();
    virtual bool _miMoveNote_Action();
    virtual bool _miFindNote_Action();
    virtual bool _miRemoveMaster_Action();
    virtual bool _miExportNote_Action();
    virtual bool _miSaveNote_Action();
    virtual bool _NotesWordcount_Action();

    // --- methods
    // keepId, when given, names the note or category to select wherever
    // the reload puts it; rowToSelect is taken when it is no longer listed.
    virtual void LoadNotes(int rowToSelect, bool showNote, int keepId = -1);
    virtual QString EscapeSQLData(const QString& text);
    virtual bool EditCategory(bool isNew);
    virtual void LoadCats(int rowToSelect, int keepId = -1);
    // The hidden ID of a list's selected row (its first); -1 with none.
    static int SelectedId(Listbox* list);
    virtual void DeleteCategory();
    virtual void HandleMenuStatus();
    virtual void DeleteNote();
    virtual void ShowPrefs();
    virtual void DuplicateNote();
    virtual void HandlePrint();
    virtual void FindNote();
    virtual void ToolbarStatus();
    // The empty text when no date is given.
    virtual QString MakeTimeStamp(const Date* d);
    virtual void NewNote();
    virtual void SaveNote();
    virtual void ExportNote();
    virtual void ShowInfo(int row);
    virtual void MoveNote();
    virtual void SetWindowPos();
    virtual void SetFontAndColour();
    virtual void UpdatePos();
    virtual void ShowWordCount();
    virtual int GetWordCount();
    virtual void DoTitle();
    virtual void DisplayNote(int row, bool silent);
    virtual void DisableNoteArea();
    virtual void GoBack();
    virtual void GoForward();
    virtual void DEBUG();
    virtual void SavePositions();
    virtual void CloseApp();

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void AddMenuHandlers() override;

    // Printing the shown note.
    virtual void DoPrinting(Graphics& g, PrinterSetup& ps);
    virtual void BeginPrinting(Graphics& g, PrinterSetup& ps);
    virtual void EndPrinting();
    virtual void PrintOneCopy(Graphics& g, PrinterSetup& ps);
    virtual bool PrintSomeInformation(Graphics& g, PrinterSetup& ps);

    StyledTextPrinter* mStp = nullptr;
    // The note HandlePrint prints, as it was shown when printing was asked
    // for.
    struct PrintedNote {
        QString text;
        QFont font;
        QColor color;
    };
    std::optional<PrintedNote> m_printed;

private:
    MenuItem* menuItemNamed(const QString& name);
    void bindHandlers();
    // The Paste button, from what the clipboard's owner last said; also as
    // soon as the clipboard changes hands or its owner answers late.
    void updatePasteButton();
    // The Notes row of one ID, selected by its quoted ID as every SELECT by
    // ID is; nullptr when the query itself failed.
    std::unique_ptr<RecordSet> selectNote(SQLDatabase& db, int id);

    int m_returnC = 0;
    int m_returnP = 0;
    int m_defWidth = 770;
    int m_defHeight = 495;
    int m_saveThisRecord = -1;
    bool m_modified = false;
    int m_saveToCat = -1;
    // The ID of the category at row SaveToCat when the shown note was loaded.
    int m_saveToCatId = -1;
    bool m_backForward = false;
    // The note rows that the load inside LoadCats read, offered to the next
    // load (start-up and a database change load the same list twice in a
    // row); taken only while the database shows no change since.
    struct NoteListRows {
        const void* db = nullptr;
        qint64 dataVersion = -1;
        QString catId;
        QStringList descriptions;
        QStringList ids;
        QList<bool> locked;
        quint64 listVersion = 0; // the note list's content once filled and sorted
    };
    std::optional<NoteListRows> m_noteRowsForNextLoad;
    bool m_loadingCats = false;

    undoEditFieldClass* m_edNote = nullptr;
    Splitview* m_Splitview1 = nullptr;
    Listbox* m_CatList = nullptr;
    Listbox* m_NoteList = nullptr;
    Label* m_stDate = nullptr;
    SmartColorWell* m_ColorWell = nullptr;
    TextArea* m_edDescription = nullptr;
    Label* m_stPos = nullptr;
    TextField* m_edSecureCode = nullptr;
    CheckBox* m_cbReveal = nullptr;
    Toolbar1* m_Toolbar11 = nullptr;
    Label* m_stSecure = nullptr;
};
