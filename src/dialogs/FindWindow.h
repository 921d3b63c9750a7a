#pragma once

#include "framework/app/Window.h"

#include <QString>

class Canvas;
class CheckBox;
class Label;
class Listbox;
class PushButton;
class TextField;

// Searches the descriptions and texts of every note for a term and lists the
// hits with their categories. The hit the user goes to is handed back in
// MainWindow's returnC and returnP (both -1 from the moment the dialog opens
// until then); MainWindow::FindNote shows that note once the dialog has
// closed. The dialog only reads the database. Its two options outlive it in
// the preferences Whole and Case.
class FindWindow : public Window {
    Q_OBJECT
public:
    static FindWindow* instance() { return ImplicitInstance<FindWindow>(); }

    Label* stMsg() const { return m_stMsg; }
    Canvas* Canvas1() const { return m_Canvas1; }
    TextField* edFind() const { return m_edFind; }
    PushButton* btnFind() const { return m_btnFind; }
    PushButton* btnGoTo() const { return m_btnGoTo; }
    PushButton* btnClose() const { return m_btnClose; }
    Listbox* Listbox1() const { return m_Listbox1; }
    CheckBox* cbWhole() const { return m_cbWhole; }
    CheckBox* cbCase() const { return m_cbCase; }
    Canvas* Canvas2() const { return m_Canvas2; }

    void edFind_TextChange();
    bool edFind_KeyDown(const QString& key);
    void btnFind_Action();
    void btnGoTo_Action();
    void btnClose_Action();
    bool Listbox1_KeyDown(const QString& key);
    void Listbox1_Open();
    void Listbox1_Change();
    void Listbox1_DoubleClick();
    bool Canvas2_MouseDown(int x, int y);

    // Whether one area of a note holds the term under the dialog's options.
    // The term arrives trimmed, and upper-cased unless Case sensitive is
    // ticked; text is the area as the user sees it (NoteText for a body).
    // With Whole word, only a run between single spaces counts: tabs, line
    // ends and punctuation belong to the word.
    bool CheckMatch(const QString& term, const QString& text) const;

    // A stored note body in the form the note editor holds it: every kind of
    // line end becomes "\n" and nothing else changes, so that a hit in the
    // list is a hit in the text the user will see.
    static QString NoteText(const QString& stored);

protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;
    void Event_Close() override;

private:
    Label* m_stMsg = nullptr;
    Canvas* m_Canvas1 = nullptr;
    TextField* m_edFind = nullptr;
    PushButton* m_btnFind = nullptr;
    PushButton* m_btnGoTo = nullptr;
    PushButton* m_btnClose = nullptr;
    Listbox* m_Listbox1 = nullptr;
    CheckBox* m_cbWhole = nullptr;
    CheckBox* m_cbCase = nullptr;
    Canvas* m_Canvas2 = nullptr;
};
