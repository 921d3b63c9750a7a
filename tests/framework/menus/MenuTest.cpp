/*
 * Checks how a menu command travels from a shortcut, a menu choice or a direct dispatch to the
 * handler that answers it. MenuWindow holds one text field and a small menu bar, and handlers on
 * the field, the window and the application write their names into a shared journal. The tests
 * compare that journal with the expected order. A shortcut first runs an enabling pass, and then
 * either goes to the item's handlers or, if no enabled item owns it, to the control as a key.
 */
#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/controls/TextField.h"
#include "framework/menus/MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One list shared by all handlers and tests in this file. It outlives each test, so it has to be
// cleared before the steps whose entries are compared.
QStringList& journal()
{
    static QStringList entries;
    return entries;
}

MenuItem* item(const QString& name, const QString& text, const QString& shortcut = {})
{
    auto* menuItem = new MenuItem(name, text);
    menuItem->setKeyboardShortcut(shortcut);
    return menuItem;
}

// File: Save (Cmd+S); Edit: Undo, Cut, Copy, Paste, Select All, and a
// submenu "More" holding Deep (Cmd+D).
MenuBar* makeBar()
{
    auto* bar = new MenuBar;
    auto* file = item("FileMenu", "File");
    file->Append(item("miSave", "Save", "Cmd+S"));
    bar->Append(file);
    auto* edit = item("EditMenu", "Edit");
    edit->Append(item("EditUndo", "Undo", "Cmd+Z"));
    edit->Append(item("EditSep", "-"));
    edit->Append(item("EditCut", "Cut", "Cmd+X"));
    edit->Append(item("EditCopy", "Copy", "Cmd+C"));
    edit->Append(item("EditPaste", "Paste", "Cmd+V"));
    edit->Append(item("EditSelectAll", "Select All", "Cmd+A"));
    auto* more = item("MoreMenu", "More");
    more->Append(item("miDeep", "Deep", "Cmd+D"));
    edit->Append(more);
    bar->Append(edit);
    return bar;
}

class MenuWindow : public Window {
public:
    TextField* edText = nullptr;
    // Read by Event_EnableMenuItems, so a change takes effect at the next enabling pass and not at
    // once.
    bool canSave = true;
    // Answers of the handlers bound on the window; no entry: not bound.
    std::map<QString, bool> windowAnswers;

protected:
    void Layout() override
    {
        setDesignSize(300, 100);
        setMenuBar(makeBar());
    }
    void CreateControls() override
    {
        edText = new TextField;
        edText->setBounds(10, 10, 200, 22);
        addControl(edText, "edText");
        // Answers false, so the key is only recorded and not claimed by this handler.
        edText->KeyDown = [](const QString& key) {
            journal() << "edText_KeyDown " + key;
            return false;
        };
        edText->EnableMenuItems = [] { journal() << "edText_EnableMenuItems"; };
    }
    void AddMenuHandlers() override
    {
        // All four names get a handler. One without an entry in windowAnswers answers false, which
        // passes the command on to the application.
        for (const QString name : {"miSave", "EditUndo", "EditSelectAll", "miDeep"})
            AddMenuHandler(name, [this, name] {
                journal() << "window " + name;
                auto it = windowAnswers.find(name);
                return it != windowAnswers.end() && it->second;
            });
    }
    void Event_EnableMenuItems() override
    {
        journal() << "window_EnableMenuItems";
        menuBar()->find("miSave")->setEnabled(canSave);
    }
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops what an earlier test left. The second clear, at the end of SetUp, drops what
        // showing and focusing the window wrote.
        journal().clear();
        window = Window::Create<MenuWindow>();
        // With automatic enabling off, the state of miSave is left to canSave through the window's
        // enabling event.
        window->menuBar()->find("miSave")->setAutoEnable(false);
        window->Show();
        // Focus and key events depend on an active window, so nothing is typed until it is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
        window->edText->SetFocus();
        ASSERT_EQ(window->focusedControl(), window->edText);
        journal().clear();
    }
    void TearDown() override { window->Close(); }

    // The cast is unchecked and relies on the widget of a TextField being a QLineEdit.
    QLineEdit* lineEdit() const { return static_cast<QLineEdit*>(window->edText->widget()); }
    // The items are declared with "Cmd+", and the tests reach them with the Ctrl key.
    void ctrl(Qt::Key key) { QTest::keyClick(lineEdit(), key, Qt::ControlModifier); }

    // Built with the fixture, so it exists before SetUp creates the window. Handlers added to it
    // in one test are not seen by the next, which gets its own.
    Application app;
    MenuWindow* window = nullptr;
};

} // namespace

TEST_F(MenuTest, ItemsAreFoundByNameAnywhereInTheBar)
{
    MenuBar* bar = window->menuBar();
    ASSERT_NE(bar->find("miDeep"), nullptr);
    EXPECT_EQ(bar->find("miDeep")->Text(), "Deep");
    EXPECT_EQ(bar->find("EditMenu")->Child("EditCut")->Text(), "Cut");
    EXPECT_EQ(bar->find("EditMenu")->Child("miDeep"), nullptr) << "Child looks one level only";
    EXPECT_EQ(bar->find("NoSuchItem"), nullptr);
}

TEST_F(MenuTest, CtrlShortcutReachesTheHandlerAfterTheEnablingPass)
{
    MenuItem* save = window->menuBar()->find("miSave");
    save->setEnabled(false); // the enabling pass decides, not the state before it
    ctrl(Qt::Key_S);
    // The whole order counts: the focused control is asked to enable items first, then the window,
    // and only then does the command run.
    EXPECT_EQ(journal(),
              (QStringList{"edText_EnableMenuItems", "window_EnableMenuItems", "window miSave"}));
    // The shortcut must not also arrive in the field as a typed letter.
    EXPECT_EQ(window->edText->Text(), "");

    // An item deep in a submenu owns its shortcut as well.
    journal().clear();
    ctrl(Qt::Key_D);
    EXPECT_TRUE(journal().contains("window miDeep"));
}

TEST_F(MenuTest, ShortcutIsCtrlWithTheLetterAndNoOtherModifier)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool runsItem;
    };
    const std::vector<Case> cases = {
        {"Ctrl", Qt::ControlModifier, true},
        {"Ctrl and Shift", Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl and Alt", Qt::ControlModifier | Qt::AltModifier, false},
        {"Alt", Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        QTest::keyClick(lineEdit(), Qt::Key_D, c.modifiers);
        EXPECT_EQ(journal().contains("window miDeep"), c.runsItem);
        // A key no item owns reaches the control.
        EXPECT_EQ(journal().filter("edText_KeyDown").size(), c.runsItem ? 0 : 1);
    }
}

TEST_F(MenuTest, ShortcutOfAnItemLeftDisabledGoesToTheControl)
{
    window->canSave = false;
    ctrl(Qt::Key_S);
    // The pass still runs in full and leaves Save disabled, so the key is handed on to the field
    // as a plain "s".
    EXPECT_EQ(journal(), (QStringList{"edText_EnableMenuItems", "window_EnableMenuItems",
                                      "edText_KeyDown s"}));
}

TEST_F(MenuTest, ChoosingAnItemInTheMenuDispatchesByName)
{
    // Triggering the action takes neither the key path nor an enabling pass, so the journal holds
    // the window handler alone.
    window->menuBar()->find("miSave")->action()->trigger();
    EXPECT_EQ(journal(), (QStringList{"window miSave"}));
}

TEST_F(MenuTest, TextControlDoesNotSwallowAShortcutAnEnabledItemOwns)
{
    // Gives the field something to undo. Without it the text would stay the same even if the field
    // took Ctrl+Z itself. The typing is journalled as well, hence the clear after it.
    QTest::keyClicks(lineEdit(), "abc");
    journal().clear();
    // QLineEdit would undo the typing on Ctrl+Z; the enabled Undo item owns
    // the key and its handler answers it.
    window->windowAnswers["EditUndo"] = true;
    ctrl(Qt::Key_Z);
    EXPECT_EQ(window->edText->Text(), "abc");
    EXPECT_TRUE(journal().contains("window EditUndo"));
    EXPECT_FALSE(journal().contains("edText_KeyDown z"));
}

namespace {

// One path through the chain of handlers. expected lists those asked, in order. The built-in edit
// step writes nothing to the journal, so selectsAll tells whether it ran.
struct DispatchCase {
    const char* name;
    QString item;
    std::optional<bool> controlAnswer; // nullopt: no handler on the control
    bool windowAnswer;
    bool appAnswer;
    QStringList expected;
    bool selectsAll; // the text field's built-in Select All ran
};

void PrintTo(const DispatchCase& dispatchCase, std::ostream* os)
{
    *os << dispatchCase.name;
}

// Takes the window and application from MenuTest and adds only the parameter.
class MenuDispatchTest : public MenuTest, public ::testing::WithParamInterface<DispatchCase> {};

} // namespace

TEST_P(MenuDispatchTest, AsksControlThenBuiltInEditItemsThenWindowThenApplication)
{
    const DispatchCase& c = GetParam();
    window->edText->setText("hello");
    window->edText->setSelStart(0);
    // No handler at all and a handler that answers false are different cases, so one is added only
    // when the case gives an answer.
    if (c.controlAnswer)
        window->edText->AddMenuHandler(c.item, [&c] {
            journal() << "control " + c.item;
            return *c.controlAnswer;
        });
    window->windowAnswers[c.item] = c.windowAnswer;
    // c refers to the test's parameter, which outlives the test body, so capturing it by reference
    // holds for the handler's use.
    app.AddMenuHandler(c.item, [&c] {
        journal() << "app " + c.item;
        return c.appAnswer;
    });
    journal().clear();

    // Goes straight to the dispatch, without a key press or an enabling pass, so only the handlers
    // appear in the journal.
    window->dispatchMenuItem(c.item);

    EXPECT_EQ(journal(), c.expected);
    // A selection covering the whole text is the sign that the built-in Select All ran.
    EXPECT_EQ(window->edText->SelText() == "hello", c.selectsAll);
}

// Where the built-in item runs, the window and application would both answer true, yet neither may
// appear in the journal. For miSave and miDeep there is no built-in step, so a control that
// declines leads on to the window and then the application.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuDispatchTest,
    ::testing::Values(
        DispatchCase{"ControlHandlerTakesIt",
                     "EditSelectAll",
                     true,
                     true,
                     true,
                     {"control EditSelectAll"},
                     false},
        DispatchCase{"BuiltInEditItemAfterControlDeclines",
                     "EditSelectAll",
                     false,
                     true,
                     true,
                     {"control EditSelectAll"},
                     true},
        DispatchCase{
            "BuiltInEditItemBeforeWindow", "EditSelectAll", std::nullopt, true, true, {}, true},
        DispatchCase{"WindowWhenNoBuiltInItem",
                     "miSave",
                     false,
                     true,
                     true,
                     {"control miSave", "window miSave"},
                     false},
        DispatchCase{"ApplicationLast",
                     "miSave",
                     std::nullopt,
                     false,
                     true,
                     {"window miSave", "app miSave"},
                     false},
        DispatchCase{"NobodyTakesIt",
                     "miDeep",
                     false,
                     false,
                     false,
                     {"control miDeep", "window miDeep", "app miDeep"},
                     false}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so the case names have no
        // spaces.
        return std::string(info.param.name);
    });
