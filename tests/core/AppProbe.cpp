#include "AppProbe.h"

#include "core/StartUp.h"
#include "framework/database/SQLDatabase.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

QStringList& ProbeApp::journal()
{
    static QStringList entries;
    return entries;
}

void ProbeApp::Event_Open()
{
    // The default window is set once its construction, Open included, is over.
    journal() << (defaultWindow() ? "Event_Open begins after the main window was made"
                                  : "Event_Open begins before the main window");
    App::Event_Open();
    journal() << "Event_Open ends";
}

void ProbeApp::LogIn(bool startup)
{
    App::LogIn(startup);
    journal() << (startup ? "log-in ends" : "re-lock ends");
}

void ProbeApp::ShowLogIn(bool startup)
{
    journal() << (startup ? "prompt at start-up" : "prompt on re-open");
    if (startup) {
        DB()->setEncryptionKey(kPassword);
        ASSERT_TRUE(DB()->Connect());
    }
    LogInTail();
}

ProbeApp* startProgram()
{
    ProbeApp* app = nullptr;
    // Leaves the event loop as soon as it runs; nothing at start-up may run
    // a modal window in these tests.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    const int code = Application::Run([&app] {
        StartUp([&app] {
            app = new ProbeApp;
            return app;
        });
    });
    EXPECT_EQ(code, 0);
    return app;
}
