#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "framework/app/Application.h"
#include "mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>
#include <unistd.h>

using NotesTest = bwtest::NotesProgramTest;

namespace {
// CLOCK_MONOTONIC, one clock for the test and the child it forks.
qint64 steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The session ending (SIGTERM at log-out) closes the program as Quit does:
// the shown note's edits are written and the database closed before the
// process ends.

TEST_F(NotesTest, SessionEnd_SavesTheShownNoteAndClosesTheDatabase)
{
    home->shareWithChildProcesses();
    EXPECT_EXIT(
        {
            addNote(addCategory("Work"), "Plan", "stored");
            startProgram();
            Application::handleTermination();
            window->edNote()->setText("typed before the log-out");
            Application::setExitFunctionForTesting([this](int) {
                std::cerr << (db()->isConnected() ? "@still connected@" : "@closed@");
            });
            std::raise(SIGTERM);
            for (;;)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        ::testing::ExitedWithCode(0), "@closed@");

    SQLDatabase check;
    check.setDatabaseFile(databaseFile());
    ASSERT_TRUE(check.Connect());
    auto rows = check.SQLSelect("SELECT Note FROM Notes WHERE Description = 'Plan'");
    ASSERT_TRUE(rows && !rows->EOF());
    EXPECT_EQ(rows->IdxField(1).StringValue(), "typed before the log-out");
}

// The session may end while the main thread is busy (a long print laying out
// its pages, say) and reads no signal: the grace runs from the signal all the
// same. A spell shorter than the grace still lets the shown note be saved; a
// main thread that stays busy does not keep the process alive past it.
struct BusyCase {
    const char* name;
    int busyMs;
    const char* expectedOutput; // what the child writes to stderr
    bool saved;
};

void PrintTo(const BusyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionEndWhileBusyTest : public NotesTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(SessionEndWhileBusyTest, EndsWithinTheGraceFromTheSignal)
{
    const BusyCase c = GetParam();
    home->shareWithChildProcesses();
    const QString sentAtFile = home->path() + "/sigterm-sent-at";
    EXPECT_EXIT(
        {
            addNote(addCategory("Work"), "Plan", "stored");
            startProgram();
            Application::handleTermination();
            window->edNote()->setText("typed before the log-out");
            Application::setExitFunctionForTesting([](int) { std::cerr << "@closed@"; });
            QTimer::singleShot(0, [&] {
                // The session's SIGTERM comes from outside while this
                // handler keeps the main thread from the event loop.
                std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    QFile sentAt(sentAtFile);
                    if (sentAt.open(QIODevice::WriteOnly))
                        sentAt.write(QByteArray::number(steadyNowMs()));
                    sentAt.close();
                    ::kill(::getpid(), SIGTERM);
                }).detach();
                const qint64 until = steadyNowMs() + c.busyMs;
                while (steadyNowMs() < until) {
                }
                std::cerr << "@busy spell over@";
            });
            for (;;)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        ::testing::ExitedWithCode(0), c.expectedOutput);
    const qint64 endedAt = steadyNowMs();

    QFile sentAt(sentAtFile);
    ASSERT_TRUE(sentAt.open(QIODevice::ReadOnly));
    const qint64 sinceSignal = endedAt - sentAt.readAll().toLongLong();
    EXPECT_LT(sinceSignal, Application::kSessionEndGraceMs + 1500)
        << "the process must end within the grace counted from the signal";
    if (c.saved) {
        EXPECT_EQ(storedValue("SELECT Note FROM Notes WHERE Description = 'Plan'"),
                  "typed before the log-out");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEndWhileBusyTest,
                         ::testing::Values(BusyCase{"ASpellShorterThanTheGraceStillSaves", 1000,
                                                    "@busy spell over@@closed@", true},
                                           BusyCase{"AMainThreadThatStaysBusyEndsAtTheGrace", 20000,
                                                    "^[^@]*$", false}),
                         [](const auto& info) { return std::string(info.param.name); });
