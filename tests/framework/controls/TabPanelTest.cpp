#include "framework/controls/TabPanel.h"
#include "framework/app/Window.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/PushButton.h"
#include "support/Mouse.h"
#include "support/Timeouts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A panel at (20, 14) with two tabs, a box on each in window coordinates,
// and a button on the window itself.
class TabWindow : public Window {
public:
    TabPanel* panel = nullptr;
    CheckBox* onFirst = nullptr;
    CheckBox* onSecond = nullptr;
    PushButton* onWindow = nullptr;
    QStringList changes;

protected:
    void Layout() override
    {
        setDesignSize(300, 200);
        setResizeable(false);
    }
    void CreateControls() override
    {
        panel = addNew<TabPanel>("TabPanel1", 20, 14, 260, 140);
        panel->Append("General");
        panel->Append("Database");
        onFirst = addNew<CheckBox>("onFirst", 40, 60, 100, 20, panel);
        TabPanel::setPanelIndex(onFirst, 0);
        onSecond = addNew<CheckBox>("onSecond", 40, 60, 100, 20, panel);
        TabPanel::setPanelIndex(onSecond, 1);
        onWindow = addNew<PushButton>("onWindow", 200, 170, 80, 20);
        panel->Change = [this] { changes << QString::number(panel->Value()); };
    }
};

class TabPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<TabWindow>();
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    }
    void TearDown() override { delete window; }

    // What the user sees: shown widgets, not flags.
    QStringList shown() const
    {
        QStringList names;
        for (Control* c :
             {static_cast<Control*>(window->onFirst), static_cast<Control*>(window->onSecond),
              static_cast<Control*>(window->onWindow)})
            if (c->widget()->isVisible())
                names << c->Name();
        return names;
    }

    TabWindow* window = nullptr;
};

} // namespace

TEST_F(TabPanelTest, TabControlsShowOnlyWithTheirTabAndKeepWindowCoordinates)
{
    EXPECT_EQ(window->panel->Value(), 0) << "the first tab when built";
    EXPECT_EQ(shown(), (QStringList{"onFirst", "onWindow"}));
    EXPECT_EQ(window->onSecond->Left(), 40) << "bounds are the window's, not the pane's";
    EXPECT_EQ(window->onSecond->Top(), 60);
    EXPECT_EQ(window->onSecond->widget()->parentWidget(), window->content());

    window->panel->setValue(1);
    EXPECT_EQ(shown(), (QStringList{"onSecond", "onWindow"}));
    EXPECT_TRUE(window->onFirst->Visible()) << "its own Visible is the program's, not the tab's";

    // A control the program hides stays hidden when its tab comes back, and
    // one it shows on a hidden tab waits for its tab.
    window->onFirst->setVisible(false);
    window->onSecond->setVisible(true);
    window->panel->setValue(0);
    EXPECT_EQ(shown(), QStringList{"onWindow"});
    window->onSecond->setVisible(true);
    EXPECT_EQ(shown(), QStringList{"onWindow"});
}

TEST_F(TabPanelTest, ChangeFollowsProgramAndUserOnceEach)
{
    window->panel->setValue(1);
    window->panel->setValue(1);
    window->panel->setValue(7); // no such tab
    EXPECT_EQ(window->changes, QStringList{"1"});

    // The user clicks the first tab.
    auto* tabs = static_cast<QTabWidget*>(window->panel->widget());
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_EQ(window->panel->Value(), 0);
    EXPECT_EQ(window->changes, (QStringList{"1", "0"}));
    EXPECT_TRUE(window->onFirst->widget()->isVisible());
    EXPECT_EQ(window->panel->Caption(1), "Database");
}

// A tab pressed through the accessibility interface (as a screen reader
// presses it, through the tab bar's children) is chosen after the call, so
// that a Change handler which asks something keeps no caller waiting.
TEST_F(TabPanelTest, ATabPressedThroughAccessibilityIsChosenAfterTheCall)
{
    auto* tabs = static_cast<QTabWidget*>(window->panel->widget());
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    ASSERT_NE(bar, nullptr);
    for (const int tab : {1, 0}) {
        SCOPED_TRACE(tab);
        QAccessibleInterface* face = bar->child(tab);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::PageTab);
        EXPECT_EQ(face->text(QAccessible::Name), window->panel->Caption(tab));
        EXPECT_EQ(face->parent(), bar);
        EXPECT_EQ(bar->indexOfChild(face), tab);
        EXPECT_EQ(bar->childAt(face->rect().center().x(), face->rect().center().y()), face);
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        window->changes.clear();

        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(window->panel->Value(), 1 - tab) << "chosen inside the call";
        EXPECT_TRUE(window->changes.isEmpty());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->panel->Value() == tab; }, bwtest::scaledMs(5000)));
        EXPECT_EQ(window->changes, QStringList{QString::number(tab)});
    }
}
