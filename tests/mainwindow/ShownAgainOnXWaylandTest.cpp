#include "framework/app/Window.h"
#include "mainwindow/MainWindow.h"
#include "support/WindowManagerFixture.h"

#include <QPoint>
#include <QSet>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>
#include <xcb/xcb.h>

// The program on a Wayland desktop through XWayland, under weston's X
// window manager (scripts/with-weston-xwayland.sh starts a headless weston
// of its own). weston keeps the frame of a window it no longer shows, and
// places the window when it comes back from where that frame last was,
// whatever the program asks: each close and second start used to bring the
// main window back a frame's margin up and left of where it was.

using bwtest::kWindowManagerWaitMs;

namespace {

std::string text(QPoint point)
{
    return std::to_string(point.x()) + "," + std::to_string(point.y());
}

class ShownAgainOnXWaylandTest : public bwtest::WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        ASSERT_EQ(wm.name(), "Weston WM") << "run under scripts/with-weston-xwayland.sh";
    }

    void TearDown() override
    {
        if (m_x)
            xcb_disconnect(m_x);
        WindowManagerFixture::TearDown();
    }

    // The window manager's moves of the frames on the root, heard from now
    // on; what came before is forgotten. Called before each showing.
    void listen()
    {
        if (!m_x) {
            m_x = xcb_connect(nullptr, nullptr);
            ASSERT_EQ(xcb_connection_has_error(m_x), 0);
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
            const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_x, root, XCB_CW_EVENT_MASK, &mask);
        }
        // A round trip: whatever the server sent before it is in by then.
        std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x))
            std::free(event);
        m_mapped.clear();
        m_placed.clear();
    }

    // Where the window shows once weston has placed it. weston maps the
    // frame first, where it stands (a new frame at the root's corner, one
    // it kept where it last was), and moves it to the place it chose only
    // once the window is on the screen: seconds later under load, and now
    // and then, under load, never, while the screen shows the window where
    // the program put it all along. Only that move tells the place. A frame
    // left in the root's corner tells nothing (nullopt): no place is known
    // on the X side then, and a frame weston kept to place the window from
    // stands where the window last was, not there.
    std::optional<QPoint> placed(Window* shown)
    {
        const quint64 id = bwtest::idOf(shown);
        const bool settled = QTest::qWaitFor(
            [&] {
                hear();
                const quint64 frame = wm.parentOf(id);
                return wm.isViewable(id) && frame && m_placed.contains(frame);
            },
            kPlacedMs);
        if (settled)
            return wm.position(id);
        const quint64 frame = wm.parentOf(id);
        const bool newFrameLeftInTheCorner = wm.isViewable(id) && frame &&
                                             m_mapped.contains(frame) &&
                                             wm.position(frame).isNull();
        EXPECT_TRUE(newFrameLeftInTheCorner)
            << "viewable " << wm.isViewable(id) << ", framed " << (frame != 0)
            << ", frames mapped " << m_mapped.size() << ", moved after " << m_placed.size();
        return std::nullopt;
    }

    static constexpr int kPlacedMs = bwtest::scaledMs(15000);

private:
    void hear()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                m_mapped.insert(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (m_mapped.contains(configure->window))
                    m_placed.insert(configure->window);
            }
            std::free(event);
        }
    }

    xcb_connection_t* m_x = nullptr;
    QSet<quint64> m_mapped; // frames mapped since listen()
    QSet<quint64> m_placed; // of those, the ones moved after
};

} // namespace

TEST_F(ShownAgainOnXWaylandTest, TheMainWindowComesBackWhereItWasAfterEachSecondStart)
{
    serveSecondStarts();
    listen();
    startProgram();
    // The first showing weston placed is the one the others must match.
    std::optional<QPoint> first = placed(window);
    int compared = 0;
    for (int showing = 2; showing <= 5; ++showing) {
        const quint64 id = bwtest::idOf(window);
        window->Close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wm.isViewable(id); }, kWindowManagerWaitMs));
        listen();
        bwtest::startAgain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Visible(); }, kWindowManagerWaitMs));
        const std::optional<QPoint> at = placed(window);
        if (!at)
            continue;
        if (!first) {
            first = at;
            continue;
        }
        EXPECT_EQ(text(*at), text(*first)) << "showing " << showing;
        ++compared;
    }
    if (compared == 0)
        GTEST_SKIP() << "weston placed fewer than two of the showings on the X side";
}
