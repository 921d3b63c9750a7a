/*
 * Puts one window with a menu bar, a toolbar, a text field and locked labels through geometry
 * calls, outer resizes, synthetic keys and minimising, and compares what the window reports
 * afterwards. The fixture builds a fresh, unshown window for each of its tests, and a test that
 * needs the platform's answer calls showAndSettle first. The window's handlers append to one
 * string list, which tests clear before a step so that the entries found afterwards belong to that
 * step. The quit test stands outside the fixture: it runs in a child process and reads the order
 * of the closing events from standard error.
 */
#include "framework/app/Application.h"
#include "framework/app/Screen.h"
#include "framework/app/Window.h"
#include "framework/controls/Label.h"
#include "framework/controls/TextField.h"
#include "framework/controls/ToolButton.h"
#include "framework/controls/Toolbar.h"
#include "framework/input/Keyboard.h"
#include "framework/menus/MenuBar.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

#include "support/QtPrinters.h"
#include "support/Timeouts.h"
#include "support/WaylandMinimise.h"

// The window's outer shell: content geometry below a menu bar and a
// toolbar, minimum size, locks and the window events. Built into the
// offscreen tests and, run under Xvfb, into the X11 tests.

namespace {

// Overrides the window's hooks so that each leaves a trace. The event handlers and the field's
// KeyDown write to events, and the two closing events write to standard error as well or instead,
// for the quit test.
class ShellWindow : public Window {
public:
    Toolbar* toolbar = nullptr;
    TextField* edText = nullptr;
    // Holds the entries in the order the handlers ran. Showing and activating add entries too, so
    // an exact comparison needs a clear() just before the step.
    QStringList events;
    // The answer Event_CancelClose gives: true refuses the close. TearDown sets it back to false,
    // or its own Close could be refused.
    bool cancelClose = false;
    // name -> control, for the lock table
    std::map<QString, Label*> labels;

protected:
    void Layout() override
    {
        setDesignSize(400, 300);
        // The minimum width lies 10 below the design width while the minimum height equals the
        // design height, so the minimum test can see a narrower window but no lower one.
        setMinimumSize(390, 300);
        auto* bar = new MenuBar;
        // Parented to the window so that the bar is deleted together with it.
        bar->setParent(this);
        auto* file = new MenuItem("FileMenu", "File");
        bar->Append(file);
        auto* item = new MenuItem("FileWordCount", "Word count");
        // The key test reaches this shortcut with Ctrl+W.
        item->setKeyboardShortcut("Cmd+W");
        file->Append(item);
        setMenuBar(bar);
    }
    void CreateControls() override
    {
        toolbar = new Toolbar;
        toolbar->setBounds(-6, 115, 738, 61); // a design rectangle means nothing here
        auto* button = new ToolButton;
        button->setName("btnOne");
        button->setCaption("One");
        toolbar->Append(button);
        addControl(toolbar, "toolbar");

        edText = new TextField;
        edText->setBounds(10, 10, 100, 22);
        addControl(edText, "edText");

        // The name serves both as the control's name and as its key in labels. The four flags
        // stand in the order setLocks takes them: left, top, right, bottom.
        struct Design {
            const char* name;
            QRect bounds;
            bool left, top, right, bottom;
        };
        const Design designs[] = {
            {"all", {50, 50, 100, 100}, true, true, true, true},
            {"leftTopBottom", {160, 50, 60, 100}, true, true, false, true},
            {"leftRightBottom", {10, 270, 200, 20}, true, false, true, true},
            {"rightBottom", {300, 270, 60, 20}, false, false, true, true},
            {"leftBottom", {220, 270, 60, 20}, true, false, false, true},
            {"leftTop", {300, 10, 27, 22}, true, true, false, false},
            {"container", {230, 50, 150, 150}, true, true, false, true},
        };
        for (const Design& d : designs) {
            auto* label = new Label;
            label->setBounds(d.bounds.x(), d.bounds.y(), d.bounds.width(), d.bounds.height());
            label->setLocks(d.left, d.top, d.right, d.bottom);
            addControl(label, d.name);
            labels[d.name] = label;
        }
        // Inside the container: its container places it, the window does not.
        auto* nested = new Label;
        nested->setBounds(240, 60, 100, 100);
        // Locked on all four sides like "all", so that the parent alone makes the difference: when
        // the container grows by 55, this label must keep its 100 by 100.
        nested->setLocks(true, true, true, true);
        // The loop has to come first: operator[] on the map yields a null pointer for a name that
        // is not in it yet.
        addControl(nested, "nested", labels["container"]);
        labels["nested"] = nested;

        // Answering false lets the key go on, which is why the same key shows up again in the
        // window's own Event_KeyDown.
        edText->KeyDown = [this](const QString& key) {
            events << "edText KeyDown " + key;
            return false;
        };
    }
    void AddMenuHandlers() override
    {
        // When the shortcut reaches the item, this entry appears in place of both KeyDown entries.
        AddMenuHandler("FileWordCount", [this] {
            events << "FileWordCount";
            return true;
        });
    }
    void Event_Activate() override { events << "Activate"; }
    void Event_Resizing() override { events << "Resizing"; }
    void Event_Minimize() override { events << "Minimize"; }
    void Event_EnableMenuItems() override { events << "EnableMenuItems"; }
    bool Event_KeyDown(const QString& key) override
    {
        // The Ctrl prefix comes from the modifier state at the time of the event, not from the key
        // text, so Ctrl+W is logged as "KeyDown Ctrl+w" here but as a plain "w" by the field.
        events << QString("KeyDown %1%2").arg(Keyboard::CommandKey() ? "Ctrl+" : "", key);
        return false;
    }
    bool Event_CancelClose(bool appQuitting) override
    {
        events << QString("CancelClose(%1)").arg(appQuitting ? "true" : "false");
        // The quit test's child process takes the list with it when it exits, so the answer also
        // goes to standard error, where the parent can match it.
        std::cerr << "CancelClose(" << (appQuitting ? "true" : "false") << ")\n";
        return cancelClose;
    }
    // Not entered in events, so a close that goes through leaves CancelClose as its entry there
    // and Close on standard error.
    void Event_Close() override { std::cerr << "Close\n"; }
};

class WindowShellTest : public ::testing::Test {
protected:
    void SetUp() override { window = Window::Create<ShellWindow>(); }
    void TearDown() override
    {
        if (window && !window->isClosed()) {
            // A test that had it refuse leaves it to go all the same.
            window->cancelClose = false;
            window->Close();
        }
    }
    // A failing ASSERT leaves this helper but not the test that called it, so the caller still
    // runs its own checks.
    void showAndSettle()
    {
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget(), bwtest::scaledMs(5000)));
        QTest::qWait(100); // the X server's answer to the placement
    }
    // The rectangle of the content area as the window reports it, without menu bar and toolbar.
    // The outer widget's geometry is larger and starts higher.
    QRect contentGeometry() const
    {
        return {window->Left(), window->Top(), window->Width(), window->Height()};
    }

    ShellWindow* window = nullptr;
};

} // namespace

TEST_F(WindowShellTest, ContentGeometryRoundTripsBelowTheMenuBarAndToolbar)
{
#ifdef BW_EXPECT_X11
    // The X11 build has to fail when it runs on another platform, since the checks below could
    // pass there without an X server ever being asked.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
#endif
    const QRect wanted(100, 120, 500, 320);
    window->setBounds(wanted.x(), wanted.y(), wanted.width(), wanted.height());
    // Compared before and after showing: the hidden window must report the rectangle already, and
    // the placement on screen must not alter it.
    EXPECT_EQ(contentGeometry(), wanted);
    showAndSettle();
    EXPECT_EQ(contentGeometry(), wanted);
    EXPECT_GT(window->content()->y(), window->toolbar->widget()->height())
        << "menu bar and toolbar lie above the content area";
    // The outer widget starts above the content by the height of the bars. If they took 50 pixels,
    // its top would be at 70 for a content top of 120.
    EXPECT_EQ(window->widget()->geometry().top() + window->content()->y(), wanted.top());

    // What is saved comes back exactly, however often.
    for (int round = 0; round < 3; ++round) {
        // Read anew in each round. If Top() named the outer edge while setBounds placed the
        // content, the window would move by the height of the bars each time.
        const QRect saved = contentGeometry();
        window->Hide();
        window->setBounds(saved.x(), saved.y(), saved.width(), saved.height());
        showAndSettle();
        EXPECT_EQ(contentGeometry(), saved) << "round " << round;
    }
    // Moving one edge of a visible window must leave the size at 500 by 320. The wait gives the X
    // server time to answer the move.
    window->setLeft(150);
    window->setTop(160);
    QTest::qWait(100);
    EXPECT_EQ(contentGeometry(), QRect(150, 160, 500, 320));
}

TEST_F(WindowShellTest, MinimumSizeIsTheContentsAlone)
{
    // Both values are below the minimum and the window is still hidden, so the limit has to hold
    // without help from the platform.
    window->setWidth(100);
    window->setHeight(100);
    EXPECT_EQ(window->Width(), 390);
    EXPECT_EQ(window->Height(), 300);
    showAndSettle();
    // This resizes the outer widget, bars included. The content must still stop at 390 by 300.
    window->widget()->resize(10, 10); // as the user's drag would
    QApplication::processEvents();
    EXPECT_EQ(window->Width(), 390);
    EXPECT_EQ(window->Height(), 300);
    // One pixel above the minimum must be taken as asked. If the height of the bars were added to
    // the content's minimum, 301 would be raised.
    window->setHeight(301);
    EXPECT_EQ(window->Height(), 301) << "the menu bar and toolbar are not part of the minimum";
}

TEST_F(WindowShellTest, LocksFollowTheWindowOnlyForControlsWhoseParentIsTheWindow)
{
    // Two different amounts, so that a mix-up of width and height shows in the result.
    const int dx = 37, dy = 55;
    struct Expected {
        const char* name;
        QRect bounds;
    };
    // A side locked together with its opposite stretches the control, and a lock on the far side
    // alone moves it. With 37 more in width, "all" grows from 100 to 137, "rightBottom" moves from
    // 300 to 337 and "leftBottom" stays at 220.
    const Expected table[] = {
        {"all", {50, 50, 100 + dx, 100 + dy}},
        {"leftTopBottom", {160, 50, 60, 100 + dy}},
        {"leftRightBottom", {10, 270 + dy, 200 + dx, 20}},
        {"rightBottom", {300 + dx, 270 + dy, 60, 20}},
        {"leftBottom", {220, 270 + dy, 60, 20}},
        {"leftTop", {300, 10, 27, 22}},
        {"container", {230, 50, 150, 150 + dy}},
        {"nested", {240, 60, 100, 100}},
    };
    auto check = [&](const char* how) {
        for (const Expected& e : table) {
            const Label* label = window->labels[e.name];
            const QRect actual(label->Left(), label->Top(), label->Width(), label->Height());
            EXPECT_EQ(actual, e.bounds) << how << ": " << e.name;
        }
    };
    window->setWidth(400 + dx);
    window->setHeight(300 + dy);
    check("by program");

    // Back to the design size, so that the second pass starts from the design rectangles and must
    // end at the same table.
    window->setWidth(400);
    window->setHeight(300);
    showAndSettle();
    // The heights of the bars do not change, so adding 37 and 55 to the outer size adds the same
    // to the content.
    window->widget()->resize(window->widget()->width() + dx, window->widget()->height() + dy);
    QApplication::processEvents();
    check("by the user");
}

TEST_F(WindowShellTest, WindowEventsReachTheWindow)
{
    showAndSettle();
    // Makes Qt take the window as active without waiting for a window manager to do it.
    QApplication::setActiveWindow(window->widget());
    QApplication::processEvents();
    EXPECT_TRUE(window->events.contains("Activate"));
    // Activation runs the enabling pass first (Qt has no such pass), so that
    // what only the pass sets is current when the window comes to the front.
    const qsizetype enabling = window->events.indexOf("EnableMenuItems");
    // indexOf gives -1 for a missing entry, which would pass the comparison below, so the entry's
    // presence is checked first.
    EXPECT_GE(enabling, 0);
    EXPECT_LT(enabling, window->events.indexOf("Activate"));

    window->events.clear();
    window->setWidth(450);
    // Asks whether the event came, not how often.
    EXPECT_TRUE(window->events.contains("Resizing"));

    window->events.clear();
    window->runEnablingPass();
    EXPECT_EQ(window->events, QStringList{"EnableMenuItems"});

    // Keys: a control's KeyDown first, then the window's; a Ctrl key that an
    // enabled menu item owns goes to the item.
    window->edText->SetFocus();
    window->events.clear();
    QTest::keyClick(window->edText->widget(), Qt::Key_A);
    QTest::keyClick(window->edText->widget(), Qt::Key_W, Qt::ControlModifier);
    // The item must still be disabled after the enabling pass that the next Ctrl+W runs, so
    // automatic enabling is switched off before it is disabled.
    window->menuBar()->find("FileWordCount")->setAutoEnable(false);
    window->menuBar()->find("FileWordCount")->setEnabled(false);
    QTest::keyClick(window->edText->widget(), Qt::Key_W, Qt::ControlModifier);
    // "a" passes through field and window. The first Ctrl+W runs the enabling pass and then the
    // item, and no KeyDown sees it. The second runs the pass, finds the item disabled and goes on
    // as an ordinary key.
    EXPECT_EQ(window->events,
              (QStringList{"edText KeyDown a", "KeyDown a", "EnableMenuItems", "FileWordCount",
                           "EnableMenuItems", "edText KeyDown w", "KeyDown Ctrl+w"}));

    window->events.clear();
    window->Minimize();
    QApplication::processEvents();
    EXPECT_EQ(window->events, QStringList{"Minimize"});

    window->events.clear();
    window->cancelClose = true;
    window->widget()->close(); // the close box
    // The close box is not a quit, hence false. The refusal leaves the window open for TearDown.
    EXPECT_EQ(window->events, QStringList{"CancelClose(false)"});
    EXPECT_FALSE(window->isClosed());
}

// The only word of a minimise that Qt's Wayland plugin gives is the
// platform window's state passing through minimised.
TEST_F(WindowShellTest, MinimisingThatOnlyThePlatformWindowSeesReachesTheWindow)
{
    showAndSettle();
    window->events.clear();
    bwtest::minimiseAsOnWayland(window->widget());
    QApplication::processEvents();
    // Exact equality: the state change must arrive once and bring no other event with it.
    EXPECT_EQ(window->events, QStringList{"Minimize"});
}

TEST_F(WindowShellTest, ShowBringsBackAWindowHiddenWhileMinimised)
{
    showAndSettle();
    window->Minimize();
    QApplication::processEvents();
    // Without the minimised state the steps below would prove nothing.
    ASSERT_TRUE(window->IsMinimized());
    window->Hide();
    // Show has to clear the minimised state too, or the window would count as visible while still
    // being an icon.
    window->Show();
    QApplication::processEvents();
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->widget()->isVisible());
    EXPECT_FALSE(window->IsMinimized());
}

TEST_F(WindowShellTest, ScreenZeroIsTheMainScreensAvailableArea)
{
    // The available area leaves out what the desktop reserves, such as panels, so it is compared
    // apart from the full geometry below.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const Screen screen(0);
    EXPECT_EQ(QRect(screen.AvailableLeft(), screen.AvailableTop(), screen.AvailableWidth(),
                    screen.AvailableHeight()),
              available);
    EXPECT_EQ(QRect(screen.Left(), screen.Top(), screen.Width(), screen.Height()),
              QGuiApplication::primaryScreen()->geometry());
    EXPECT_GE(Screen::ScreenCount(), 1);
}

TEST(WindowQuitTest, QuitRaisesCancelCloseWithAppQuittingThenClose)
{
    // The statement runs in a child process, since Quit ends the process it is called in. One
    // pattern spans both lines, so it also fixes their order, and the parentheses are escaped
    // because it is a regular expression.
    EXPECT_EXIT(
        {
            Application app;
            auto* window = Window::Create<ShellWindow>();
            app.setDefaultWindow(window);
            window->Show();
            app.Quit(0);
        },
        ::testing::ExitedWithCode(0), "CancelClose\\(true\\)\nClose\n");
}
