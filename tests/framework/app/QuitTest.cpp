#include "framework/app/Application.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/controls/Label.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <thread>

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

// Quit ends the process, so each case runs as a death test. The steps write
// markers to stderr; the expected output holds each step exactly once, in
// order, and nothing after the last one.

namespace {

void mark(const char* step)
{
    std::fputs(step, stderr);
}

class ProbeMainWindow : public Window {
public:
    std::function<void()> onCancelClose;

protected:
    bool Event_CancelClose(bool appQuitting) override
    {
        mark(appQuitting ? "@cancel-close(quitting)@" : "@cancel-close@");
        if (onCancelClose)
            onCancelClose();
        // Quitting cannot be refused, whatever the window answers.
        return true;
    }
    void Event_Close() override { mark("@window-close@"); }
};

class ProbeDialog : public Window {};

// A message box as the program makes them: its text in a label.
class MessageDialog : public Window {
protected:
    void CreateControls() override
    {
        addNew<Label>(QStringLiteral("stMsg"), 10, 10, 200, 40)->setText("Unable to save\nthe note.");
    }
};

class ProbeApp : public Application {
public:
    std::function<void()> onOpen;
    std::function<void()> onClose;

protected:
    void Event_Open() override
    {
        if (onOpen)
            onOpen();
        mark("@after-open@");
    }
    void Event_Close() override
    {
        mark("@app-close@");
        if (onClose)
            onClose();
    }
};

ProbeApp* makeAppWithMainWindow()
{
    auto* app = new ProbeApp;
    app->setDefaultWindow(Window::Create<ProbeMainWindow>());
    return app;
}

ProbeMainWindow* mainWindow(ProbeApp* app)
{
    return static_cast<ProbeMainWindow*>(app->defaultWindow());
}

struct QuitCase {
    const char* name;
    std::function<void()> scenario;
};

void PrintTo(const QuitCase& quitCase, std::ostream* os)
{
    *os << quitCase.name;
}

const char* const kCloseSequenceOnce =
    "^[^@]*@cancel-close\\(quitting\\)@@window-close@@app-close@[^@]*$";

class QuitTest : public ::testing::TestWithParam<QuitCase> {};

} // namespace

TEST_P(QuitTest, RunsTheCloseSequenceOnceAndNothingAfterIt)
{
    EXPECT_EXIT(GetParam().scenario(), ::testing::ExitedWithCode(0), kCloseSequenceOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Quit, QuitTest,
    ::testing::Values(QuitCase{"FromTheProgram",
                               [] {
                                   ProbeApp* app = makeAppWithMainWindow();
                                   app->Quit(0);
                                   mark("@after-quit@");
                               }},
                      // Qt's quit() does nothing before its event loop runs: a user in the
                      // start-up password prompt could never leave it.
                      QuitCase{"InsideAModalWindowBeforeTheEventLoop",
                               [] {
                                   Application::Run([] {
                                       ProbeApp* app = makeAppWithMainWindow();
                                       app->onOpen = [app] {
                                           ModalTestHook::expect([app](Window*) {
                                               app->Quit(0);
                                               mark("@after-quit@");
                                           });
                                           Window::Create<ProbeDialog>()->ShowModal();
                                           mark("@after-modal@");
                                       };
                                   });
                                   mark("@after-run@");
                               }},
                      QuitCase{"AgainFromTheWindowsCloseHandling",
                               [] {
                                   ProbeApp* app = makeAppWithMainWindow();
                                   mainWindow(app)->onCancelClose = [app] {
                                       app->Quit(0);
                                       mark("@after-inner-quit@");
                                   };
                                   app->Quit(0);
                                   mark("@after-quit@");
                               }},
                      QuitCase{"AgainFromTheApplicationsClose",
                               [] {
                                   ProbeApp* app = makeAppWithMainWindow();
                                   app->onClose = [app] {
                                       app->Quit(0);
                                       mark("@after-inner-quit@");
                                   };
                                   app->Quit(0);
                                   mark("@after-quit@");
                               }}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// The session asks the program to end (SIGTERM at log-out): the same close
// sequence as Quit, once, from wherever the program is, and nothing may keep
// the session waiting.

namespace {

struct SessionEndCase {
    const char* name;
    std::function<void()> scenario;
    const char* expectedOutput;
};

void PrintTo(const SessionEndCase& sessionEndCase, std::ostream* os)
{
    *os << sessionEndCase.name;
}

// Runs the program with the given setup, and asks it to end once its event
// loop runs.
void runAndTerminateFromTheEventLoop(const std::function<void(ProbeApp*)>& setUp)
{
    Application::Run([&setUp] {
        ProbeApp* app = makeAppWithMainWindow();
        setUp(app);
        app->onOpen = [] { QTimer::singleShot(0, [] { std::raise(SIGTERM); }); };
    });
    mark("@after-run@");
}

class SessionEndTest : public ::testing::TestWithParam<SessionEndCase> {};

} // namespace

TEST_P(SessionEndTest, RunsTheCloseSequenceOnceAndNeverWaitsForTheUser)
{
    EXPECT_EXIT(GetParam().scenario(), ::testing::ExitedWithCode(0), GetParam().expectedOutput);
}

INSTANTIATE_TEST_SUITE_P(
    SessionEnd, SessionEndTest,
    ::testing::Values(
        SessionEndCase{"InTheEventLoop", [] { runAndTerminateFromTheEventLoop([](ProbeApp*) {}); },
                       "^[^@]*@after-open@@cancel-close\\(quitting\\)@@window-close@@app-close@[^@]*$"},
        SessionEndCase{"InsideAModalWindowBeforeTheEventLoop",
                       [] {
                           Application::Run([] {
                               ProbeApp* app = makeAppWithMainWindow();
                               app->onOpen = [] {
                                   ModalTestHook::expect([](Window*) {
                                       std::raise(SIGTERM);
                                       // The modal loop goes on until the
                                       // request is heard.
                                       for (;;)
                                           QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                                   });
                                   Window::Create<ProbeDialog>()->ShowModal();
                                   mark("@after-modal@");
                               };
                           });
                           mark("@after-run@");
                       },
                       kCloseSequenceOnce},
        // A message box that nobody will see is not shown; its text goes to
        // the standard error, and the close sequence goes on.
        SessionEndCase{"AMessageInTheCloseSequence",
                       [] {
                           runAndTerminateFromTheEventLoop([](ProbeApp* app) {
                               mainWindow(app)->onCancelClose = [] {
                                   Window::Create<MessageDialog>()->ShowModal();
                                   mark("@after-message@");
                               };
                           });
                       },
                       "^[^@]*@after-open@@cancel-close\\(quitting\\)@[^@]*Unable to save the "
                       "note\\.[^@]*@after-message@@window-close@@app-close@[^@]*$"},
        // Whatever holds the close sequence up, the process ends after the
        // grace period.
        SessionEndCase{"ACloseSequenceThatHangs",
                       [] {
                           runAndTerminateFromTheEventLoop([](ProbeApp* app) {
                               mainWindow(app)->onCancelClose = [] {
                                   for (;;)
                                       std::this_thread::sleep_for(std::chrono::hours(1));
                               };
                           });
                       },
                       "^[^@]*@after-open@@cancel-close\\(quitting\\)@[^@]*$"}),
    [](const ::testing::TestParamInfo<SessionEndCase>& info) { return std::string(info.param.name); });
