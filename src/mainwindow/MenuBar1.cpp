#include "mainwindow/MenuBar1.h"

MenuBar1::MenuBar1()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

MenuBar1* MenuBar1::instance()
{
    // Lives until the process ends; its Qt menus must not outlive the
    // QApplication in a destructor run at exit.
    static MenuBar1* bar = new MenuBar1;
    return bar;
}

void MenuBar1::addMenu(const QString& name, const QString& text)
{
    auto* menu = new MenuItem;
    menu->setName(name);
    menu->setAutoEnable(true);
    menu->setText(text);
    menu->setKeyboardShortcut(QString());
    Append(menu);
}

void MenuBar1::addItem(const QString& menuName, MenuItem* item, const QString& name,
                       const QString& text, const QString& shortcut)
{
    item->setName(name);
    item->setAutoEnable(true);
    item->setText(text);
    item->setKeyboardShortcut(shortcut);
    Child(menuName)->Append(item);
}

void MenuBar1::Untitled0()
{
    addMenu("FileMenu", "File");
    addItem("FileMenu", new MenuItem, "miSetMaster", "Set master password");
    addItem("FileMenu", new MenuItem, "miRemoveMaster", "Remove master password");
    // Linux has no application menu to hold Quit, and closing the main
    // window only hides it: without this item the program could not be
    // quit.
    addItem("FileMenu", new MenuItem, "FileQuitSeparator", "-");
    addItem("FileMenu", new MenuItem, "FileQuit", "Quit", "Cmd+Q");
}

void MenuBar1::Untitled1()
{
    addMenu("CategoryMenu", "Category");
    addItem("CategoryMenu", new MenuItem, "miCreateCat", "Create category", "Cmd+O");
    addItem("CategoryMenu", new MenuItem, "miRenameCat", "Rename category", "Cmd+R");
    addItem("CategoryMenu", new MenuItem, "miDeleteCat", "Delete category", "Cmd+D");
}

void MenuBar1::Untitled2()
{
    addMenu("miNotes", "Notes");
    addItem("miNotes", new MenuItem, "miCreateNote", "Create", "Cmd+N");
    addItem("miNotes", new MenuItem, "miSaveNote", "Save note", "Cmd+S");
    addItem("miNotes", new MenuItem, "miDeleteNote", "Delete");
    addItem("miNotes", new MenuItem, "miDuplicateNote", "Duplicate");
    addItem("miNotes", new MenuItem, "miMoveNote", "Move to another category", "Cmd+M");
    addItem("miNotes", new MenuItem, "miExportNote", "Export note to file...");
    addItem("miNotes", new MenuItem, "miPrint", "Print note...", "Cmd+P");
    addItem("miNotes", new MenuItem, "UntitledSeparator1", "-");
    addItem("miNotes", new MenuItem, "miFindNote", "Find...", "Cmd+F");
    addItem("miNotes", new MenuItem, "NotesWordcount", "Word count", "Cmd+W");
}

void MenuBar1::Untitled3()
{
    addMenu("EditMenu", "&Edit");
    addItem("EditMenu", new MenuItem, "EditUndo", "Undo", "Cmd+Z");
    addItem("EditMenu", new MenuItem, "UntitledSeparator", "-");
    addItem("EditMenu", new MenuItem, "EditCut", "Cu&t", "Cmd+X");
    addItem("EditMenu", new MenuItem, "EditCopy", "&Copy", "Cmd+C");
    addItem("EditMenu", new MenuItem, "EditPaste", "&Paste", "Cmd+V");
    addItem("EditMenu", new MenuItem, "EditClear", "&Delete");
    addItem("EditMenu", new MenuItem, "UntitledMenu0", "-");
    addItem("EditMenu", new MenuItem, "EditSelectAll", "Select &All", "Cmd+A");
}

void MenuBar1::Untitled4()
{
    addMenu("miHelp", "Help");
    addItem("miHelp", new PrefsMenuItem, "miPrefs", "Preferences");
    addItem("miHelp", new AppleMenuItem, "miAbout", "About");
    addItem("miHelp", new MenuItem, "miUsersGuide", "Help");
    addItem("miHelp", new MenuItem, "miWebsite", "Website");
}
