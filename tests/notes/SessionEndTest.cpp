#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "framework/app/Application.h"
#include "mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <csignal>
#include <iostream>

using NotesTest = bwtest::NotesProgramTest;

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
