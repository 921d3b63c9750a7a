/*
 * Drives the program's windows from two sides at once: requests and queries go through wm's own X
 * connection, while the Window objects tell what Qt believes. Both sides change asynchronously, so
 * the helpers poll with qWaitFor, which keeps Qt's events running, until they agree or
 * kWindowManagerWaitMs passes. SetUp must succeed first, and serveSecondStarts must precede
 * startAgain for a re-open to be counted here.
 */
#include "support/WindowManagerFixture.h"

#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/platform/SingleInstance.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace bwtest {

quint64 idOf(Window* window)
{
    // winId() creates the native window if the widget has none yet.
    return quint64(window->widget()->winId());
}

// A failed ASSERT ends this function alone, not the calling test.
void startAgain()
{
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(BW_TEST_PROGRAM, {});
    ASSERT_TRUE(second.waitForFinished(kWindowManagerWaitMs));
    EXPECT_EQ(second.exitCode(), 0);
}

// Defined here, where SingleInstance is a complete type, as the unique_ptr member needs.
WindowManagerFixture::WindowManagerFixture() = default;

WindowManagerFixture::~WindowManagerFixture() = default;

void WindowManagerFixture::SetUp()
{
    NotesProgramTest::SetUp();
    // Only on xcb is winId() an X window id that wm can look up.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(wm.isOpen());
    ASSERT_FALSE(wm.name().isEmpty()) << "no window manager runs: use scripts/test-x.sh";
}

void WindowManagerFixture::TearDown()
{
    // Dropped first, so that no re-open reaches the application while the base class tears down.
    m_running.reset();
    NotesProgramTest::TearDown();
}

void WindowManagerFixture::serveSecondStarts()
{
    m_running = std::make_unique<SingleInstance>("brindlewick-notes");
    ASSERT_TRUE(m_running->start());
    QObject::connect(m_running.get(), &SingleInstance::reOpenRequested, [this] {
        // Counted before the call, so the count has already risen while handleReOpen still runs.
        ++m_reOpensHandled;
        Application::instance()->handleReOpen();
    });
}

void WindowManagerFixture::waitManaged(Window* window)
{
    const quint64 id = idOf(window);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return wm.hasProperty(id, "_NET_WM_ALLOWED_ACTIONS") && wm.isViewable(id) &&
                   window->widget()->isVisible();
        },
        kWindowManagerWaitMs))
        << window->metaObject()->className();
}

void WindowManagerFixture::waitForTheWindowManager(quint64 id)
{
    // The window must not have this state yet, or the first wait would end at once and prove
    // nothing.
    wm.addState(id, "_NET_WM_STATE_ABOVE");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return wm.atoms(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); },
        kWindowManagerWaitMs));
    wm.removeState(id, "_NET_WM_STATE_ABOVE");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !wm.atoms(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); },
        kWindowManagerWaitMs));
}

void WindowManagerFixture::minimiseAndBringBack(Window* dialog,
                                                const std::function<void()>& bringBack)
{
    waitManaged(dialog);
    const quint64 id = idOf(dialog);
    // As the user finds it: in front, with the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsActive() && wm.activeWindow() == id; },
                                kWindowManagerWaitMs));
    wm.iconify(id);
    // Without this wait, the last check could pass on the state from before the minimising.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wm.isViewable(id) && dialog->IsMinimized(); },
                                kWindowManagerWaitMs));

    bringBack();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return wm.isViewable(id) && !dialog->IsMinimized() && wm.activeWindow() == id &&
                   dialog->IsActive();
        },
        kWindowManagerWaitMs))
        << "viewable " << wm.isViewable(id) << ", minimised " << dialog->IsMinimized()
        << ", active " << dialog->IsActive();
}

} // namespace bwtest
