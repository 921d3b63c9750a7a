#include "core/App.h"
#include "framework/app/Application.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/platform/SingleInstance.h"
#include "mainwindow/MainWindow.h"
#include "security/LogInWindow.h"
#include "support/NotesProgram.h"
#include "support/Timeouts.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The re-lock with Qt's Wayland plugin, under a compositor
// (scripts/test-wayland.sh runs a headless weston). The minimise box of
// Qt's own title bar, the one weston shows, asks the compositor to
// minimise; the plugin then reports the window as normal at once, since
// the shell protocol has no minimised state. The window must still hide,
// and a second start must ask for the master password and show it again.

namespace {

const QString kKey = "secret";
constexpr int kWaitMs = bwtest::scaledMs(10000);

class ReLockOnWaylandTest : public bwtest::NotesProgramTest {
protected:
    void SetUp() override
    {
        NotesProgramTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "wayland");
        m_running = std::make_unique<SingleInstance>("brindlewick-notes");
        ASSERT_TRUE(m_running->start());
        QObject::connect(m_running.get(), &SingleInstance::reOpenRequested,
                         [] { Application::instance()->handleReOpen(); });
    }
    void TearDown() override
    {
        m_running.reset();
        NotesProgramTest::TearDown();
    }

    // A later start of the program, as the user makes it.
    static void startAgain()
    {
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(BW_TEST_PROGRAM, {});
        ASSERT_TRUE(second.waitForFinished(kWaitMs));
        EXPECT_EQ(second.exitCode(), 0);
    }

private:
    std::unique_ptr<SingleInstance> m_running;
};

} // namespace

TEST_F(ReLockOnWaylandTest, TheTitleBarsMinimiseBoxHidesTheWindowUntilThePasswordIsGiven)
{
    makeDatabase(kKey);
    addNote(addCategory("Home"), "home note", "private text");
    startProgram(kKey);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget(), kWaitMs));
    ASSERT_TRUE(App::instance()->DB()->EncryptionKey() == kKey);

    // What the minimise box does.
    window->widget()->windowHandle()->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->Visible(); }, kWaitMs))
        << "the re-lock hides the main window";
    EXPECT_TRUE(App::instance()->WasClosed());

    bool asked = false;
    ModalTestHook::expect([&asked](Window* shown) {
        auto* prompt = qobject_cast<LogInWindow*>(shown);
        ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
        asked = true;
        prompt->edPassword()->setText(kKey);
        prompt->btnOk()->Push();
    });
    startAgain();
    ASSERT_TRUE(QTest::qWaitFor([&asked] { return asked; }, kWaitMs))
        << "the second start asks for the password";
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->Visible(); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget(), kWaitMs));
    EXPECT_FALSE(App::instance()->WasClosed());
}
