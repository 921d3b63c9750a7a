/*
 * Checks a button that drops a menu when pressed and one that has no menu. The fixture shows a
 * window whose buttons append to a shared log when their Action runs; the tests send mouse events
 * and compare that log. Menu choices come from a hook that a test installs before clicking and
 * that TearDown clears.
 */
#include "framework/controls/BevelButton.h"
#include "framework/app/Window.h"
#include "support/Mouse.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class BevelWindow : public Window {
public:
    BevelButton* sizes = nullptr;
    BevelButton* plain = nullptr;
    QStringList log;

protected:
    void Layout() override { setDesignSize(200, 100); }
    void CreateControls() override
    {
        sizes = addNew<BevelButton>("bbFontSize", 20, 20, 38, 22);
        sizes->setCaption("00");
        sizes->setHasMenu(1);
        for (const char* row : {"8", "9", "10"})
            sizes->AddRow(row);
        // MenuValue is read inside the handler, so an entry of "menu 2" also shows that the choice
        // is stored before Action is raised.
        sizes->Action = [this] { log << "menu " + QString::number(sizes->MenuValue()); };
        plain = addNew<BevelButton>("plain", 100, 20, 60, 22);
        plain->Action = [this] { log << "plain"; };
    }
};

class BevelButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<BevelWindow>();
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    }
    void TearDown() override
    {
        // The hook in the menu test refers to locals of the test body, so it must not stay
        // installed for the next test.
        setBevelButtonMenuAnswerForTesting(nullptr);
        delete window;
    }
    BevelWindow* window = nullptr;
};

} // namespace

TEST_F(BevelButtonTest, PressDropsTheMenuAndAChoiceRaisesAction)
{
    QStringList offered;
    int answer = 2;
    // Captures by reference, so assigning to answer later changes what the next drop returns
    // without installing the hook again.
    setBevelButtonMenuAnswerForTesting([&](BevelButton* button, const QStringList& rows) {
        EXPECT_EQ(button, window->sizes);
        offered = rows;
        return answer;
    });
    // The menu drops at the press, as a menu does, not at the release.
    bwtest::mousePress(window->sizes, 5, 5);
    EXPECT_EQ(offered, (QStringList{"8", "9", "10"}));
    bwtest::mouseRelease(window->sizes, 5, 5);
    EXPECT_EQ(window->sizes->MenuValue(), 2);
    EXPECT_EQ(window->log, QStringList{"menu 2"});
    EXPECT_EQ(window->sizes->Caption(), "00") << "the caption is the owner's to set";

    // Dismissing the menu chooses nothing.
    answer = -1;
    bwtest::mouseClick(window->sizes, 5, 5);
    EXPECT_EQ(window->sizes->MenuValue(), 2);
    EXPECT_EQ(window->log, QStringList{"menu 2"});

    window->sizes->setEnabled(false);
    // Differs from the stored 2, so a menu that dropped anyway would add "menu 0" to the log.
    answer = 0;
    bwtest::mouseClick(window->sizes, 5, 5);
    EXPECT_EQ(window->log, QStringList{"menu 2"}) << "a disabled button drops nothing";
}

TEST_F(BevelButtonTest, WithoutMenuAClickIsAnActionAndTheButtonTakesNoFocus)
{
    setBevelButtonMenuAnswerForTesting([](BevelButton*, const QStringList&) {
        ADD_FAILURE() << "no menu to drop";
        return -1;
    });
    bwtest::mouseClick(window->plain, 5, 5);
    EXPECT_EQ(window->log, QStringList{"plain"});
    EXPECT_FALSE(window->plain->HasFocus());
    EXPECT_EQ(window->sizes->widget()->focusPolicy(), Qt::NoFocus);
}
