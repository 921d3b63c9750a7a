#pragma once

#include "support/FreshHome.h"

#include "framework/app/ModalTestHook.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class FindWindow;
class Listbox;
class Window;

// A fresh HOME whose notes database the test fills before the real
// start-up opens it, and helpers that answer the program's modal windows.
class RunningProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static FolderItem databaseFile();
    // A new, empty notes database at the place the program looks for it,
    // connected; the test fills it and may keep it open beside the program.
    std::unique_ptr<SQLDatabase> makeDatabase();
    // Runs the real start-up (log-in, main window, lists) and leaves the
    // event loop at once.
    void startProgram();

    // Shows the find dialog modally, as the find command does, and runs body
    // on it once it is on screen; a dialog still open afterwards is closed.
    static void runFindWindow(const std::function<void(FindWindow*)>& body);
    // The message box that must come next: its text, then OK.
    static void expectMessage(const QString& text);
    // The same for a message whose text starts with prefix.
    static void expectMessageStartingWith(const QString& prefix);
    // Sets the options and the term and pushes Find.
    static void search(FindWindow* find, const QString& term, bool wholeWord = false,
                       bool caseSensitive = false);
    // Every row of a list, its cells joined by "|".
    static QStringList rowsOf(Listbox* list, int columns = 5);

    std::unique_ptr<bwtest::FreshHome> home;
};
