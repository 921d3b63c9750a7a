#include "mainwindow/MainWindow.h"

#include "controls/SmartColorWell.h"
#include "controls/Splitview.h"
#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/app/Screen.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/input/Keyboard.h"
#include "framework/menus/MenuBar.h"
#include "framework/platform/ClipboardWatch.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/Toolbar1.h"

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

const QString kProductName = QStringLiteral("Brindlewick Notes");

bool prefIsTrue(const QString& key)
{
    return SupPrefs::GetPref(key) == QLatin1String("True");
}

// "#" and six hexadecimal digits: anything else in the preferences file is
// no colour the well can be trusted with.
bool isColourText(const QString& text)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return colour.match(text).hasMatch();
}

} // namespace

namespace {
// The one main window. A window made directly (a test's subclass) becomes
// it as well when none exists yet.
QPointer<MainWindow>& theInstance()
{
    static QPointer<MainWindow> window;
    return window;
}
} // namespace

MainWindow::MainWindow()
{
    if (!theInstance() || theInstance()->isClosed())
        theInstance() = this;
}

MainWindow::~MainWindow() = default;

MainWindow* MainWindow::instance()
{
    if (!theInstance() || theInstance()->isClosed()) {
        auto* window = new MainWindow;
        window->construct();
    }
    return theInstance();
}

void MainWindow::setSaveThisRecord(int id)
{
    m_saveThisRecord = id;
    // The note area's fields serve every note in turn, and two notes may
    // read the same. A paste asked in one note whose text comes late must
    // go into no other: the fields carry the shown note's ID, and showing a
    // note sets their texts, which a late paste counts even when equal.
    m_edNote->setContentId(id);
    m_edDescription->setContentId(id);
    m_edSecureCode->setContentId(id);
}

// --- construction ---------------------------------------------------------------------

void MainWindow::Layout()
{
    setMenuBar(MenuBar1::instance());
    setDesignSize(692, 380);
    setMinimumSize(690, 380);
    setMaximumSize(32000, 32000);
    setFrame(DocumentFrame);
    setBoxes(true, true, true);
    setResizeable(true);
    setTitle(QStringLiteral("Untitled"));
}

void MainWindow::CreateControls()
{
    _CreateControls0();
}

void MainWindow::_CreateControls0()
{
    m_edNote = new undoEditFieldClass;
    addControl(m_edNote, QStringLiteral("edNote"));
    m_edNote->setBounds(264, 44, 416, 269);
    m_edNote->setLocks(true, true, true, true);
    m_edNote->setAcceptTabs(true);
    m_edNote->setTextFont(QStringLiteral("System"));
    m_edNote->setTextColor(Qt::black);
    m_edNote->setBackColor(Qt::white);
    m_edNote->setHideSelection(true);
    m_edNote->setEnabled(false);
    m_edNote->setMaxUndos(100);
    m_edNote->setTabIndex(1);

    m_Splitview1 = new Splitview;
    addControl(m_Splitview1, QStringLiteral("Splitview1"));
    m_Splitview1->setBounds(8, 0, 244, 353);
    m_Splitview1->setLocks(true, true, false, true);

    // The split view stacks the window's controls whose parent it is, in
    // creation order: the categories above the notes.
    m_CatList = new Listbox;
    addControl(m_CatList, QStringLiteral("CatList"), m_Splitview1);
    m_NoteList = new Listbox;
    addControl(m_NoteList, QStringLiteral("NoteList"), m_Splitview1);
    for (Listbox* list : {m_CatList, m_NoteList}) {
        list->setColumnCount(2);
        // Column 1 holds the record ID and is never shown.
        list->setColumnWidths(QStringLiteral("100%"));
        list->setHasHeading(true);
        list->setSelectionType(Listbox::SelectionMultiple);
        list->setDefaultRowHeight(20);
        list->setTextFont(QStringLiteral("System"));
    }
    m_CatList->setBounds(8, 0, 244, 249);
    m_CatList->setLocks(true, true, false, false);
    m_CatList->setRequiresSelection(false);
    m_NoteList->setBounds(8, 261, 244, 92);
    m_NoteList->setLocks(true, true, false, true);
    m_NoteList->setRequiresSelection(true);

    m_stDate = new Label;
    addControl(m_stDate, QStringLiteral("stDate"));
    m_stDate->setTextSize(10);
    m_stDate->setBounds(8, 356, 464, 20);
    m_stDate->setLocks(true, false, true, true);
    m_stDate->setText(QStringLiteral("..."));
    m_stDate->setTextAlign(Label::AlignLeft);
    m_stDate->setTextColor(Qt::black);

    m_ColorWell = new SmartColorWell;
    addControl(m_ColorWell, QStringLiteral("ColorWell"));
    m_ColorWell->setBounds(405, 6, 27, 22);
    m_ColorWell->setLocks(true, true, false, false);
    m_ColorWell->setVisible(false);
    m_ColorWell->setHelpTag(QStringLiteral("Colour"));
    m_ColorWell->setColorSelected(Color::RGB(0, 0, 0));
    m_ColorWell->setMargin(0);
    m_ColorWell->setAlsoDimColor(false);
    m_ColorWell->setEnableColorDrag(false);

    m_edDescription = new TextArea(false);
    addControl(m_edDescription, QStringLiteral("edDescription"));
    m_edDescription->setBounds(264, 11, 416, 22);
    m_edDescription->setLocks(true, true, true, false);
    m_edDescription->setBold(true);
    m_edDescription->setTextFont(QStringLiteral("System"));
    m_edDescription->setTextColor(Qt::black);
    m_edDescription->setBackColor(Qt::white);
    m_edDescription->setHideSelection(true);
    m_edDescription->setTabIndex(0);

    m_stPos = new Label;
    addControl(m_stPos, QStringLiteral("stPos"));
    m_stPos->setTextSize(10);
    m_stPos->setBounds(484, 356, 188, 20);
    m_stPos->setLocks(true, false, true, true);
    m_stPos->setText(QStringLiteral("..."));
    m_stPos->setTextAlign(Label::AlignRight);

    m_edSecureCode = new TextField;
    addControl(m_edSecureCode, QStringLiteral("edSecureCode"));
    m_edSecureCode->setBounds(340, 322, 269, 22);
    m_edSecureCode->setLocks(true, false, true, true);
    m_edSecureCode->setPassword(false);
    m_edSecureCode->setTabIndex(2);

    m_cbReveal = new CheckBox;
    addControl(m_cbReveal, QStringLiteral("cbReveal"));
    m_cbReveal->setTextSize(11);
    m_cbReveal->setBounds(619, 322, 56, 20);
    m_cbReveal->setLocks(false, false, true, true);
    m_cbReveal->setCaption(QStringLiteral("Reveal"));
    m_cbReveal->setTabIndex(19);

    m_Toolbar11 = new Toolbar1;
    addControl(m_Toolbar11, QStringLiteral("Toolbar11"));
    // The design rectangle means nothing for a window toolbar: it sits above
    // the content area.
    m_Toolbar11->setBounds(-6, 115, 738, 61);
    m_Toolbar11->setLocks(false, false, false, false);

    m_stSecure = new Label;
    addControl(m_stSecure, QStringLiteral("stSecure"));
    m_stSecure->setTextSize(11);
    m_stSecure->setBounds(264, 322, 69, 20);
    m_stSecure->setLocks(true, false, false, true);
    m_stSecure->setText(QStringLiteral("Secure code:"));
    m_stSecure->setTextAlign(Label::AlignLeft);
    m_stSecure->fitCaption();

    bindHandlers();
}

void MainWindow::bindHandlers()
{
    undoEditFieldClass* note = m_edNote;
    // Undo acts on the editor's own typing undo list.
    note->AddMenuHandler(QStringLiteral("EditUndo"), [note] { return note->_EditUndo_Action(); });
    note->TextChange = [this, note] { edNote_TextChange(note); };
    note->SelChange = [this, note] { edNote_SelChange(note); };
    note->Open = [this, note] { edNote_Open(note); };
    note->MouseDown = [this, note](int x, int y) { return edNote_MouseDown(note, x, y); };
    note->GotFocus = [this, note] { edNote_GotFocus(note); };
    note->DropObject = [this, note](DragItem& item, int action) {
        edNote_DropObject(note, item, action);
    };

    Splitview* split = m_Splitview1;
    split->Open = [this, split] { Splitview1_Open(split); };
    split->CanCollapseSubview = [this, split](Control* child) {
        return Splitview1_CanCollapseSubview(split, child);
    };
    split->MinSizeOfSubview = [this, split](Control* child, int& size) {
        return Splitview1_MinSizeOfSubview(split, child, size);
    };

    Listbox* cats = m_CatList;
    cats->Change = [this, cats] { CatList_Change(cats); };
    cats->MouseDown = [this, cats](int x, int y) { return CatList_MouseDown(cats, x, y); };
    cats->EnableMenuItems = [this, cats] { CatList_EnableMenuItems(cats); };
    cats->DoubleClick = [this, cats] { CatList_DoubleClick(cats); };
    cats->KeyDown = [this, cats](const QString& key) { return CatList_KeyDown(cats, key); };

    Listbox* notes = m_NoteList;
    notes->EnableMenuItems = [this, notes] { NoteList_EnableMenuItems(notes); };
    notes->MouseDown = [this, notes](int x, int y) { return NoteList_MouseDown(notes, x, y); };
    notes->KeyDown = [this, notes](const QString& key) { return NoteList_KeyDown(notes, key); };
    notes->CellBackgroundPaint = [this, notes](Graphics& g, int row, int column) {
        return NoteList_CellBackgroundPaint(notes, g, row, column);
    };
    notes->Change = [this, notes] { NoteList_Change(notes); };
    notes->CellClick = [this, notes](int row, int column, int x, int y) {
        return NoteList_CellClick(notes, row, column, x, y);
    };

    SmartColorWell* well = m_ColorWell;
    well->ColorChange = [this, well](const Color& color) { ColorWell_ColorChange(well, color); };

    TextArea* description = m_edDescription;
    description->TextChange = [this, description] { edDescription_TextChange(description); };
    description->LostFocus = [this, description] { edDescription_LostFocus(description); };
    description->KeyDown = [this, description](const QString& key) {
        return edDescription_KeyDown(description, key);
    };

    Label* pos = m_stPos;
    pos->MouseDown = [this, pos](int x, int y) { return stPos_MouseDown(pos, x, y); };

    TextField* code = m_edSecureCode;
    code->TextChange = [this, code] { edSecureCode_TextChange(code); };

    CheckBox* reveal = m_cbReveal;
    reveal->Action = [this, reveal] { cbReveal_Action(reveal); };

    Toolbar1* toolbar = m_Toolbar11;
    toolbar->Action = [this, toolbar](ToolItem* item) { Toolbar11_Action(toolbar, item); };

    // Another program's copy, or its owner's late answer, reaches the window
    // through no event of its own.
    connect(ClipboardWatch::instance(), &ClipboardWatch::textAvailabilityChanged, this,
            [this](QClipboard::Mode mode) {
                if (mode == QClipboard::Clipboard)
                    updatePasteButton();
            });
}

void MainWindow::AddMenuHandlers()
{
    const std::pair<const char*, bool (MainWindow::*)()> handlers[] = {
        {"miAbout", &MainWindow::_miAbout_Action},
        {"FileQuit", &MainWindow::_FileQuit_Action},
        {"miUsersGuide", &MainWindow::_miUsersGuide_Action},
        {"miWebsite", &MainWindow::_miWebsite_Action},
        {"miCreateCat", &MainWindow::_miCreateCat_Action},
        {"miRenameCat", &MainWindow::_miRenameCat_Action},
        {"miDeleteCat", &MainWindow::_miDeleteCat_Action},
        {"miPrefs", &MainWindow::_miPrefs_Action},
        {"miCreateNote", &MainWindow::_miCreateNote_Action},
        {"miDeleteNote", &MainWindow::_miDeleteNote_Action},
        {"miDuplicateNote", &MainWindow::_miDuplicateNote_Action},
        {"miSetMaster", &MainWindow::_miSetMaster_Action},
        {"miPrint", &MainWindow::_miPrint_Action},
        {"miMoveNote", &MainWindow::_miMoveNote_Action},
        {"miFindNote", &MainWindow::_miFindNote_Action},
        {"miRemoveMaster", &MainWindow::_miRemoveMaster_Action},
        {"miExportNote", &MainWindow::_miExportNote_Action},
        {"miSaveNote", &MainWindow::_miSaveNote_Action},
        {"NotesWordcount", &MainWindow::_NotesWordcount_Action},
    };
    for (const auto& [name, handler] : handlers)
        AddMenuHandler(QLatin1String(name), [this, handler] { return (this->*handler)(); });
}

// --- menu items -------------------------------------------------------------------------

MenuItem* MainWindow::menuItemNamed(const QString& name)
{
    return menuBar() ? menuBar()->find(name) : nullptr;
}

MenuItem* MainWindow::miHelp()
{
    return menuItemNamed(QStringLiteral("miHelp"));
}

MenuItem* MainWindow::miWebsite()
{
    return menuItemNamed(QStringLiteral("miWebsite"));
}

MenuItem* MainWindow::miUsersGuide()
{
    return menuItemNamed(QStringLiteral("miUsersGuide"));
}

AppleMenuItem* MainWindow::miAbout()
{
    return qobject_cast<AppleMenuItem*>(menuItemNamed(QStringLiteral("miAbout")));
}

PrefsMenuItem* MainWindow::miPrefs()
{
    return qobject_cast<PrefsMenuItem*>(menuItemNamed(QStringLiteral("miPrefs")));
}

MenuItem* MainWindow::EditMenu()
{
    return menuItemNamed(QStringLiteral("EditMenu"));
}

MenuItem* MainWindow::EditSelectAll()
{
    return menuItemNamed(QStringLiteral("EditSelectAll"));
}

MenuItem* MainWindow::UntitledMenu0()
{
    return menuItemNamed(QStringLiteral("UntitledMenu0"));
}

MenuItem* MainWindow::EditClear()
{
    return menuItemNamed(QStringLiteral("EditClear"));
}

MenuItem* MainWindow::EditPaste()
{
    return menuItemNamed(QStringLiteral("EditPaste"));
}

MenuItem* MainWindow::EditCopy()
{
    return menuItemNamed(QStringLiteral("EditCopy"));
}

MenuItem* MainWindow::EditCut()
{
    return menuItemNamed(QStringLiteral("EditCut"));
}

MenuItem* MainWindow::UntitledSeparator()
{
    return menuItemNamed(QStringLiteral("UntitledSeparator"));
}

MenuItem* MainWindow::EditUndo()
{
    return menuItemNamed(QStringLiteral("EditUndo"));
}

MenuItem* MainWindow::miNotes()
{
    return menuItemNamed(QStringLiteral("miNotes"));
}

MenuItem* MainWindow::NotesWordcount()
{
    return menuItemNamed(QStringLiteral("NotesWordcount"));
}

MenuItem* MainWindow::miFindNote()
{
    return menuItemNamed(QStringLiteral("miFindNote"));
}

MenuItem* MainWindow::UntitledSeparator1()
{
    return menuItemNamed(QStringLiteral("UntitledSeparator1"));
}

MenuItem* MainWindow::miPrint()
{
    return menuItemNamed(QStringLiteral("miPrint"));
}

MenuItem* MainWindow::miExportNote()
{
    return menuItemNamed(QStringLiteral("miExportNote"));
}

MenuItem* MainWindow::miMoveNote()
{
    return menuItemNamed(QStringLiteral("miMoveNote"));
}

MenuItem* MainWindow::miDuplicateNote()
{
    return menuItemNamed(QStringLiteral("miDuplicateNote"));
}

MenuItem* MainWindow::miDeleteNote()
{
    return menuItemNamed(QStringLiteral("miDeleteNote"));
}

MenuItem* MainWindow::miSaveNote()
{
    return menuItemNamed(QStringLiteral("miSaveNote"));
}

MenuItem* MainWindow::miCreateNote()
{
    return menuItemNamed(QStringLiteral("miCreateNote"));
}

MenuItem* MainWindow::CategoryMenu()
{
    return menuItemNamed(QStringLiteral("CategoryMenu"));
}

MenuItem* MainWindow::miDeleteCat()
{
    return menuItemNamed(QStringLiteral("miDeleteCat"));
}

MenuItem* MainWindow::miRenameCat()
{
    return menuItemNamed(QStringLiteral("miRenameCat"));
}

MenuItem* MainWindow::miCreateCat()
{
    return menuItemNamed(QStringLiteral("miCreateCat"));
}

MenuItem* MainWindow::FileMenu()
{
    return menuItemNamed(QStringLiteral("FileMenu"));
}

MenuItem* MainWindow::miRemoveMaster()
{
    return menuItemNamed(QStringLiteral("miRemoveMaster"));
}

MenuItem* MainWindow::miSetMaster()
{
    return menuItemNamed(QStringLiteral("miSetMaster"));
}

// --- window events ------------------------------------------------------------------------

void MainWindow::Event_Open()
{
    // Files dropped on the window outside the editor do nothing: the editor
    // takes its own drops.
    DoTitle();
    if (AppleMenuItem* about = miAbout())
        about->setText(QStringLiteral("About ") + kProductName);

    if (SupPrefs::PrefFileName().isEmpty()) {
        // The very first run: the defaults, in this order, in one write
        // (each write may wait for another copy of the program that holds
        // the file, and the window is not on screen yet). A value the file
        // cannot hold is left out rather than keep the others from being
        // stored: a reader takes a missing key as off, and the deletion
        // question would then never be asked.
        QList<SupPrefs::Pref> defaults;
        bool storable = true;
        const auto put = [&defaults, &storable](const char* key, const QString& value) {
            if (SupPrefs::CanStoreValue(value))
                defaults.append({QLatin1String(key), value});
            else
                storable = false;
        };
        put("CatHeight", Str(Height() / 3.0));
        put("Location", App::instance()->LocationFolder());
        put("PrintWhat", QStringLiteral("0"));
        put("ConfirmDelete", QStringLiteral("True"));
        put("ClearAfterQuit", QStringLiteral("False"));
        put("Master", QStringLiteral("True"));
        put("FontType", m_edNote->TextFont());
        put("FontSize", Str(m_edNote->TextSize()));
        put("FontColour", QStringLiteral("#000000"));
        put("BackColour", QStringLiteral("#FFFFFF"));
        put("WordCount", QStringLiteral("True"));
        put("CursorInNote", QStringLiteral("True"));
        put("CursorToEnd", QStringLiteral("True"));
        const bool stored = SupPrefs::PutPrefs(defaults) && storable;
        // No window is on screen yet: the box of its own.
        if (!stored)
            Globals::ErrorBox(QStringLiteral("Unable to save the preferences."));
    }

    App* app = App::instance();
    if (app->FirstTime()) {
        m_Toolbar11->setLeft(0);
        m_Toolbar11->setTop(0);
        m_cbReveal->setValue(false);
        Globals::WordCount = prefIsTrue(QStringLiteral("WordCount"));
        Globals::CursorInNote = prefIsTrue(QStringLiteral("CursorInNote"));
        Globals::CursorToEnd = prefIsTrue(QStringLiteral("CursorToEnd"));
        m_CatList->setHeight(ToInteger(Val(SupPrefs::GetPref(QStringLiteral("CatHeight")))));
    }

    m_CatList->setSortedColumn(0);
    m_CatList->setHeading(0, QStringLiteral("Category"));
    m_NoteList->setSortedColumn(0);
    m_NoteList->setHeading(0, QStringLiteral("Notes"));

    app->setCidx(ToInteger(Val(SupPrefs::GetPref(QStringLiteral("CIdx")))));
    app->setNIdx(ToInteger(Val(SupPrefs::GetPref(QStringLiteral("NIdx")))));
    LoadCats(app->cidx());
    LoadNotes(app->NIdx(), true);
    // The layout leaves the description, the secure code and Reveal enabled:
    // until a note is shown, what the user typed there would belong to no
    // note and be dropped once a category or a note is made.
    if (SaveThisRecord() == -1) {
        DisableNoteArea();
        setModified(false);
    }
    m_NoteList->SetFocus();
    ToolbarStatus();
}

void MainWindow::Event_EnableMenuItems()
{
    HandleMenuStatus();
}

void MainWindow::Event_Close()
{
    CloseApp();
}

void MainWindow::Event_Minimize()
{
    // With the re-lock preference on and a master password set, minimising
    // hides the window like the close box, so that restoring it asks for the
    // password.
    App* app = App::instance();
    if (prefIsTrue(QStringLiteral("Master")) && app->DB() && !app->DB()->EncryptionKey().isEmpty())
        Close();
}

bool MainWindow::Event_CancelClose(bool appQuitting)
{
    if (appQuitting) {
        SavePositions();
        return false;
    }
    // The window only hides: the program runs on until Quit.
    SavePositions();
    SaveNote();
    Hide();
    App::instance()->setWasClosed(true);
    return true;
}

void MainWindow::Event_Resizing()
{
    UpdatePos();
}

void MainWindow::Event_Activate()
{
    DoTitle();
}

bool MainWindow::Event_KeyDown(const QString& key)
{
    const QString upper = key.toUpper();
    if (Keyboard::CommandKey() && (upper == QLatin1String("W") || upper == QLatin1String("M"))) {
        CloseApp();
        Hide();
    }
    return false;
}

// --- window methods -------------------------------------------------------------------------

void MainWindow::SetWindowPos()
{
    // The available areas of the screens there are now, the main screen's
    // first.
    std::vector<QRect> areas;
    for (int i = 0; i < qMax(1, Screen::ScreenCount()); ++i) {
        const Screen screen(i);
        areas.emplace_back(screen.AvailableLeft(), screen.AvailableTop(), screen.AvailableWidth(),
                           screen.AvailableHeight());
    }
    const QRect mainArea = areas.front();
    auto centreLeft = [this](const QRect& area) {
        setLeft(area.x() + int(area.width() / 2.0 - Width() / 2.0));
    };
    auto centreTop = [this](const QRect& area) {
        setTop(area.y() + int(area.height() / 2.0 - Height() / 2.0));
    };
    // Top is that of the area below the menu bar and the toolbar, which here
    // are inside the window: a Top short of their height would open the
    // window with its menus above the screen, where a window manager may
    // leave them. Moved down just enough, so a position the program saved
    // comes back as it was.
    auto keepMenusOnScreen = [this](const QRect& area) {
        if (Top() - chromeTop() < area.y())
            setTop(area.y() + chromeTop());
    };

    // The position first, on the size the window has now; then the size.
    // A Left or Top beyond every screen's area is centred on the main
    // screen.
    const QString prefX = SupPrefs::GetPref(QStringLiteral("prefX"));
    if (!prefX.isEmpty())
        setLeft(ToInteger(Val(prefX)));
    else
        centreLeft(mainArea);
    if (std::none_of(areas.begin(), areas.end(), [this](const QRect& a) {
            return a.x() <= Left() && Left() <= a.x() + a.width();
        }))
        centreLeft(mainArea);

    const QString prefY = SupPrefs::GetPref(QStringLiteral("prefY"));
    if (!prefY.isEmpty())
        setTop(ToInteger(Val(prefY)));
    else
        centreTop(mainArea);
    if (std::none_of(areas.begin(), areas.end(), [this](const QRect& a) {
            return a.y() <= Top() && Top() <= a.y() + a.height();
        }))
        centreTop(mainArea);

    // The window's screen: the one whose area holds its top-left corner.
    QRect area = mainArea;
    for (const QRect& a : areas) {
        if (a.x() <= Left() && Left() <= a.x() + a.width() && a.y() <= Top() &&
            Top() <= a.y() + a.height()) {
            area = a;
            break;
        }
    }
    keepMenusOnScreen(area);

    // The stored value is compared, not what the window made of it: the
    // minimum size would turn a negative width into a valid one.
    const QString prefW = SupPrefs::GetPref(QStringLiteral("prefW"));
    int width = prefW.isEmpty() ? m_defWidth : ToInteger(Val(prefW));
    if (width < 0 || width > area.width())
        width = m_defWidth;
    setWidth(width);

    const QString prefH = SupPrefs::GetPref(QStringLiteral("prefH"));
    int height = prefH.isEmpty() ? m_defHeight : ToInteger(Val(prefH));
    if (height < 0 || height > area.height())
        height = m_defHeight;
    setHeight(height);

    // A window with less than half of itself (menu bar and toolbar
    // included) inside the screens' areas was saved on a screen that is gone
    // or has shrunk: it could hardly be reached to move it back. Each axis
    // along which it runs out of its screen's area is centred there. A
    // window the user left partly off an edge, but mostly on, stays where
    // it was here; showing it then moves it in as far as it runs off, frame
    // included.
    const QRect whole(Left(), Top() - chromeTop(), Width(), Height() + chromeTop());
    QRegion shown;
    for (const QRect& a : areas)
        shown += a.intersected(whole);
    qint64 shownArea = 0;
    for (const QRect& r : shown)
        shownArea += qint64(r.width()) * r.height();
    if (2 * shownArea < qint64(whole.width()) * whole.height()) {
        if (whole.left() < area.left() || whole.right() > area.right())
            centreLeft(area);
        if (whole.top() < area.top() || whole.bottom() > area.bottom()) {
            centreTop(area);
            keepMenusOnScreen(area);
        }
    }
}

void MainWindow::SavePositions()
{
    App* app = App::instance();
    const auto pref = [](const char* key, int value) {
        return SupPrefs::Pref{QLatin1String(key), QString::number(value)};
    };
    QList<SupPrefs::Pref> prefs;
    if (!app->LoggingIn()) {
        // A maximised window is saved as it comes back from being maximised:
        // the next start shows it at that size, not as large as the screen.
        const QRect bounds = normalBounds();
        prefs << pref("prefX", bounds.x()) << pref("prefY", bounds.y())
              << pref("prefW", bounds.width()) << pref("prefH", bounds.height())
              << pref("CatHeight", m_CatList->Height());
    }
    app->setCidx(m_CatList->ListIndex());
    app->setNIdx(m_NoteList->ListIndex());
    prefs << pref("CIdx", app->cidx()) << pref("NIdx", app->NIdx());
    // One write for them all: a write waits a while for another copy that
    // holds the file, and the window hides or closes only after this.
    // Nobody asked for these, so a failure goes untold.
    SupPrefs::PutPrefs(prefs);
}

void MainWindow::CloseApp()
{
    SaveNote();
    App::instance()->setWasClosed(true);
    SavePositions();
}

void MainWindow::SetFontAndColour()
{
    // The hidden well turns the stored colour text into a colour. A text
    // that is no colour counts as the default, so that a damaged file cannot
    // give black text on black.
    auto colour = [this](const QString& key, const QString& fallback) {
        QString text = SupPrefs::GetPref(key);
        if (!isColourText(text))
            text = fallback;
        m_ColorWell->setColorFromHexString(text);
        return m_ColorWell->getColor().toQColor();
    };
    const QColor back = colour(QStringLiteral("BackColour"), QStringLiteral("#FFFFFF"));
    m_edDescription->setBackColor(back);
    m_edNote->setBackColor(back);
    m_edNote->setTextFont(SupPrefs::GetPref(QStringLiteral("FontType")));
    m_edNote->setTextSize(Val(SupPrefs::GetPref(QStringLiteral("FontSize"))));
    m_edNote->setTextColor(colour(QStringLiteral("FontColour"), QStringLiteral("#000000")));
}

void MainWindow::DoTitle()
{
    setTitle(kProductName);
}

void MainWindow::DEBUG() {}

// --- menu handlers ------------------------------------------------------------------------------

bool MainWindow::_FileQuit_Action()
{
    if (Application* app = Application::instance())
        app->Quit(0);
    return true;
}

// --- control events ---------------------------------------------------------------------------

void MainWindow::Splitview1_Open(Splitview* control)
{
    control->setVertical(false);
}

bool MainWindow::Splitview1_CanCollapseSubview(Splitview* control, Control* subview)
{
    Q_UNUSED(control);
    // Both lists may be collapsed.
    return qobject_cast<Listbox*>(subview) != nullptr;
}

bool MainWindow::Splitview1_MinSizeOfSubview(Splitview* control, Control* subview, int& size)
{
    Q_UNUSED(control);
    Q_UNUSED(subview);
    size = 50;
    return true;
}
