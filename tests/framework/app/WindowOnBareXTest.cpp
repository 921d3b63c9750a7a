#include "framework/app/Window.h"
#include "framework/menus/MenuBar.h"
#include "framework/menus/MenuItem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "support/Timeouts.h"

// On an X display with no window manager a window that does not ask to be
// activated is never reported active (some Wayland compositors do the same
// to every window); the offscreen platform activates every window it shows
// and cannot show this.

namespace {

class EnablingCountWindow : public Window {
public:
    int enablingPasses = 0;

protected:
    void Layout() override
    {
        setDesignSize(320, 140);
        auto* bar = new MenuBar;
        bar->Append(new MenuItem("FileMenu", "File"));
        setMenuBar(bar);
    }
    void Event_EnableMenuItems() override { ++enablingPasses; }
};

} // namespace

// Tool buttons are kept current only by the enabling pass, which the
// activation runs: a window that is never activated must get it all the
// same, once the code that showed it has returned (the start-up fills the
// lists after showing the main window).
TEST(WindowOnBareX, AWindowShownButNeverActivatedStillGetsItsEnablingPass)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    auto* window = Window::Create<EnablingCountWindow>();
    window->widget()->setAttribute(Qt::WA_ShowWithoutActivating);
    window->widget()->show();
    EXPECT_EQ(window->enablingPasses, 0) << "not before the caller has returned";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget(), bwtest::scaledMs(5000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->enablingPasses > 0; }, bwtest::scaledMs(5000)));
    // Qt takes a window as active only once the server gave it the input
    // focus, which goes in order with every request Qt sent: asked after
    // them, the server tells whether an activation is on its way.
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    ASSERT_NE(focus, nullptr);
    const xcb_window_t focused = focus->focus;
    std::free(focus);
    ASSERT_NE(focused, xcb_window_t(window->widget()->winId())) << "the window was activated";
    QApplication::processEvents();
    ASSERT_FALSE(window->widget()->isActiveWindow());
    EXPECT_EQ(window->enablingPasses, 1);
    window->Close();
}
