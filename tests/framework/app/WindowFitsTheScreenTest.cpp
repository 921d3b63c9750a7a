/*
 * Shows windows at awkward places and sizes and checks that each ends up inside the primary
 * screen's available area. The expected positions are computed from that area, so the tests do not
 * depend on one resolution. Two rectangles matter: the content area, which setBounds, Left, Top,
 * Width and Height deal in, and the whole window with its frame, which must fit. Each test waits
 * until a window is exposed before it measures it.
 */
#include "framework/app/Application.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/menus/MenuBar.h"
#include "framework/menus/MenuItem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

// A window that appears lies inside its screen's available area, menu bar
// included, however it was placed: moved in, and made smaller when it may,
// never below its minimum. The real-display tier checks the same with a
// window manager's frame.

namespace {

// A window whose frame kind and size each test chooses. The constructor only stores them, and
// Layout applies them later. The one size serves as design size and as minimum, so a test that
// passes 300 by 200 gets a window that may grow but not shrink.
class SizedWindow : public Window {
public:
    SizedWindow(Frame frame, QSize design) : m_frame(frame), m_design(design) {}

protected:
    void Layout() override
    {
        setFrame(m_frame);
        setDesignSize(m_design.width(), m_design.height());
        setMinimumSize(m_design.width(), m_design.height());
        if (m_frame == SheetFrame)
            setPlacement(PlacementParent);
        // The window does not own its menu bar; this one goes with it.
        auto* bar = new MenuBar;
        bar->setParent(this);
        bar->Append(new MenuItem("FileMenu", "File"));
        setMenuBar(bar);
    }

private:
    Frame m_frame;
    QSize m_design;
};

// The screen less what the desktop reserves, such as panels. It need not start at 0,0, which is
// why the tests add a.x() and a.y() to their positions.
QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Includes the window manager's frame where there is one, so it can be larger than the content
// area given to setBounds.
QRect whole(Window* window)
{
    return window->widget()->frameGeometry();
}

} // namespace

TEST(WindowFitsTheScreen, AWindowThatAppearsIsMovedInAndMadeSmallerNotBelowItsMinimum)
{
    const QRect a = area();
    struct Case {
        const char* name;
        QSize minimum;
        QRect placed;     // content area, as the program placed it
        QRect expected;   // the content area shown; empty: anywhere inside
    };
    // QRect::right() and bottom() name the last column and row inside. On an 800 by 600 area at
    // 0,0 they are 799 and 599, so the second row places its window at 749,559, with 51 columns
    // and 41 rows of its content on the screen.
    const std::vector<Case> cases = {
        {"a place that fits stays", {200, 100}, {a.x() + 10, a.y() + 60, 300, 200},
         {a.x() + 10, a.y() + 60, 300, 200}},
        {"mostly off the right and the bottom: moved in", {200, 100},
         {a.right() - 50, a.bottom() - 40, 300, 200}, {}},
        {"above and left of the area: moved in", {200, 100}, {a.x() - 500, a.y() - 500, 300, 200},
         {}},
        {"larger than the area: made smaller", {200, 100},
         {a.x(), a.y(), a.width() + 300, a.height() + 300}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = Window::Create<SizedWindow>(Window::DocumentFrame, c.minimum);
        window->setBounds(c.placed.x(), c.placed.y(), c.placed.width(), c.placed.height());
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        EXPECT_TRUE(a.contains(whole(window))) << ::testing::PrintToString(whole(window)) << " in " << ::testing::PrintToString(a);
        EXPECT_GE(window->Width(), c.minimum.width());
        EXPECT_GE(window->Height(), c.minimum.height());
        const QRect shown(window->Left(), window->Top(), window->Width(), window->Height());
        // Only the first row names an exact place; for the others, lying inside and keeping the
        // minimum is enough.
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(shown, c.expected);
        }
        window->Close();
    }
}

TEST(WindowFitsTheScreen, AWindowWhoseMinimumIsLargerThanTheAreaShowsItsTopLeft)
{
    const QRect a = area();
    // The minimum exceeds the area by 100 both ways, so neither moving nor shrinking can make the
    // window fit.
    auto* window = Window::Create<SizedWindow>(Window::DocumentFrame,
                                               QSize(a.width() + 100, a.height() + 100));
    window->setBounds(a.x() + 50, a.y() + 50, a.width() + 100, a.height() + 100);
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    EXPECT_EQ(whole(window).topLeft(), a.topLeft()) << "its menus can be reached";
    EXPECT_EQ(window->Width(), a.width() + 100) << "never below its minimum";
    window->Close();
}

TEST(WindowFitsTheScreen, ADialogOverAWindowMostlyOffTheScreenIsInside)
{
    Application app;
    const QRect a = area();
    auto* main = Window::Create<SizedWindow>(Window::DocumentFrame, QSize(400, 300));
    app.setDefaultWindow(main);
    main->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->widget()));
    // Then dragged by the user until only its top left corner shows.
    main->widget()->move(a.right() - 100, a.bottom() - 80);
    // Without this the test could pass for nothing: over a window that is still inside, the dialog
    // would probably fit anyway.
    ASSERT_FALSE(a.contains(whole(main)));
    auto* sheet = Window::Create<SizedWindow>(Window::SheetFrame, QSize(300, 200));
    // Must be set before ShowModal, which returns only when the dialog is closed; the action
    // measures the sheet while it is up and then closes it.
    ModalTestHook::expect([&](Window* shown) {
        EXPECT_EQ(shown, sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->widget()));
        EXPECT_TRUE(a.contains(whole(sheet))) << ::testing::PrintToString(whole(sheet)) << " in " << ::testing::PrintToString(a);
        sheet->Close();
    });
    sheet->ShowModal();
    EXPECT_FALSE(a.contains(whole(main))) << "the window the user moved stays where it is";
    main->Close();
}
