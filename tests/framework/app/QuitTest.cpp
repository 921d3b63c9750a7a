#include "framework/app/Application.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"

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
