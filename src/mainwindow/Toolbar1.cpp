/*
 * Builds the toolbar from one table, a row for each item. The constructor walks the rows once,
 * creates a ToolButton for each, stores it in the member the row points to and appends it to the
 * bar. The accessors therefore return null for an item without a row.
 */
#include "mainwindow/Toolbar1.h"

#include "core/Pictures.h"

Toolbar1::Toolbar1()
{
    // Items are appended in row order, so moving a row moves its button. The first column is the
    // address of the member to fill, and two rows must not share one.
    const struct {
        ToolButton** button;
        const char* name;
        int style;
        const char* caption;
        const char* helpTag;
        PicturePtr (*icon)();
    } items[] = {
        {&m_btnBack, "btnBack", ToolButton::ButtonPush, "Back", "", &Untitled11},
        {&m_btnForward, "btnForward", ToolButton::ButtonPush, "Forward", "", &Untitled12},
        {&m_ToolItem1, "ToolItem1", ToolButton::ButtonSeparator, "Untitled", "", nullptr},
        {&m_btnCategory, "btnCategory", ToolButton::ButtonPush, "Category", "Create a new category",
         &Untitled1},
        {&m_btnDelCat, "btnDelCat", ToolButton::ButtonPush, "Delete", "Delete category",
         &Untitled2},
        {&m_btnNote, "btnNote", ToolButton::ButtonPush, "Note", "Create a new note", &Untitled3},
        {&m_btnDelete, "btnDelete", ToolButton::ButtonPush, "Delete", "Delete the selected note(s)",
         &Untitled4},
        {&m_btnSave, "btnSave", ToolButton::ButtonPush, "Save", "Save note", &Untitled5},
        {&m_btnCut, "btnCut", ToolButton::ButtonPush, "Cut", "Cut text from note to clipboard",
         &Untitled6},
        {&m_btnCopy, "btnCopy", ToolButton::ButtonPush, "Copy", "Copy text from note to clipboard",
         &Untitled7},
        {&m_btnPaste, "btnPaste", ToolButton::ButtonPush, "Paste",
         "Paste text from clipboard to note", &Untitled8},
        {&m_btnMove, "btnMove", ToolButton::ButtonPush, "Move", "Move note(s) to another category",
         &Untitled13},
        {&m_btnFind, "btnFind", ToolButton::ButtonPush, "Find", "Search for a note", &Untitled10},
        {&m_btnPrint, "btnPrint", ToolButton::ButtonPush, "Print", "", &Untitled9},
        {&m_btnPrefs, "btnPrefs", ToolButton::ButtonPush, "Prefs", "", &Untitled},
    };
    for (const auto& item : items) {
        auto* button = new ToolButton;
        *item.button = button;
        button->setName(QLatin1String(item.name));
        button->setStyle(item.style);
        // The separator is enabled too; buttons are switched off later by MainWindow's
        // ToolbarStatus and HandleMenuStatus.
        button->setEnabled(true);
        button->setCaption(QLatin1String(item.caption));
        button->setHelpTag(QLatin1String(item.helpTag));
        // The separator's row has a null function pointer, and calling it would crash.
        if (item.icon)
            button->setIcon(item.icon());
        Append(button);
    }
}
