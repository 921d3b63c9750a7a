/*
 * Checks the main window through its public interface: first-run and later preferences, layout and
 * resizing, fonts and colours, menu and toolbar dispatch, placement on one or two screens, and
 * what closing, minimising and quitting store. The fixture makes an application object and sets
 * its menu bar; most tests then store preferences, open the window, act on it and compare its
 * state with the preference file. That file is the state shared between test and window, so what a
 * test stores first decides whether opening is a first run or a later start. Tests of dispatch
 * open a recording subclass instead, whose handlers only note that they were reached.
 */
#include "mainwindow/MainWindow.h"

#include "controls/SmartColorWell.h"
#include "controls/Splitview.h"
#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/Screen.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/controls/ToolButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FileLock.h"
#include "framework/menus/MenuBar.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/Toolbar1.h"
#include "support/FileSizeLimit.h"
#include "support/NotesProgram.h"
#include "support/WaylandMinimise.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

#include "support/QtPrinters.h"

namespace {

// The preference file as its lines, in file order, so that a test can compare content and order in
// one check. Empty parts are skipped, so the line break at the end of the file adds no empty
// entry. A file that cannot be opened gives an empty list, the same as an empty file.
QStringList prefLines()
{
    QFile file(SupPrefs::PrefFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Records what reaches the handlers that the later parts fill in.
class RecordingMainWindow : public MainWindow {
public:
    // Names in the order the handlers ran. Menu commands add the fixed text given in their
    // override and toolbar buttons add the item's own name, so "miPrint" and "btnPrint" tell the
    // two routes apart. It grows until a test clears it.
    QStringList calls;

    bool _miAbout_Action() override { return record("miAbout"); }
    bool _FileQuit_Action() override { return record("FileQuit"); }
    bool _miCreateCat_Action() override { return record("miCreateCat"); }
    bool _miRenameCat_Action() override { return record("miRenameCat"); }
    bool _miDeleteCat_Action() override { return record("miDeleteCat"); }
    bool _miCreateNote_Action() override { return record("miCreateNote"); }
    bool _miSaveNote_Action() override { return record("miSaveNote"); }
    bool _miMoveNote_Action() override { return record("miMoveNote"); }
    bool _miPrint_Action() override { return record("miPrint"); }
    bool _miFindNote_Action() override { return record("miFindNote"); }
    bool _NotesWordcount_Action() override { return record("NotesWordcount"); }
    // One handler serves the whole toolbar, so the item's name is what shows which button was
    // pushed.
    void Toolbar11_Action(Toolbar1*, ToolItem* item) override { calls << item->Name(); }
    // Every command stays enabled, so that only the dispatch is seen here;
    // the enabling has tests of its own.
    void HandleMenuStatus() override {}
    void ToolbarStatus() override {}

private:
    // Shared by the menu overrides, so that each command leaves exactly one entry and reports the
    // same result.
    bool record(const QString& name)
    {
        calls << name;
        return true;
    }
};

// The application object; its Open makes the database (a new, empty file in
// the test's own home) and shows the main window as the start-up does.
class TestApp : public App {
public:
    void openDatabase() { Event_Open(); }
};

// SetUp stops short of opening the window, because opening reads the preferences: a test has to
// store its own before it calls open(). Whatever a test opens must end up in the window field,
// since the other helpers and TearDown work through it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<TestApp>();
        // Set before a test can create its window, so the menu bar is in place by the time the
        // menu items are looked up.
        app->setMenuBar(MenuBar1::instance());
    }
    void TearDown() override
    {
        // The window lives for the whole run; the process ends with the test.
        if (window)
            window->Hide();
    }
    // Opens the program's own shared window. MainWindow::instance() gives the same object again on
    // later calls, so a test may call this after the start-up has already made the window.
    MainWindow* open()
    {
        window = MainWindow::instance();
        return window;
    }
    // Makes a separate RecordingMainWindow rather than using the shared instance, which would be a
    // plain MainWindow with the real handlers. The return type keeps the calls list within reach,
    // while the window field sees the same object through its base class.
    RecordingMainWindow* openRecording()
    {
        auto* recording = Window::Create<RecordingMainWindow>();
        window = recording;
        return recording;
    }
    // Shows the window and waits until the platform has exposed it, which focus, key and layout
    // checks need. The assertion ends only this helper when it fails; the calling test carries on
    // with its next line.
    void showAndSettle()
    {
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    }
    // The rectangle that SetWindowPos places and SavePositions stores. Its top is that of the
    // content area, with the menu bar and toolbar above it, so it is not the outer frame of the
    // widget.
    QRect geometry() const
    {
        return {window->Left(), window->Top(), window->Width(), window->Height()};
    }

    // A new one for each test, as the test framework builds a fresh fixture every time. It is
    // destroyed after TearDown has hidden the window.
    std::unique_ptr<TestApp> app;
    // Not owned here. It stays null in a test that opens nothing in this process, which is why
    // TearDown checks it first.
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(MainWindowTest, NewWindowStartsWithTheDesignValues)
{
    open();
    EXPECT_EQ(window->returnC(), 0) << "not -1: the find dialog sets that";
    EXPECT_EQ(window->returnP(), 0);
    EXPECT_EQ(window->SaveThisRecord(), -1) << "not 0";
    EXPECT_EQ(window->SaveToCat(), -1);
    EXPECT_FALSE(window->Modified());
    EXPECT_FALSE(window->BackForward());
    // These are not the size the window starts with, which is 692 by 380. SetWindowPos falls back
    // on 770 by 495 when the stored width or height cannot be used.
    EXPECT_EQ(window->defWidth(), 770);
    EXPECT_EQ(window->defHeight(), 495);
    EXPECT_FALSE(window->edNote()->Enabled()) << "disabled until a note is shown";
    EXPECT_EQ(window->edNote()->MaxUndos(), 100);
    EXPECT_EQ(window->Width(), 692);
    EXPECT_EQ(window->Height(), 380);
    EXPECT_EQ(window->CatList()->Heading(0), "Category");
    EXPECT_EQ(window->NoteList()->Heading(0), "Notes");
    EXPECT_EQ(window->miAbout()->Text(), "About Brindlewick Notes");
    EXPECT_EQ(window->widget()->windowTitle(), "Brindlewick Notes");
}

TEST_F(MainWindowTest, FirstRunWritesTheThirteenPreferencesInOrder)
{
    // The file name is empty as long as there is no preference file, and that is what makes the
    // coming open() a first run.
    ASSERT_TRUE(SupPrefs::PrefFileName().isEmpty());
    open();
    const QStringList expected = {
        "CatHeight=126.66666666666667",
        "Location=" + app->LocationFolder(),
        "PrintWhat=0",
        "ConfirmDelete=True",
        "ClearAfterQuit=False",
        "Master=True",
        "FontType=System",
        "FontSize=0",
        "FontColour=#000000",
        "BackColour=#FFFFFF",
        "WordCount=True",
        "CursorInNote=True",
        "CursorToEnd=True",
    };
    // Opening goes on to read CIdx and NIdx but writes nothing else.
    EXPECT_EQ(prefLines(), expected);
    // The switches were just written as defaults; these checks show that the same opening also
    // loads them into the globals.
    EXPECT_TRUE(Globals::WordCount);
    EXPECT_TRUE(Globals::CursorInNote);
    EXPECT_TRUE(Globals::CursorToEnd);
    // The stored height is 126.666..., and the fraction is dropped: rounding would have given 127.
    EXPECT_EQ(window->CatList()->Height(), 126);
}

// Another copy of the program that holds the preferences and does not let
// go keeps the first run waiting once, not once for each default, before
// the user is told.
TEST_F(MainWindowTest, FirstRunWaitsOnceForACopyThatHoldsThePreferences)
{
    // Where the file will be: made once to learn its name, then gone again.
    SupPrefs::PutPref("prefX", "5");
    // The name has to be taken while the file exists, since PrefFileName() gives an empty text
    // without one. The test then removes the file, so open() finds a first run although the path
    // is known.
    const QString path = SupPrefs::PrefFileName();
    ASSERT_TRUE(QFile::remove(path));
    int waits = 0;
    FileLock::setWaitHookForTesting([&waits] { ++waits; });
    // Queued before open(), because the message box comes up while open() is still running and
    // must be answered there. A count of 0 pending actions afterwards shows that the box really
    // appeared.
    ModalTestHook::expect(
        bwtest::NotesProgramTest::message("Unable to save the preferences.", "NotifyBoxWindow"));
    {
        // A lock of its own in this process stands for the other copy's, as
        // the locks belong to open files, not processes.
        const FileLock held(path + ".lock");
        open();
    }
    // The hook holds a reference to the local counter, so it is taken out before that counter goes
    // out of scope.
    FileLock::setWaitHookForTesting({});
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "the message came";
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(QFile::exists(path)) << "nothing stored";
}

// First-run defaults that cannot all be stored are not lost without a word,
// and the user is told once, not once for each of them. They are stored in
// one write, whole or not at all: the next start is a first run again.
struct FirstRunCap {
    // Also becomes the end of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    qint64 bytes; // what the file may grow to
};

// The test framework finds this by the argument's type and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const FirstRunCap& cap, std::ostream* os)
{
    *os << cap.name;
}

// Adds a parameter to the main fixture, so that SetUp, open() and TearDown work the same in the
// tests that run once for each size limit.
class FirstRunFailingTest : public MainWindowTest,
                            public ::testing::WithParamInterface<FirstRunCap> {};

TEST_P(FirstRunFailingTest, SaysOnceThatThePreferencesCouldNotBeSaved)
{
    ASSERT_TRUE(SupPrefs::PrefFileName().isEmpty());
    // One expected message is queued, however many defaults fail to be stored.
    ModalTestHook::expect(
        bwtest::NotesProgramTest::message("Unable to save the preferences.", "NotifyBoxWindow"));
    {
        // The limit lasts for this block only. It is lifted before the checks, so it affects
        // nothing but the writes made while the window opens.
        bwtest::FileSizeLimit limit(GetParam().bytes);
        open();
    }
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "the message came";
    EXPECT_TRUE(SupPrefs::PrefFileName().isEmpty()) << "nothing stored";
}

// The two limits stop the write at different points. The first default,
// "CatHeight=126.66666666666667", has 28 characters, so 8 bytes cannot hold even that line. The
// thirteen defaults come to more than 200 characters before the folder's path is added, so with
// 100 bytes several lines would fit and the write fails in the middle. In both cases no file may
// remain.
INSTANTIATE_TEST_SUITE_P(Caps, FirstRunFailingTest,
                         ::testing::Values(FirstRunCap{"NothingCanBeWritten", 8},
                                           FirstRunCap{"TheFileStopsGrowingPartWay", 100}),
                         [](const ::testing::TestParamInfo<FirstRunCap>& info) {
                             // Gives the tests readable names in place of the index the framework
                             // would use.
                             return std::string(info.param.name);
                         });

// The first PutPref creates the file, so this opening is not a first run. CursorToEnd is left out
// on purpose: the first run would store True for it, but a later start neither adds the missing
// setting nor assumes that default.
TEST_F(MainWindowTest, LaterStartWritesNoPreference)
{
    SupPrefs::PutPref("FontType", "Courier");
    SupPrefs::PutPref("WordCount", "False");
    SupPrefs::PutPref("CursorInNote", "True");
    SupPrefs::PutPref("CatHeight", "99.9");
    const QStringList before = prefLines();
    open();
    EXPECT_EQ(prefLines(), before);
    EXPECT_FALSE(Globals::WordCount);
    EXPECT_TRUE(Globals::CursorInNote);
    EXPECT_FALSE(Globals::CursorToEnd) << "a missing switch is off";
    // From the stored 99.9: the fraction is dropped here too.
    EXPECT_EQ(window->CatList()->Height(), 99);
}

// The category list stands above the note list. The checks after that follow from it: the first
// list starts at the split view's top, the second ends exactly at its bottom, and both answer the
// split view's questions about collapsing and smallest size alike.
TEST_F(MainWindowTest, ListsAreStackedInTheSplitView)
{
    open();
    showAndSettle();
    // Lets events still waiting after the window is exposed run before positions are read.
    QApplication::processEvents();
    Splitview* split = window->Splitview1();
    EXPECT_FALSE(split->Vertical()) << "stacked, not side by side";
    ASSERT_EQ(split->Subviews().size(), 2u);
    EXPECT_EQ(split->Subviews()[0], window->CatList());
    EXPECT_EQ(split->Subviews()[1], window->NoteList());
    const Listbox* cats = window->CatList();
    const Listbox* notes = window->NoteList();
    EXPECT_EQ(cats->Top(), split->Top());
    // The same as saying that the note list starts at or below the category list's bottom edge.
    // They may not overlap, but the room between them is left open.
    EXPECT_GT(notes->Top(), cats->Top() + cats->Height() - 1);
    EXPECT_EQ(notes->Top() + notes->Height(), split->Top() + split->Height());
    EXPECT_EQ(cats->Width(), 244);
    for (Control* list :
         {static_cast<Control*>(window->CatList()), static_cast<Control*>(window->NoteList())}) {
        EXPECT_TRUE(window->Splitview1_CanCollapseSubview(split, list));
        // Starts at 0 so that the 50 can only have come from the handler, which answers through
        // this reference.
        int size = 0;
        EXPECT_TRUE(window->Splitview1_MinSizeOfSubview(split, list, size));
        EXPECT_EQ(size, 50);
    }
    EXPECT_FALSE(window->ColorWell()->Visible());
}

TEST_F(MainWindowTest, ResizingMovesAndGrowsEachControlAsItsLocksSay)
{
    open();
    auto bounds = [](const Control* c) {
        return QRect(c->Left(), c->Top(), c->Width(), c->Height());
    };
    std::map<const Control*, QRect> before;
    const std::vector<const Control*> controls = {
        window->edNote(),   window->edDescription(), window->stDate(),
        window->stPos(),    window->edSecureCode(),  window->cbReveal(),
        window->stSecure(), window->Splitview1(),    window->ColorWell()};
    for (const Control* c : controls)
        before[c] = bounds(c);
    // Two different amounts, so that a control following the wrong axis ends up at a wrong place
    // instead of passing by chance.
    const int dx = 40, dy = 25;
    window->setWidth(692 + dx);
    window->setHeight(380 + dy);
    // adjusted() moves the left, top, right and bottom edges, in that order. With (0, 0, dx, dy) a
    // control keeps its corner and grows both ways. With (0, dy, dx, dy) top and bottom move
    // together, so it goes down 25, keeps its height and becomes 40 wider. translated() moves
    // without resizing. The split view only grows in height, from 353 to 378, and the colour well
    // does not change.
    const std::map<const Control*, QRect> expected = {
        {window->edNote(), before[window->edNote()].adjusted(0, 0, dx, dy)},
        {window->edDescription(), before[window->edDescription()].adjusted(0, 0, dx, 0)},
        {window->stDate(), before[window->stDate()].adjusted(0, dy, dx, dy)},
        {window->stPos(), before[window->stPos()].adjusted(0, dy, dx, dy)},
        {window->edSecureCode(), before[window->edSecureCode()].adjusted(0, dy, dx, dy)},
        {window->cbReveal(), before[window->cbReveal()].translated(dx, dy)},
        {window->stSecure(), before[window->stSecure()].translated(0, dy)},
        {window->Splitview1(), QRect(8, 0, 244, 353 + dy)},
        {window->ColorWell(), QRect(405, 6, 27, 22)},
    };
    for (const Control* c : controls)
        EXPECT_EQ(bounds(c), expected.at(c)) << c->Name().toStdString();

    // Far below the smallest size, to find where the window stops shrinking. The smallest width is
    // 690, two less than the window starts with; the smallest height equals the starting 380.
    window->setWidth(100);
    window->setHeight(100);
    EXPECT_EQ(window->Width(), 690);
    EXPECT_EQ(window->Height(), 380);
}

TEST_F(MainWindowTest, SetFontAndColourAppliesThePreferencesAndRefusesNonColours)
{
    open();
    struct Case {
        const char* name;
        QString back, text, font, size;
        QColor expectedBack, expectedText;
        double expectedSize;
    };
    // A colour counts only as a hash and six hexadecimal digits, in either case of letters, as
    // "#A0b0C0" shows. Anything else gives a white background and black text. Several refused
    // values name the opposite colour, such as "black" for the background and "white" for the
    // text, so accepting them would fail the check. A size is read as a number with its fraction,
    // and an empty text gives 0.
    const std::vector<Case> cases = {
        {"stored colours", "#102030", "#A0b0C0", "Courier", "18", QColor(0x10, 0x20, 0x30),
         QColor(0xA0, 0xB0, 0xC0), 18},
        {"the first run's values", "#FFFFFF", "#000000", "System", "0", Qt::white, Qt::black, 0},
        {"empty texts", "", "", "", "", Qt::white, Qt::black, 0},
        {"too short", "#12", "#12", "System", "0", Qt::white, Qt::black, 0},
        {"no hash", "000000", "FFFFFF", "System", "0", Qt::white, Qt::black, 0},
        {"a colour name", "black", "white", "System", "0", Qt::white, Qt::black, 0},
        {"too long", "#0000001", "#FFFFFF1", "System", "0", Qt::white, Qt::black, 0},
        {"not hexadecimal", "#GG0000", "#00000Z", "System", "12.5", Qt::white, Qt::black, 12.5},
    };
    for (const Case& c : cases) {
        // Puts the row's name into failure messages, as the rows share the same checks.
        SCOPED_TRACE(c.name);
        SupPrefs::PutPref("BackColour", c.back);
        SupPrefs::PutPref("FontColour", c.text);
        SupPrefs::PutPref("FontType", c.font);
        SupPrefs::PutPref("FontSize", c.size);
        window->SetFontAndColour();
        EXPECT_EQ(window->edNote()->BackColor(), c.expectedBack);
        EXPECT_EQ(window->edDescription()->BackColor(), c.expectedBack);
        EXPECT_EQ(window->edNote()->TextColor(), c.expectedText);
        EXPECT_EQ(window->edNote()->TextSize(), c.expectedSize);
        // The font's name is kept as it was stored, even when it is empty; how it is turned into a
        // real font is checked after the loop.
        EXPECT_EQ(window->edNote()->TextFont(), c.font);
    }
    // Relies on the last row having stored "System": that name shows the application's own font on
    // the widget.
    EXPECT_EQ(window->edNote()->widget()->font().family(), QApplication::font().family());
}

TEST_F(MainWindowTest, MenuItemsAreFoundByNameAndTheirShortcutsReachTheirHandlers)
{
    RecordingMainWindow* w = openRecording();
    showAndSettle();
    // Ctrl+W and Ctrl+M belong to menu items here. The same two keys hide the window once those
    // items are disabled, which CommandWAndMReachingTheWindowHideIt covers.
    const std::vector<std::pair<Qt::Key, QString>> shortcuts = {
        {Qt::Key_O, "miCreateCat"},  {Qt::Key_R, "miRenameCat"}, {Qt::Key_D, "miDeleteCat"},
        {Qt::Key_N, "miCreateNote"}, {Qt::Key_S, "miSaveNote"},  {Qt::Key_M, "miMoveNote"},
        {Qt::Key_P, "miPrint"},      {Qt::Key_F, "miFindNote"},  {Qt::Key_W, "NotesWordcount"},
        {Qt::Key_Q, "FileQuit"},
    };
    // The focus is put in a text field, so the test also shows that typing in a field does not
    // keep a shortcut from reaching its command.
    w->edSecureCode()->SetFocus();
    for (const auto& [key, handler] : shortcuts) {
        w->calls.clear();
        QTest::keyClick(w->edSecureCode()->widget(), key, Qt::ControlModifier);
        // The list was cleared before the key, so this asks for exactly one call: a shortcut that
        // fired twice or reached a second handler would fail.
        EXPECT_EQ(w->calls, QStringList{handler});
    }
    // Quit lives at the end of the File menu on this platform.
    MenuItem* file = w->FileMenu();
    // Guards the index Count() - 2 on the next line.
    ASSERT_GE(file->Count(), 2);
    EXPECT_TRUE(file->Item(file->Count() - 2)->isSeparator());
    EXPECT_EQ(file->Item(file->Count() - 1)->Name(), "FileQuit");
    EXPECT_EQ(file->Item(file->Count() - 1)->Text(), "Quit");

    // Every accessor finds its own item.
    const std::vector<std::pair<MenuItem* (MainWindow::*)(), QString>> accessors = {
        {&MainWindow::miHelp, "miHelp"},
        {&MainWindow::miWebsite, "miWebsite"},
        {&MainWindow::miUsersGuide, "miUsersGuide"},
        {&MainWindow::EditMenu, "EditMenu"},
        {&MainWindow::EditSelectAll, "EditSelectAll"},
        {&MainWindow::UntitledMenu0, "UntitledMenu0"},
        {&MainWindow::EditClear, "EditClear"},
        {&MainWindow::EditPaste, "EditPaste"},
        {&MainWindow::EditCopy, "EditCopy"},
        {&MainWindow::EditCut, "EditCut"},
        {&MainWindow::UntitledSeparator, "UntitledSeparator"},
        {&MainWindow::EditUndo, "EditUndo"},
        {&MainWindow::miNotes, "miNotes"},
        {&MainWindow::NotesWordcount, "NotesWordcount"},
        {&MainWindow::miFindNote, "miFindNote"},
        {&MainWindow::UntitledSeparator1, "UntitledSeparator1"},
        {&MainWindow::miPrint, "miPrint"},
        {&MainWindow::miExportNote, "miExportNote"},
        {&MainWindow::miMoveNote, "miMoveNote"},
        {&MainWindow::miDuplicateNote, "miDuplicateNote"},
        {&MainWindow::miDeleteNote, "miDeleteNote"},
        {&MainWindow::miSaveNote, "miSaveNote"},
        {&MainWindow::miCreateNote, "miCreateNote"},
        {&MainWindow::CategoryMenu, "CategoryMenu"},
        {&MainWindow::miDeleteCat, "miDeleteCat"},
        {&MainWindow::miRenameCat, "miRenameCat"},
        {&MainWindow::miCreateCat, "miCreateCat"},
        {&MainWindow::FileMenu, "FileMenu"},
        {&MainWindow::miRemoveMaster, "miRemoveMaster"},
        {&MainWindow::miSetMaster, "miSetMaster"},
    };
    for (const auto& [accessor, name] : accessors) {
        MenuItem* item = (w->*accessor)();
        // Stops the test before the name of an item that was not found is read.
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_EQ(item->Name(), name);
    }
    EXPECT_EQ(w->miAbout()->Name(), "miAbout");
    EXPECT_EQ(w->miPrefs()->Name(), "miPrefs");
}

// Fifteen items are pushed but fourteen names are expected: ToolItem1 is a separator, and pushing
// it must dispatch nothing. The expected list also fixes the order, so each button has to report
// its own name.
TEST_F(MainWindowTest, ToolbarButtonsAreDispatchedByName)
{
    RecordingMainWindow* w = openRecording();
    showAndSettle();
    Toolbar1* bar = w->Toolbar11();
    const std::vector<ToolButton*> buttons = {
        bar->btnBack(),  bar->btnForward(), bar->ToolItem1(), bar->btnCategory(), bar->btnDelCat(),
        bar->btnNote(),  bar->btnDelete(),  bar->btnSave(),   bar->btnCut(),      bar->btnCopy(),
        bar->btnPaste(), bar->btnMove(),    bar->btnFind(),   bar->btnPrint(),    bar->btnPrefs()};
    for (ToolButton* button : buttons)
        button->Push();
    EXPECT_EQ(w->calls, (QStringList{"btnBack", "btnForward", "btnCategory", "btnDelCat", "btnNote",
                                     "btnDelete", "btnSave", "btnCut", "btnCopy", "btnPaste",
                                     "btnMove", "btnFind", "btnPrint", "btnPrefs"}));
    EXPECT_EQ(bar->Count(), 15);
    EXPECT_TRUE(bar->ToolItem1()->isSeparator());
    EXPECT_EQ(bar->btnDelCat()->HelpTag(), "Delete category");
    EXPECT_EQ(bar->btnDelete()->HelpTag(), "Delete the selected note(s)");
}

// Placement goes in two steps. A Left or Top that is empty, -1 or outside the area is first
// centred using the size the window has at that moment, and the stored or fallback size is
// applied. If too little of the window is then inside, it is centred again on the new size. The
// expected values tell the steps apart: in an area 800 wide starting at 0, the first gives (800 -
// 692) / 2 = 54 and the second (800 - 700) / 2 = 50.
TEST_F(MainWindowTest, SetWindowPosClampsAndCentres)
{
    const Screen screen(0);
    const int aw = screen.AvailableWidth(), ah = screen.AvailableHeight();
    const int ax = screen.AvailableLeft(), ay = screen.AvailableTop();
    struct Case {
        const char* name;
        // Texts rather than numbers, because preferences are stored as text and the cases include
        // an empty value and one that is no number.
        QString x, y, w, h;
        QRect expected;
    };
    // Halves are taken as fractions and cut off once, at the end. Integer division of each part
    // could differ by a pixel when the area or the window has an odd size.
    const auto centreX = [&](int width) { return ax + int(aw / 2.0 - width / 2.0); };
    const auto centreY = [&](int height) { return ay + int(ah / 2.0 - height / 2.0); };
    // A Top well inside the area, for the cases about Left and the size.
    const int y = ay + 150;
    const QString sy = QString::number(y);
    // The limits sit one pixel apart. A Left of ax + aw + 1 is beyond the area and is centred in
    // the first step, on 692. A Left of exactly ax + aw passes that step and is caught by the
    // second, on 700. Empty and unreadable text differ as well: an empty Left is centred, while
    // "abc" reads as 0 and is used as a position.
    const std::vector<Case> cases = {
        {"nothing stored: centred on the design size, then sized",
         "",
         "",
         "",
         "",
         {centreX(692), centreY(380), 770, 495}},
        {"stored geometry that fits stays", "10", sy, "700", "400", {10, y, 700, 400}},
        {"Left of -1 is centred", "-1", sy, "700", "400", {centreX(692), y, 700, 400}},
        {"Left beyond the area is centred",
         QString::number(ax + aw + 1),
         sy,
         "700",
         "400",
         {centreX(692), y, 700, 400}},
        {"Left at the area's right edge is out of reach: centred on the new width",
         QString::number(ax + aw),
         sy,
         "700",
         "400",
         {centreX(700), y, 700, 400}},
        {"39 pixels of the top edge inside are too few",
         QString::number(ax + aw - 39),
         sy,
         "700",
         "400",
         {centreX(700), y, 700, 400}},
        {"40 pixels of the top edge inside are too few as well: most of the window is outside",
         QString::number(ax + aw - 40),
         sy,
         "700",
         "400",
         {centreX(700), y, 700, 400}},
        {"width wider than the area falls back",
         "10",
         sy,
         QString::number(aw + 1),
         "400",
         {10, y, 770, 400}},
        {"negative sizes fall back", "10", sy, "-5", "-5", {10, y, 770, 495}},
        {"text that is no number reads 0", "abc", sy, "700", "400", {0, y, 700, 400}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first centring uses the window's current size, so without this a case would inherit
        // the size set by the one before and its expected Left would be off.
        window->setBounds(300, 200, 692, 380); // as the window starts
        SupPrefs::PutPref("prefX", c.x);
        SupPrefs::PutPref("prefY", c.y);
        SupPrefs::PutPref("prefW", c.w);
        SupPrefs::PutPref("prefH", c.h);
        window->SetWindowPos();
        EXPECT_EQ(geometry(), c.expected);
    }
}

TEST_F(MainWindowTest, SetWindowPosKeepsTheMenuBarAndToolbarInsideTheArea)
{
    open();
    const Screen screen(0);
    const int ay = screen.AvailableTop(), ah = screen.AvailableHeight();
    // Measured on the widgets: the content area's place inside the window.
    const int chrome = window->content()->mapTo(window->widget(), QPoint(0, 0)).y();
    ASSERT_GT(chrome, 0) << "the menu bar and the toolbar stand above the content area";
    // Based on the starting height of 380, not the stored 400. In an area 800 high starting at 0
    // this gives 400 - 190 = 210.
    const int centred = ay + int(ah / 2.0 - 380 / 2.0);
    struct Case {
        const char* name;
        QString y;
        int expectedTop;
    };
    // A stored Top that is inside the area but less than the chrome's height is raised to that
    // height, so the menus just fit. A Top one pixel above the area is not raised but centred,
    // like one beyond the bottom. Exactly at the bottom, the value passes the first step and the
    // window is then centred on the height of 400; the larger of that and the chrome's height is
    // expected, so that the menus stay inside.
    const std::vector<Case> cases = {
        {"0: the menus at the area's top", QString::number(ay), ay + chrome},
        {"12: the same", QString::number(ay + 12), ay + chrome},
        {"one short of the chrome: the same", QString::number(ay + chrome - 1), ay + chrome},
        {"the chrome's height stays", QString::number(ay + chrome), ay + chrome},
        {"a normal value stays", QString::number(ay + 200), ay + 200},
        {"the area's bottom: only the menus would show, centred on the new height",
         QString::number(ay + ah),
         qMax(ay + int(ah / 2.0 - 400 / 2.0), ay + chrome)},
        {"past the bottom is centred", QString::number(ay + ah + 1), centred},
        {"far past the bottom is centred", QString::number(ay + 10 * ah), centred},
        {"above the area is centred", QString::number(ay - 1), centred},
        {"nothing stored is centred", "", centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setBounds(300, 200, 692, 380); // as the window starts
        SupPrefs::PutPref("prefX", "10");
        SupPrefs::PutPref("prefY", c.y);
        SupPrefs::PutPref("prefW", "700");
        SupPrefs::PutPref("prefH", "400");
        window->SetWindowPos();
        EXPECT_EQ(window->Top(), c.expectedTop);
        // Asks the outer widget, as Top() speaks only of the content area, which starts below the
        // menus.
        EXPECT_GE(window->widget()->geometry().top(), ay) << "the menu bar is inside the area";
    }
}

TEST_F(MainWindowTest, SetWindowPosBringsAWindowMostlyOffEveryScreenBack)
{
    open();
    const Screen screen(0);
    const int aw = screen.AvailableWidth(), ah = screen.AvailableHeight();
    const int ax = screen.AvailableLeft(), ay = screen.AvailableTop();
    const int chrome = window->content()->mapTo(window->widget(), QPoint(0, 0)).y();
    // The offsets in the table are fixed numbers, so they only mean what their names say if the
    // area is large enough and the chrome low enough. These three checks stop the test where that
    // does not hold.
    ASSERT_LT(chrome, 100);
    ASSERT_GE(aw, 800);
    ASSERT_GE(ah, 600);
    // Centred on the size the window starts with (692 by 380), or, where
    // the saved size shows it mostly off, on that size (700 by 400).
    const int startX = ax + int(aw / 2.0 - 692 / 2.0);
    const int startY = qMax(ay + int(ah / 2.0 - 380 / 2.0), ay + chrome);
    const int newX = ax + int(aw / 2.0 - 700 / 2.0);
    const int newY = qMax(ay + int(ah / 2.0 - 400 / 2.0), ay + chrome);
    struct Case {
        const char* name;
        int x, y;
        QPoint expected;
    };
    // Each axis is corrected by itself: a window too far right keeps its Top, and one too far down
    // keeps its Left. The limit is half of the window's surface. With a width of 700 and the full
    // height inside, 350 visible pixels are just enough and 349 are not. Positions outside the
    // area altogether expect startX or startY, as the first step catches them; those inside but
    // mostly hidden expect newX or newY.
    const std::vector<Case> cases = {
        {"far right: 100 of 700 pixels inside", ax + aw - 100, ay + 150, {newX, ay + 150}},
        {"far below: 40 pixels and the menus inside", ax + 10, ay + ah - 40, {ax + 10, newY}},
        {"far right and below: a corner inside", ax + aw - 300, ay + ah - 100, {newX, newY}},
        {"negative, far left", ax - 5000, ay + 150, {startX, ay + 150}},
        {"on a second screen to the right that is gone", ax + aw + 200, ay + 150,
         {startX, ay + 150}},
        {"on a second screen below and to the right that is gone", ax + aw + 300, ay + ah + 200,
         {startX, startY}},
        {"on a second screen above that is gone", ax + 10, ay - 700, {ax + 10, startY}},
        {"partly off the right and the bottom, mostly on: kept", ax + aw - 500, ay + ah - 300,
         {ax + aw - 500, ay + ah - 300}},
        {"half of it inside: kept", ax + aw - 350, ay + 150, {ax + aw - 350, ay + 150}},
        {"a pixel less than half inside", ax + aw - 349, ay + 150, {newX, ay + 150}},
        {"where the program saved it", ax + 37, ay + chrome + 21, {ax + 37, ay + chrome + 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setBounds(300, 200, 692, 380); // as the window starts
        SupPrefs::PutPref("prefX", QString::number(c.x));
        SupPrefs::PutPref("prefY", QString::number(c.y));
        SupPrefs::PutPref("prefW", "700");
        SupPrefs::PutPref("prefH", "400");
        window->SetWindowPos();
        EXPECT_EQ(geometry(), QRect(c.expected, QSize(700, 400)));
        // Whatever was saved: at least half of the window, menus included,
        // and the menus themselves inside the area.
        const QRect whole(window->Left(), window->Top() - chrome, 700, 400 + chrome);
        const QRect inside = whole.intersected(QRect(ax, ay, aw, ah));
        // Doubling the visible part instead of halving the whole keeps this exact in integers,
        // also when the surface is an odd number.
        EXPECT_GE(2 * inside.width() * inside.height(), whole.width() * whole.height());
        EXPECT_GE(whole.top(), ay);
    }
}

// Run with two screens by the MainWindowOnTwoScreens test: the main one,
// 1024 by 768, and a larger one, 1280 by 1024, to its right.
TEST_F(MainWindowTest, SetWindowPosOnTwoScreens_KeepsAWindowOnEitherScreen)
{
    // Where two screens were promised through the environment, a missing one is a failure. In an
    // ordinary run with another number of screens the test is skipped instead.
    if (qEnvironmentVariableIntValue("BW_EXPECT_SCREENS") == 2)
        ASSERT_EQ(Screen::ScreenCount(), 2);
    else if (Screen::ScreenCount() != 2)
        GTEST_SKIP() << "needs the two screens of MainWindowOnTwoScreens";
    const Screen mainScreen(0);
    // The expected positions below use 1024 and 768 directly, so the main screen must have exactly
    // that area and start at the origin.
    ASSERT_EQ(QRect(mainScreen.AvailableLeft(), mainScreen.AvailableTop(),
                    mainScreen.AvailableWidth(), mainScreen.AvailableHeight()),
              QRect(0, 0, 1024, 768));
    open();
    const int chrome = window->content()->mapTo(window->widget(), QPoint(0, 0)).y();
    // 512 - 346 = 166, the centre of the main screen for the starting width. It is expected where
    // the stored position lies on neither screen.
    const int startX = int(1024 / 2.0 - 692 / 2.0);
    struct Case {
        const char* name;
        int x, y;
        QPoint expected;
        // Shared by the cases that do not name a size of their own.
        QSize size = {700, 400};
    };
    // A window is judged by the screen it is on. At 1200 by 900 it is larger than the main screen
    // but fits the right one, so the size is kept. The right screen covers 1024 to 2304 across: a
    // Left of 2200 is on it but mostly hidden, so the window is centred there, at 1024 + 640 - 350
    // = 1314. A Left of 2400 is on no screen and goes back to the main one.
    const std::vector<Case> cases = {
        {"on the main screen", 100, chrome + 50, {100, chrome + 50}},
        {"on the right screen", 1100, 200, {1100, 200}},
        {"on the right screen, lower than the main screen reaches", 1100, 560, {1100, 560}},
        {"across both screens", 700, 200, {700, 200}},
        {"on the right screen, larger than the main screen", 1030, 100, {1030, 100}, {1200, 900}},
        {"mostly below the right screen: centred on it", 1100, 1000,
         {1100, int(1024 / 2.0 - 400 / 2.0)}},
        {"mostly right of the right screen: centred on it", 2200, 200,
         {1024 + int(1280 / 2.0 - 700 / 2.0), 200}},
        {"right of the right screen, on a third that is gone", 2400, 200, {startX, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setBounds(300, 200, 692, 380); // as the window starts
        SupPrefs::PutPref("prefX", QString::number(c.x));
        SupPrefs::PutPref("prefY", QString::number(c.y));
        SupPrefs::PutPref("prefW", QString::number(c.size.width()));
        SupPrefs::PutPref("prefH", QString::number(c.size.height()));
        window->SetWindowPos();
        EXPECT_EQ(geometry(), QRect(c.expected, c.size));
    }
}

// SetWindowPos lowers a Top of 0 to make room for the menus. If saving and placing measured from
// different edges, that correction would be added at each start and the window would creep down.
// Three rounds of saving and placing must give the same rectangle.
TEST_F(MainWindowTest, WindowAtTheAreasTopComesBackWithoutDrift)
{
    open();
    SupPrefs::PutPref("prefY", "0");
    window->SetWindowPos();
    showAndSettle();
    const QRect placed = geometry();
    for (int start = 0; start < 3; ++start) {
        window->SavePositions();
        // Moves the window away, so that the next placement has to come from what was saved.
        window->setBounds(0, 0, 692, 380);
        window->SetWindowPos();
        EXPECT_EQ(geometry(), placed) << "start " << start;
    }
    // The corrected Top has replaced the stored 0.
    EXPECT_EQ(SupPrefs::GetPref("prefY"), QString::number(placed.top()));
}

TEST_F(MainWindowTest, FirstStartIsCentredOnTheDesignSizeThenSized)
{
    app->openDatabase(); // the log-in places and shows the main window
    window = MainWindow::instance();
    const Screen screen(0);
    // The rectangle expected further down is written in plain numbers, which hold only for this
    // area.
    ASSERT_EQ(QRect(screen.AvailableLeft(), screen.AvailableTop(), screen.AvailableWidth(),
                    screen.AvailableHeight()),
              QRect(0, 0, 800, 800))
        << "the offscreen platform's screen";
    // Centred on the design size (692 by 380) it is placed at (54, 210);
    // sized to 770 by 495 there it would run 24 pixels off the right, so it
    // is moved in that far when shown.
    EXPECT_EQ(geometry(), QRect(30, 210, 770, 495));
    EXPECT_TRUE(window->Visible());
}

TEST_F(MainWindowTest, SavedGeometryComesBackAfterARestart)
{
    open();
    window->SetWindowPos();
    // Neither the starting size nor the fallback size, and off the centred position, so that no
    // default could pass for the saved geometry.
    window->setBounds(window->Left() + 7, window->Top() + 3, 701, 411);
    showAndSettle();
    const QRect saved = geometry();
    window->SavePositions();
    window->setBounds(0, 0, 692, 380);
    window->SetWindowPos();
    EXPECT_EQ(geometry(), saved);
}

TEST_F(MainWindowTest, CloseBoxHidesAndSavesAndTheSameWindowStays)
{
    open();
    showAndSettle();
    window->setBounds(20, 30, 720, 400);
    // Goes through Qt's close event, as a click on the close box does. The window answers by
    // hiding: it does not count as closed, and instance() still gives the same object.
    window->widget()->close();
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->isClosed());
    EXPECT_TRUE(app->WasClosed());
    EXPECT_EQ(SupPrefs::GetPref("prefX"), "20");
    EXPECT_EQ(SupPrefs::GetPref("prefY"), "30");
    EXPECT_EQ(SupPrefs::GetPref("prefW"), "720");
    EXPECT_EQ(SupPrefs::GetPref("prefH"), "400");
    EXPECT_EQ(SupPrefs::GetPref("CIdx"), "-1") << "no category selected";
    EXPECT_EQ(SupPrefs::GetPref("NIdx"), "-1");
    EXPECT_EQ(MainWindow::instance(), window);
    EXPECT_EQ(app->cidx(), -1);
}

// Another copy of the program that holds the preferences and does not let
// go of them (stopped in a terminal) holds the close box up once, for the
// one write of the window's place, not once for each of its settings; that
// nothing was stored goes untold, as nobody asked for it.
TEST_F(MainWindowTest, CloseBoxWaitsOnceForACopyThatHoldsThePreferences)
{
    open();
    showAndSettle();
    window->setBounds(20, 30, 720, 400);
    // Makes sure that the file exists and gives prefX a value unlike the window's Left of 20, so a
    // write that slipped through would show.
    SupPrefs::PutPref("prefX", "5");
    const QStringList before = prefLines();
    int waits = 0;
    FileLock::setWaitHookForTesting([&waits] { ++waits; });
    // Forgets boxes shown earlier, so the list checked below holds only what came up while
    // closing.
    ModalTestHook::clearShownWindows();
    {
        // A lock of its own in this process stands for the other copy's, as
        // the locks belong to open files, not processes.
        const FileLock held(SupPrefs::PrefFileName() + ".lock");
        window->widget()->close();
    }
    FileLock::setWaitHookForTesting({});
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(ModalTestHook::shownWindows().empty());
    EXPECT_EQ(prefLines(), before);

    // The second half: with the lock gone, closing again stores the place the first attempt could
    // not.
    window->Show();
    window->widget()->close();
    EXPECT_EQ(SupPrefs::GetPref("prefX"), "20") << "stored once the file is free";
}

TEST_F(MainWindowTest, SavePositionsDuringALogInKeepsTheGeometry)
{
    open();
    SupPrefs::PutPref("prefX", "5");
    // During a log-in SavePositions leaves the window's place alone but still writes the two list
    // selections. The stored 5 therefore survives, while CIdx and NIdx appear with -1 for no
    // selection.
    app->setLoggingIn(true);
    window->SavePositions();
    EXPECT_EQ(SupPrefs::GetPref("prefX"), "5");
    EXPECT_EQ(SupPrefs::GetPref("CIdx"), "-1");
    EXPECT_EQ(SupPrefs::GetPref("NIdx"), "-1");
}

TEST_F(MainWindowTest, CommandWAndMReachingTheWindowHideIt)
{
    open();
    // While enabled, Word count and Move own these keys; the window's key
    // handler gets them when the items are off.
    for (MenuItem* item : {window->NotesWordcount(), window->miMoveNote()}) {
        item->setAutoEnable(false);
        item->setEnabled(false);
    }
    for (Qt::Key key : {Qt::Key_W, Qt::Key_M}) {
        showAndSettle();
        // Both traces of the first key are wiped before the second is tried, so Ctrl+M cannot pass
        // on what Ctrl+W left behind.
        app->setWasClosed(false);
        SupPrefs::PutPref("prefX", "");
        window->edSecureCode()->SetFocus();
        // Ctrl with another letter and the bare letter without Ctrl must both leave the window
        // open; only the two together hide it.
        QTest::keyClick(window->edSecureCode()->widget(), Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(window->edSecureCode()->widget(), key);
        EXPECT_TRUE(window->Visible()) << "other keys change nothing";
        QTest::keyClick(window->edSecureCode()->widget(), key, Qt::ControlModifier);
        EXPECT_FALSE(window->Visible());
        EXPECT_TRUE(app->WasClosed());
        // The window's place is stored on this way out as well, as with the close box.
        EXPECT_EQ(SupPrefs::GetPref("prefX"), QString::number(window->Left()));
    }
    EXPECT_FALSE(window->Event_KeyDown("w")) << "the key is never consumed";
}

TEST_F(MainWindowTest, MinimisingHidesOnlyWhenRelockingIsAskedFor)
{
    // The cases set the key on the application's database, so it has to be opened before they run.
    app->openDatabase();
    open();
    struct Case {
        const char* name;
        QString master;
        QString key;
        bool hides;
    };
    // Hiding takes both conditions: the Master preference on and a key that is not empty. The
    // second and third rows each drop one of them. In those the window is merely minimised, still
    // counts as visible, and stores nothing.
    const std::vector<Case> cases = {
        {"re-lock on, password set", "True", "secret", true},
        {"re-lock off", "False", "secret", false},
        {"no password", "True", "", false},
    };
    // Minimised by the program, and by the minimise box of Qt's own title
    // bar on Wayland, which never tells the widget.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Minimize", [this] { window->Minimize(); }},
        {"as on Wayland", [this] { bwtest::minimiseAsOnWayland(window->widget()); }},
    };
    // Two ways by three cases, six rounds on one window, so the flag and the stored place are
    // reset at the start of each.
    for (const auto& [way, minimise] : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way) + ", " + c.name);
            showAndSettle();
            app->setWasClosed(false);
            SupPrefs::PutPref("Master", c.master);
            SupPrefs::PutPref("prefX", "");
            app->DB()->setEncryptionKey(c.key);
            minimise();
            // Gives the window the chance to react to the minimising before its state is checked.
            QApplication::processEvents();
            EXPECT_EQ(window->Visible(), !c.hides);
            EXPECT_EQ(app->WasClosed(), c.hides);
            // Saving goes along with hiding: prefX is filled exactly when the window was hidden.
            EXPECT_EQ(SupPrefs::GetPref("prefX").isEmpty(), !c.hides);
            EXPECT_FALSE(window->isClosed());
            // Shown again (the re-open event does this), it is no longer
            // minimised.
            window->Show();
            QApplication::processEvents();
            EXPECT_FALSE(window->IsMinimized());
        }
    }
}

TEST_F(MainWindowTest, QuitSavesThePositionsAndMarksTheWindowClosed)
{
    // The block runs in a child process, because quitting ends the process. What it does to the
    // window does not reach this one, so the results come back as text on the error stream and are
    // matched by the pattern at the end. The pattern skips other preference lines but wants the
    // four positions next to each other, in the order X, Y, W, H.
    EXPECT_EXIT(
        {
            open();
            // As the start-up makes it: quitting closes the default window.
            app->setDefaultWindow(window);
            showAndSettle();
            window->setBounds(40, 50, 700, 390);
            Application::setExitFunctionForTesting([this](int) {
                // Printed when the program is about to exit, so it shows the flag and the file as
                // quitting leaves them. The flag has to come first, as the pattern expects it
                // ahead of the preferences.
                std::cerr << "WasClosed=" << (app->WasClosed() ? "True" : "False") << "\n";
                for (const QString& line : prefLines())
                    std::cerr << line.toStdString() << "\n";
            });
            window->dispatchMenuItem("FileQuit");
        },
        ::testing::ExitedWithCode(0),
        "WasClosed=True\n(.*\n)*prefX=40\nprefY=50\nprefW=700\nprefH=390\n");
}
