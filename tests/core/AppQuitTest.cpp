#include "core/App.h"
#include "core/StartUp.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/controls/PushButton.h"
#include "framework/files/FolderItem.h"
#include "framework/files/SpecialFolder.h"
#include "support/DatabaseFixture.h"
#include "support/OtherCopy.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

// Failures that leave no database to work with are reported and end the
// program. Each case runs as a death test; the steps write markers to
// stderr, so the expected output shows the message, then the application's
// Close once, and nothing of the log-in after it.

namespace {

void mark(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

class QuittingApp : public App {
public:
    std::function<QString()> location;

protected:
    QString LocationFolder() override { return location ? location() : App::LocationFolder(); }
    void LogIn(bool startup) override
    {
        App::LogIn(startup);
        mark("@log-in went on@");
    }
    void Event_Close() override
    {
        mark("@app-close@");
        App::Event_Close();
    }
};

// Runs the start-up; the message box that comes up is answered with OK and
// its text written out, line ends as "|".
void startAndReport(const std::function<QString()>& location = {})
{
    ModalTestHook::expect([](Window* w) {
        QString text;
        for (const QString& entry : ModalTestHook::shownWindows().back().texts)
            if (entry.startsWith("stMsg="))
                text = entry.mid(6);
        mark("@" + QString(w->metaObject()->className()) + ":" + text.replace('\n', '|') + "@");
        static_cast<PushButton*>(w->controlNamed("btnOk"))->Push();
    });
    Application::Run([&location] {
        StartUp([&location] {
            auto* app = new QuittingApp;
            app->location = location;
            return app;
        });
    });
    mark("@run returned@");
}

} // namespace

TEST(AppQuit, DatabaseThatCannotBeOpenedIsReportedAndTheProgramQuits)
{
    EXPECT_EXIT(
        {
            // Something by the database's name that no engine can open.
            QDir().mkpath(SpecialFolder::Preferences().AbsolutePath() +
                          "Brindlewick/Brindlewick Notes.db");
            startAndReport();
        },
        ::testing::ExitedWithCode(0),
        "^[^@]*@NotifyBoxWindow:Database error: [0-9]+\\|[^@]+@@app-close@[^@]*$");
}

TEST(AppQuit, DatabaseThatCannotBeCreatedIsReportedAndTheProgramQuits)
{
    EXPECT_EXIT(
        {
            const QString blocker = QDir::homePath() + "/not-a-folder";
            QFile file(blocker);
            file.open(QIODevice::WriteOnly);
            file.close();
            startAndReport([blocker] { return blocker + "/"; });
        },
        ::testing::ExitedWithCode(0),
        "^[^@]*@NotifyBoxWindow:There was an error when creating the "
        "database\\.@@app-close@[^@]*$");
}

// Has other, another program on the engine, put the file in WAL mode and
// keep it so from its first read on, until it ends.
static bool holdInWalMode(bwtest::OtherCopy& other)
{
    return other.readLine() == "connected 0" &&
           other.ask("PRAGMA journal_mode = WAL; SELECT count(*) FROM Categories") == "wal" &&
           other.readLine() == "0" && other.readLine() == "0";
}

// A file another SQLite program holds in WAL mode cannot be used: the start
// says why in a sentence the user can act on, rather than the engine's
// "database is locked".
TEST(AppQuit, DatabaseAnotherProgramHoldsIsNamedAndTheProgramQuits)
{
    EXPECT_EXIT(
        {
            const FolderItem file = bwtest::defaultDatabaseFile();
            bwtest::createNotesDatabase(file).reset();
            bwtest::OtherCopy other({"engine", file.AbsolutePath()});
            if (!holdInWalMode(other))
                mark("@the other program did not hold the file@");
            startAndReport();
        },
        ::testing::ExitedWithCode(0),
        "^[^@]*@NotifyBoxWindow:Another program has the notes database open\\. Close that "
        "program, then try again\\.@@app-close@[^@]*$");
}

// A new database is not made under a name whose log and index another
// program still has open (it had the file in WAL mode, and the file was
// removed under it): they would be played into the new file.
TEST(AppQuit, DatabaseThatCannotBeMadeBesideAnotherProgramsLogIsNamedAndTheProgramQuits)
{
    EXPECT_EXIT(
        {
            const FolderItem file = bwtest::defaultDatabaseFile();
            bwtest::createNotesDatabase(file).reset();
            bwtest::OtherCopy other({"engine", file.AbsolutePath()});
            if (!holdInWalMode(other) || !QFile::remove(file.AbsolutePath()))
                mark("@the other program did not hold the file@");
            startAndReport();
        },
        ::testing::ExitedWithCode(0),
        "^[^@]*@NotifyBoxWindow:Another program has the notes database open\\. Close that "
        "program, then try again\\.@@app-close@[^@]*$");
}
