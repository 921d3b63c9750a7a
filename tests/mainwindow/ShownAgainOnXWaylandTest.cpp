#include "framework/app/Window.h"
#include "mainwindow/MainWindow.h"
#include "support/WindowManagerFixture.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTest>
#include <string>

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

    // Where the window shows once weston has placed it. weston moves the
    // frame of a window it maps to the place it chose, and tells nothing
    // more: a frame it has just made stands at the root's corner until then,
    // and one it kept may be moved at once or a moment later. So the place
    // counts once the frame has left the corner and then stayed put for a
    // while (a window placed where asked is moved only once, and a later
    // move would show here as a failure, never the other way round).
    QPoint placed(Window* shown)
    {
        const quint64 id = bwtest::idOf(shown);
        QPoint last;
        QElapsedTimer still;
        const bool settled = QTest::qWaitFor(
            [&] {
                const quint64 frame = wm.parentOf(id);
                const QPoint now = wm.position(id);
                if (!wm.isViewable(id) || !frame || wm.position(frame).isNull() ||
                    now != last) {
                    last = now;
                    still.start();
                    return false;
                }
                return still.elapsed() >= kStillMs;
            },
            kWindowManagerWaitMs);
        EXPECT_TRUE(settled) << "viewable " << wm.isViewable(id) << ", framed "
                             << (wm.parentOf(id) != 0);
        return wm.position(id);
    }

    static constexpr int kStillMs = bwtest::scaledMs(1000);
};

} // namespace

TEST_F(ShownAgainOnXWaylandTest, TheMainWindowComesBackWhereItWasAfterEachSecondStart)
{
    serveSecondStarts();
    startProgram();
    const QPoint first = placed(window);
    for (int showing = 2; showing <= 5; ++showing) {
        const quint64 id = bwtest::idOf(window);
        window->Close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wm.isViewable(id); }, kWindowManagerWaitMs));
        bwtest::startAgain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Visible(); }, kWindowManagerWaitMs));
        EXPECT_EQ(text(placed(window)), text(first)) << "showing " << showing;
    }
}
