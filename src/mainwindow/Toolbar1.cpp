#include "mainwindow/Toolbar1.h"

#include "framework/app/ProductInfo.h"

namespace {

// The picture of a button, from the program's pictures in Resources.
PicturePtr buttonIcon(const char* fileName)
{
    const QString folder = ProductInfo::resourcesFolder();
    return folder.isEmpty() ? nullptr : Picture::OpenFile(folder + QLatin1String(fileName));
}

} // namespace

Toolbar1::Toolbar1()
{
    const struct {
        ToolButton** button;
        const char* name;
        int style;
        const char* caption;
        const char* helpTag;
        const char* icon;
    } items[] = {
        {&m_btnBack, "btnBack", ToolButton::ButtonPush, "Back", "", "052.png"},
        {&m_btnForward, "btnForward", ToolButton::ButtonPush, "Forward", "", "053.png"},
        {&m_ToolItem1, "ToolItem1", ToolButton::ButtonSeparator, "Untitled", "", nullptr},
        {&m_btnCategory, "btnCategory", ToolButton::ButtonPush, "Category", "Create a new category",
         "115.png"},
        {&m_btnDelCat, "btnDelCat", ToolButton::ButtonPush, "Delete", "Delete category", "114.png"},
        {&m_btnNote, "btnNote", ToolButton::ButtonPush, "Note", "Create a new note", "078.png"},
        {&m_btnDelete, "btnDelete", ToolButton::ButtonPush, "Delete", "Delete the selected note(s)",
         "076.png"},
        {&m_btnSave, "btnSave", ToolButton::ButtonPush, "Save", "Save note", "23.png"},
        {&m_btnCut, "btnCut", ToolButton::ButtonPush, "Cut", "Cut text from note to clipboard",
         "073.png"},
        {&m_btnCopy, "btnCopy", ToolButton::ButtonPush, "Copy", "Copy text from note to clipboard",
         "077.png"},
        {&m_btnPaste, "btnPaste", ToolButton::ButtonPush, "Paste",
         "Paste text from clipboard to note", "005.png"},
        {&m_btnMove, "btnMove", ToolButton::ButtonPush, "Move", "Move note(s) to another category",
         "16.png"},
        {&m_btnFind, "btnFind", ToolButton::ButtonPush, "Find", "Search for a note", "0441.png"},
        {&m_btnPrint, "btnPrint", ToolButton::ButtonPush, "Print", "", "024.png"},
        {&m_btnPrefs, "btnPrefs", ToolButton::ButtonPush, "Prefs", "", "1211.png"},
    };
    for (const auto& item : items) {
        auto* button = new ToolButton;
        *item.button = button;
        button->setName(QLatin1String(item.name));
        button->setStyle(item.style);
        button->setEnabled(true);
        button->setCaption(QLatin1String(item.caption));
        button->setHelpTag(QLatin1String(item.helpTag));
        if (item.icon)
            button->setIcon(buttonIcon(item.icon));
        Append(button);
    }
}
