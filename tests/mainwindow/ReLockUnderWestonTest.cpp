#include "core/Globals.h"
#include "dialogs/CategoryWindow.h"
#include "dialogs/FindWindow.h"
#include "framework/app/Window.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "mainwindow/MainWindow.h"
#include "security/LogInWindow.h"
#include "support/WindowManagerFixture.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <string>
#include <xcb/xcb.h>

// The re-lock with a window of the program open, under weston's X window
// manager (scripts/with-weston-xwayland.sh). weston offers an X window no
// minimise (its frames have a maximise and a close box only, and it does not
// act on a minimise request), so what the user can do there is the close
// box of the main window, which hides it like the minimise under the re-lock.
// While one of the program's windows is up over the main window, that must
// leave both on screen and together: hidden under its dialog, the main
// window would come back from where weston last framed it, or not at all
// once the dialog has gone.

using bwtest::idOf;
using bwtest::kWindowManagerWaitMs;

namespace {

const QString kKey = "secret";

// Notes each close request the X server hands the program for a window.
class CloseRequests : public QAbstractNativeEventFilter {
public:
    explicit CloseRequests(quint64 window) : m_window(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CloseRequests() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<const xcb_client_message_event_t*>(event)->window == m_window)
            ++m_seen;
        return false;
    }

    int seen() const { return m_seen; }

private:
    quint64 m_window;
    int m_seen = 0;
};

struct OpenWindowCase {
    const char* name;
    std::function<void()> open;
};

void PrintTo(const OpenWindowCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReLockUnderWestonTest : public bwtest::WindowManagerFixture,
                              public ::testing::WithParamInterface<OpenWindowCase> {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        ASSERT_EQ(wm.name(), "Weston WM") << "run under scripts/with-weston-xwayland.sh";
    }

    bool onScreen(quint64 id)
    {
        return QTest::qWaitFor([&] { return wm.isViewable(id) && wm.parentOf(id) != 0; },
                               kWindowManagerWaitMs);
    }

    // The close box of the main window, once the program has had the
    // request and done with it.
    void closeBoxOfTheMainWindow()
    {
        const quint64 id = idOf(window);
        CloseRequests requests(id);
        wm.closeBox(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests.seen() > 0; }, kWindowManagerWaitMs))
            << "the close request reached the program";
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_P(ReLockUnderWestonTest, TheCloseBoxLeavesTheMainWindowShownUnderAWindowLeftOpen)
{
    serveSecondStarts();
    makeDatabase(kKey);
    addNote(addCategory("Home"), "Shopping", "milk");
    startProgram(kKey);
    ASSERT_TRUE(onScreen(idOf(window)));
    bool asked = false;
    ModalTestHook::expect([&](Window* shown) {
        const quint64 dialog = idOf(shown);
        ASSERT_TRUE(onScreen(dialog));
        ASSERT_EQ(wm.transientFor(dialog), idOf(window));
        // What weston would make of a minimise request, from a pager or
        // Qt's own minimise, for either window.
        wm.iconify(idOf(window));
        wm.iconify(dialog);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            closeBoxOfTheMainWindow();
            ASSERT_FALSE(HasFatalFailure());
            // A second start with the main window shown asks nothing.
            const int reOpens = reOpensHandled();
            bwtest::startAgain();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return reOpensHandled() > reOpens; }, kWindowManagerWaitMs));
            QCoreApplication::processEvents();
            EXPECT_TRUE(window->Visible());
            EXPECT_TRUE(wm.isViewable(idOf(window)));
            EXPECT_TRUE(wm.isViewable(dialog));
            EXPECT_EQ(wm.transientFor(dialog), idOf(window));
        }
        asked = true;
        if (!shown->isClosed())
            shown->Close();
    });
    GetParam().open();
    EXPECT_TRUE(asked);

    // Once the window has gone, the same close box hides the main window, and
    // the re-lock asks for the password at the next start.
    closeBoxOfTheMainWindow();
    ASSERT_FALSE(window->Visible());
    bool loggedIn = false;
    ModalTestHook::expect([&](Window* shown) {
        auto* prompt = qobject_cast<LogInWindow*>(shown);
        ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
        prompt->edPassword()->setText(kKey);
        prompt->btnOk()->Push();
        loggedIn = true;
    });
    bwtest::startAgain();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return loggedIn && onScreen(idOf(window)); }, kWindowManagerWaitMs));
}

INSTANTIATE_TEST_SUITE_P(
    OpenWindows, ReLockUnderWestonTest,
    ::testing::Values(OpenWindowCase{"Find", [] { FindWindow::instance()->ShowModal(); }},
                      OpenWindowCase{"Category", [] { CategoryWindow::instance()->ShowModal(); }},
                      OpenWindowCase{"MessageBox", [] { Globals::ErrorBox("Something failed."); }},
                      OpenWindowCase{"Question", [] { Globals::AskUser("Delete the note?"); }}),
    [](const auto& info) { return std::string(info.param.name); });
