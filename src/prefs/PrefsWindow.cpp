/*
 * Builds the Preferences dialog, fills it from the stored preferences and writes it back on OK.
 * _CreateControls0 makes the controls and ties their events to the handler methods; the two font
 * menus fill their own rows, and Event_Open then loads the stored values. Until OK the controls
 * themselves hold the pending choices: the menu buttons' captions and the colour wells are read
 * back as the values to store. btnSave_Action writes them all in one call and copies the switches
 * into Globals only when that succeeds. The selected tab and the master password are outside this
 * cycle, so Cancel does not undo them.
 */
#include "prefs/PrefsWindow.h"

#include "controls/SmartColorWell.h"
#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/Pictures.h"
#include "core/SupPrefs.h"
#include "framework/app/KeyText.h"
#include "framework/controls/BevelButton.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TabPanel.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "framework/graphics/Fonts.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"
#include "security/ChangeMasterWindow.h"
#include "security/RemoveMasterWindow.h"

namespace {

// The values are tab positions, so they must follow the order of the Append calls in
// _CreateControls0: "General" is appended first and is 0, "Database" second and is 1.
enum Tab { General = 0, Database = 1 };

// Switches are stored as these exact words. prefIsTrue compares with the same spelling, so the two
// functions must change together or saved switches would read back as off.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The comparison is case-sensitive, and whatever is not "True" counts as off: "False", "true" and
// an empty value alike. A switch that was never stored therefore starts unticked.
bool prefIsTrue(const QString& key)
{
    return SupPrefs::GetPref(key) == QLatin1String("True");
}

// Judged by the key on the program's database object, not by a preference. With no App or no
// database object yet the answer is false, as if no password were set.
bool hasMasterPassword()
{
    SQLDatabase* db = App::instance() ? App::instance()->DB() : nullptr;
    return db && !db->EncryptionKey().isEmpty();
}

} // namespace

// --- construction -------------------------------------------------------------------

void PrefsWindow::Layout()
{
    setFrame(SheetFrame);
    setBoxes(true, true, false);
    // The controls are placed by fixed coordinates in _CreateControls0, so this size and those
    // numbers must change together. The tab panel ends at 20 + 448 = 468 and the Cancel button at
    // 388 + 80 = 468, which leaves a margin of 20 within the 488.
    setDesignSize(488, 384);
    setResizeable(false);
    setPlacement(PlacementParent);
    setTitle(QStringLiteral("Preferences"));
}

void PrefsWindow::CreateControls()
{
    _CreateControls0();
}

void PrefsWindow::_CreateControls0()
{
    // Controls on a tab have window coordinates like the others; the tab
    // panel shows each only while its tab is selected.
    auto onTab = [this](Control* control, Tab tab) { TabPanel::setPanelIndex(control, tab); };

    m_btnSave = addNew<PushButton>(QStringLiteral("btnSave"), 299, 344, 80, 20);
    m_btnSave->setCaption(QStringLiteral("OK"));
    m_btnSave->setTabIndex(15);

    m_btnCancel = addNew<PushButton>(QStringLiteral("btnCancel"), 388, 344, 80, 20);
    m_btnCancel->setCaption(QStringLiteral("Cancel"));
    m_btnCancel->setTabIndex(16);

    m_Canvas2 = addNew<Canvas>(QStringLiteral("Canvas2"), 20, 344, 16, 16);
    m_Canvas2->setBackdrop(help_16());
    m_Canvas2->setHelpTag(QStringLiteral("Click to open help"));
    m_Canvas2->setTabIndex(17);

    // Made before the controls that stand on it, since they are given m_TabPanel1 as their parent;
    // the pointer is still null until here.
    m_TabPanel1 = addNew<TabPanel>(QStringLiteral("TabPanel1"), 20, 14, 448, 318);
    m_TabPanel1->Append(QStringLiteral("General"));
    m_TabPanel1->Append(QStringLiteral("Database"));
    m_TabPanel1->setTabIndex(25);

    m_StaticText6 = addNew<Label>(QStringLiteral("StaticText6"), 39, 289, 205, 20, m_TabPanel1);
    m_StaticText6->setText(QStringLiteral("Note editor background colour:"));
    onTab(m_StaticText6, General);

    // Each tuple carries the address of a member, so that one loop body can make both wells and
    // still fill the named fields. Black is only a starting colour: Event_Open sets both wells
    // from the preferences.
    for (auto [well, name, left, top, tag] :
         {std::tuple{&m_ColorWellb, "ColorWellb", 250, 287, "Note editor background colour"},
          std::tuple{&m_ColorWellf, "ColorWellf", 291, 253, "Note editor foreground colour"}}) {
        *well = addNew<SmartColorWell>(QLatin1String(name), left, top, 27, 22, m_TabPanel1);
        (*well)->setHelpTag(QLatin1String(tag));
        (*well)->setColorSelected(Color::RGB(0, 0, 0));
        (*well)->setMargin(0);
        (*well)->setAlsoDimColor(false);
        (*well)->setEnableColorDrag(false);
        onTab(*well, General);
    }
    // Set outside the loop because the tab index is the one setting in which the wells differ that
    // the tuples do not carry.
    m_ColorWellb->setTabIndex(1);
    m_ColorWellf->setTabIndex(2);

    // "00" and, below, "Font" are placeholders. The Open handlers and Event_Open replace them, and
    // from then on the caption is the button's current value, which btnSave_Action stores as it
    // stands.
    m_bbFontSize = addNew<BevelButton>(QStringLiteral("bbFontSize"), 239, 253, 38, 22, m_TabPanel1);
    m_bbFontSize->setCaption(QStringLiteral("00"));
    m_bbFontSize->setTabIndex(3);
    onTab(m_bbFontSize, General);

    m_bbFontType = addNew<BevelButton>(QStringLiteral("bbFontType"), 39, 253, 188, 22, m_TabPanel1);
    m_bbFontType->setCaption(QStringLiteral("Font"));
    m_bbFontType->setTabIndex(4);
    onTab(m_bbFontType, General);
    // The menus have no rows yet; bbFontSize_Open and bbFontType_Open add them.
    for (BevelButton* button : {m_bbFontSize, m_bbFontType}) {
        button->setHasMenu(1);
        button->setMenuValue(0);
    }

    m_StaticText5 = addNew<Label>(QStringLiteral("StaticText5"), 39, 230, 220, 20, m_TabPanel1);
    m_StaticText5->setText(QStringLiteral("New note font, size and colour:"));
    m_StaticText5->setTabIndex(5);
    onTab(m_StaticText5, General);

    // The rows run from the lowest box to the highest, 25 apart (138, 113, 88, 63), and the tab
    // indices 6 to 9 rise in that same direction. A null or repeated box pointer here would crash
    // or leave a field unset, so each row needs its own member.
    const struct {
        CheckBox** box;
        const char* name;
        int left, top, width, tabIndex;
        const char* caption;
    } boxes[] = {
        {&m_cbWordCount, "cbWordCount", 39, 138, 398, 6,
         "Show live word count next to line and column values"},
        {&m_cbMaster, "cbMaster", 39, 113, 414, 7,
         "Require master password when restoring application window"},
        {&m_cbClearAfterQuit, "cbClearAfterQuit", 39, 88, 279, 8,
         "Clear clipboard when application quits"},
        {&m_cbConfirm, "cbConfirm", 39, 63, 139, 9, "Confirm deletions"},
    };
    for (const auto& b : boxes) {
        *b.box = addNew<CheckBox>(QLatin1String(b.name), b.left, b.top, b.width, 20, m_TabPanel1);
        (*b.box)->setCaption(QLatin1String(b.caption));
        (*b.box)->setTabIndex(b.tabIndex);
        onTab(*b.box, General);
    }

    m_btnBrowse = addNew<PushButton>(QStringLiteral("btnBrowse"), 413, 165, 38, 20, m_TabPanel1);
    m_btnBrowse->setCaption(QStringLiteral(".."));
    // The style's least button width would push it off the tab; the caption
    // fits the design width.
    m_btnBrowse->setWidth(38);
    m_btnBrowse->setHelpTag(QStringLiteral("Choose a folder location"));
    m_btnBrowse->setTabIndex(0);
    onTab(m_btnBrowse, Database);

    m_StaticText3 = addNew<Label>(QStringLiteral("StaticText3"), 37, 143, 205, 19, m_TabPanel1);
    m_StaticText3->setText(QStringLiteral("Location of notes database:"));
    m_StaticText3->setTabIndex(1);
    onTab(m_StaticText3, Database);

    m_StaticText4 = addNew<Label>(QStringLiteral("StaticText4"), 37, 187, 269, 20, m_TabPanel1);
    m_StaticText4->setTextSize(10);
    m_StaticText4->setText(
        QStringLiteral("Note: The file is moved as soon as you select a folder."));
    m_StaticText4->setTabIndex(2);
    onTab(m_StaticText4, Database);

    // Read-only, so the text changes only through code. Other methods rely on that:
    // btnBrowse_Action takes it as the folder the database is in now, and btnSave_Action as the
    // Location to store.
    m_edLocation = addNew<TextField>(QStringLiteral("edLocation"), 37, 164, 364, 22, m_TabPanel1);
    m_edLocation->setReadOnly(true);
    m_edLocation->setPassword(false);
    m_edLocation->setTabIndex(3);
    onTab(m_edLocation, Database);

    m_btnRemove = addNew<PushButton>(QStringLiteral("btnRemove"), 230, 66, 80, 20, m_TabPanel1);
    m_btnRemove->setCaption(QStringLiteral("Remove"));
    m_btnRemove->setTabIndex(4);
    onTab(m_btnRemove, Database);

    m_StaticText7 = addNew<Label>(QStringLiteral("StaticText7"), 37, 94, 404, 29, m_TabPanel1);
    m_StaticText7->setTextSize(10);
    m_StaticText7->setMultiline(true);
    m_StaticText7->setText(
        QStringLiteral("If you forget your master password you will not be able to access the "
                       "database and, obviously, your notes contained in it."));
    m_StaticText7->setTabIndex(5);
    onTab(m_StaticText7, Database);

    m_StaticText8 = addNew<Label>(QStringLiteral("StaticText8"), 37, 66, 118, 20, m_TabPanel1);
    m_StaticText8->setText(QStringLiteral("Master password:"));
    m_StaticText8->setTabIndex(6);
    onTab(m_StaticText8, Database);

    // Ends at 162 + 56 = 218, which leaves 12 before "Remove" at 230.
    m_btnSet = addNew<PushButton>(QStringLiteral("btnSet"), 162, 66, 56, 20, m_TabPanel1);
    m_btnSet->setCaption(QStringLiteral("Set"));
    m_btnSet->setWidth(56); // as ".." above: "Remove" sits right of it
    m_btnSet->setTabIndex(7);
    onTab(m_btnSet, Database);

    m_btnBackup = addNew<PushButton>(QStringLiteral("btnBackup"), 37, 289, 80, 20, m_TabPanel1);
    m_btnBackup->setCaption(QStringLiteral("Backup"));
    m_btnBackup->setHelpTag(
        QStringLiteral("Save a copy of the database to another, safe, location"));
    m_btnBackup->setTabIndex(8);
    onTab(m_btnBackup, Database);

    m_StaticText9 = addNew<Label>(QStringLiteral("StaticText9"), 131, 286, 310, 30, m_TabPanel1);
    m_StaticText9->setTextSize(10);
    m_StaticText9->setMultiline(true);
    m_StaticText9->setText(
        QStringLiteral("Save a copy of the database to another location for safe keeping."));
    m_StaticText9->setTabIndex(9);
    onTab(m_StaticText9, Database);

    // Shared by the label, which puts a sentence in front of it, and by the Defrag button's help
    // tag further down, so that the two cannot drift apart.
    const QString fragmented = QStringLiteral(
        "Over time the database may become fragmented when records are updated and/or deleted. "
        "The database may become large, or its performance impeeded.");
    m_StaticText10 = addNew<Label>(QStringLiteral("StaticText10"), 131, 231, 310, 43, m_TabPanel1);
    m_StaticText10->setTextSize(10);
    m_StaticText10->setMultiline(true);
    m_StaticText10->setText(QStringLiteral("Defragment the database. ") + fragmented);
    m_StaticText10->setTabIndex(10);
    onTab(m_StaticText10, Database);

    // The desktop's font may need more lines than the design's; there is room
    // below each of these.
    for (Label* text : {m_StaticText7, m_StaticText9, m_StaticText10})
        text->fitCaption();

    m_btnVacuum = addNew<PushButton>(QStringLiteral("btnVacuum"), 37, 231, 80, 20, m_TabPanel1);
    m_btnVacuum->setCaption(QStringLiteral("Defrag"));
    m_btnVacuum->setHelpTag(fragmented);
    m_btnVacuum->setTabIndex(11);
    onTab(m_btnVacuum, Database);

    m_cbCursorInNote =
        addNew<CheckBox>(QStringLiteral("cbCursorInNote"), 39, 163, 398, 20, m_TabPanel1);
    m_cbCursorInNote->setCaption(
        QStringLiteral("When clicking on a note, place the cursor in note editor"));
    m_cbCursorInNote->setTabIndex(10);
    onTab(m_cbCursorInNote, General);

    // Set 20 further in than the box above it (59 against 39), because it depends on that one:
    // Event_Open and cbCursorInNote_Action enable it only while the other is ticked.
    m_cbCursorToEnd =
        addNew<CheckBox>(QStringLiteral("cbCursorToEnd"), 59, 185, 370, 20, m_TabPanel1);
    m_cbCursorToEnd->setCaption(QStringLiteral("Put the cursor at the end of the text"));
    m_cbCursorToEnd->setTabIndex(12);
    onTab(m_cbCursorToEnd, General);

    // Handlers, in the order of the design; each bevel button's Open before
    // its Action.
    m_btnSave->Action = [this] { btnSave_Action(m_btnSave); };
    m_btnCancel->Action = [this] { btnCancel_Action(m_btnCancel); };
    // The lambdas read the member when the event comes, not now, and call virtual handlers, so a
    // subclass that overrides a handler is reached without tying the events again.
    m_Canvas2->MouseDown = [this](int x, int y) { return Canvas2_MouseDown(m_Canvas2, x, y); };
    m_TabPanel1->Change = [this] { TabPanel1_Change(m_TabPanel1); };
    m_bbFontSize->Open = [this] { bbFontSize_Open(m_bbFontSize); };
    m_bbFontSize->Action = [this] { bbFontSize_Action(m_bbFontSize); };
    m_bbFontType->Open = [this] { bbFontType_Open(m_bbFontType); };
    m_bbFontType->Action = [this] { bbFontType_Action(m_bbFontType); };
    m_btnBrowse->Action = [this] { btnBrowse_Action(m_btnBrowse); };
    m_btnRemove->Action = [this] { btnRemove_Action(m_btnRemove); };
    m_btnSet->Action = [this] { btnSet_Action(m_btnSet); };
    m_btnBackup->Action = [this] { btnBackup_Action(m_btnBackup); };
    m_btnVacuum->Action = [this] { btnVacuum_Action(m_btnVacuum); };
    m_cbCursorInNote->Action = [this] { cbCursorInNote_Action(m_cbCursorInNote); };
}

// --- opening ------------------------------------------------------------------------

void PrefsWindow::bbFontSize_Open(BevelButton* control)
{
    // These rows are a convenience, not the limits of a valid size: Event_Open also accepts sizes
    // in between, such as 13.
    for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                             "28", "36", "48", "72"})
        control->AddRow(QLatin1String(size));
    // Starts from the size the main window's editor uses now. Event_Open writes the same caption
    // from the stored preference, and must come after this for the stored size to be the one
    // shown.
    control->setCaption(Str(MainWindow::instance()->edNote()->TextSize()));
}

void PrefsWindow::bbFontType_Open(BevelButton* control)
{
    const int count = FontCount();
    for (int i = 0; i < count; ++i)
        control->AddRow(Font(i));
    // This caption stays only when no font is stored; Event_Open replaces it otherwise.
    control->setCaption(MainWindow::instance()->edNote()->TextFont());
}

void PrefsWindow::Event_Open()
{
    // Brings back the tab that TabPanel1_Change last recorded. If setting it raises Change, the
    // handler only stores the same number again.
    m_TabPanel1->setValue(Globals::ActivePanel);
    m_btnRemove->setEnabled(hasMasterPassword());

    m_cbConfirm->setValue(prefIsTrue(QStringLiteral("ConfirmDelete")));
    m_cbClearAfterQuit->setValue(prefIsTrue(QStringLiteral("ClearAfterQuit")));
    m_cbMaster->setValue(prefIsTrue(QStringLiteral("Master")));

    // The stored text is kept apart from the folder shown on the next line. btnSave_Action passes
    // it along with the new Location, to tell whether the preference has changed since the window
    // opened.
    m_locationAtOpen = SupPrefs::GetPref(QStringLiteral("Location"));
    m_edLocation->setText(App::instance()->LocationFolder());

    const QString fontType = SupPrefs::GetPref(QStringLiteral("FontType"));
    // With nothing stored, the editor's own font from bbFontType_Open stays on the button.
    if (!fontType.isEmpty())
        m_bbFontType->setCaption(fontType);

    // Sizes the menu does not offer are shown as they are up to 78; beyond
    // the bounds the editor's usual size.
    int size = ToInteger(Val(SupPrefs::GetPref(QStringLiteral("FontSize"))));
    // A stored 5 or 90 becomes 12, while 13 is kept although the menu has no such row.
    if (size < 8 || size > 78)
        size = 12;
    m_bbFontSize->setCaption(QString::number(size));

    // With nothing stored, the editor's colours are shown as black text on white.
    QString colour = SupPrefs::GetPref(QStringLiteral("FontColour"));
    m_ColorWellf->setColorFromHexString(colour.isEmpty() ? QStringLiteral("#000000") : colour);
    colour = SupPrefs::GetPref(QStringLiteral("BackColour"));
    m_ColorWellb->setColorFromHexString(colour.isEmpty() ? QStringLiteral("#FFFFFF") : colour);

    m_cbWordCount->setValue(prefIsTrue(QStringLiteral("WordCount")));
    m_cbCursorInNote->setValue(prefIsTrue(QStringLiteral("CursorInNote")));
    m_cbCursorToEnd->setValue(prefIsTrue(QStringLiteral("CursorToEnd")));
    // Setting the value raises Action only when it changes; the rule holds
    // for the loaded value either way.
    m_cbCursorToEnd->setEnabled(m_cbCursorInNote->Value());
}

// --- the menus ----------------------------------------------------------------------

void PrefsWindow::bbFontSize_Action(BevelButton* control)
{
    // The caption is the only place the choice is kept; the editor itself does not change until
    // OK.
    control->setCaption(control->List(control->MenuValue()));
}

void PrefsWindow::bbFontType_Action(BevelButton* control)
{
    control->setCaption(control->List(control->MenuValue()));
}

void PrefsWindow::cbCursorInNote_Action(CheckBox* control)
{
    // Only the enabled state follows. The tick in the dependent box is kept, and btnSave_Action
    // stores it even while the box is disabled.
    m_cbCursorToEnd->setEnabled(control->Value());
}

void PrefsWindow::TabPanel1_Change(TabPanel* control)
{
    // Recorded at each change rather than on OK, so the next window opens on this tab even after
    // Cancel.
    Globals::ActivePanel = control->Value();
}

// --- OK, Cancel, Escape, help ----------------------------------------------------------------

void PrefsWindow::btnSave_Action(PushButton* control)
{
    Q_UNUSED(control);
    // The settings are stored in one write, all of them or none, and only
    // then applied. When they cannot be stored (a full disk, a folder that
    // refuses the file) none is stored or applied: the window stays open
    // with what the user set, for OK once more (after making room, say) or
    // Cancel, which then leaves every setting as it was.
    const FolderItem location(m_edLocation->Text());
    // The folder may have been removed or unmounted while the window was open. The field then
    // falls back to the folder the program itself reports, so that a path that is not a folder is
    // not stored.
    if (location.isNull() || !location.Exists() || !location.Directory())
        m_edLocation->setText(App::instance()->LocationFolder());
    const QString wordCount = boolText(m_cbWordCount->Value());
    // Has to be worked out before PutPrefs, after which the stored value would equal the new one.
    // It compares texts: with nothing stored, an unticked box gives "False" against an empty text
    // and counts as a change, which costs one extra UpdatePos.
    const bool wordCountChanged = SupPrefs::GetPref(QStringLiteral("WordCount")) != wordCount;
    // Covers the plain pairs of key and value. Location is written out in full below because it
    // alone carries a third value, the text it had when the window opened.
    const auto pref = [](const char* key, const QString& value) {
        return SupPrefs::Pref{QLatin1String(key), value};
    };
    const bool stored = SupPrefs::PutPrefs({
        pref("ConfirmDelete", boolText(m_cbConfirm->Value())),
        pref("ClearAfterQuit", boolText(m_cbClearAfterQuit->Value())),
        pref("Master", boolText(m_cbMaster->Value())),
        // The database's folder changes only by a move, which stores it
        // then. Another copy of the program sharing the file may have moved
        // the database since this window opened: its Location stays, or the
        // next start would look for the notes where they no longer are.
        {QStringLiteral("Location"), m_edLocation->Text(), m_locationAtOpen},
        pref("FontType", m_bbFontType->Caption()),
        pref("FontSize", m_bbFontSize->Caption()),
        pref("FontColour", m_ColorWellf->getColorAsHexString()),
        pref("BackColour", m_ColorWellb->getColorAsHexString()),
        pref("WordCount", wordCount),
        pref("CursorInNote", boolText(m_cbCursorInNote->Value())),
        pref("CursorToEnd", boolText(m_cbCursorToEnd->Value())),
    });
    // Returning here skips both the assignments to Globals and Close, so the running program and
    // the stored preferences stay in step.
    if (!stored) {
        Globals::ErrorMsg(QStringLiteral("Unable to save the preferences."));
        return;
    }

    // Applied in this order: the editor's font and colours, the word count,
    // the switches.
    MainWindow::instance()->SetFontAndColour();
    // Set before UpdatePos is called, so that anything reading the switch during that call finds
    // the new value.
    Globals::WordCount = m_cbWordCount->Value();
    if (wordCountChanged)
        MainWindow::instance()->UpdatePos();
    Globals::CursorInNote = m_cbCursorInNote->Value();
    Globals::CursorToEnd = m_cbCursorToEnd->Value();
    Close();
}

// Nothing needs putting back: the pending choices live only in the controls and go with the
// window.
void PrefsWindow::btnCancel_Action(PushButton* control)
{
    Q_UNUSED(control);
    Close();
}

bool PrefsWindow::Event_KeyDown(const QString& key)
{
    // 27 is the Escape character. Pushing the button, rather than calling Close, keeps a single
    // path for leaving without saving, so a change to btnCancel_Action holds for the key as well.
    if (KeyIs(key, 27))
        m_btnCancel->Push();
    return false;
}

bool PrefsWindow::Canvas2_MouseDown(Canvas* control, int x, int y)
{
    Q_UNUSED(control);
    Q_UNUSED(x);
    Q_UNUSED(y);
    Globals::DoHelp();
    return false;
}

// --- the master password ---------------------------------------------------------------

void PrefsWindow::btnSet_Action(PushButton* control)
{
    Q_UNUSED(control);
    // Returns only when the password window is done, so the lines after it see the outcome.
    // Whether it changed anything is not asked: the Remove button's state is worked out afresh
    // from the database's key, which is right after a cancel too.
    ChangeMasterWindow::instance()->ShowModal();
    MainWindow::instance()->ToolbarStatus();
    // This window may have been closed meanwhile (through the accessibility
    // interface, which a modal window does not block).
    if (!isClosed())
        m_btnRemove->setEnabled(hasMasterPassword());
}

void PrefsWindow::btnRemove_Action(PushButton* control)
{
    Q_UNUSED(control);
    // As with Set, the key is read again afterwards: the button goes grey once the password is
    // gone and stays enabled if the user backed out.
    RemoveMasterWindow::instance()->ShowModal();
    if (!isClosed())
        m_btnRemove->setEnabled(hasMasterPassword());
}
