#pragma once

#include "support/FreshHome.h"

#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/files/FolderItem.h"
#include "mainwindow/MainWindow.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class App;
class PrefsWindow;

// The main window with a journal of the calls the preferences window makes
// on it, each with the preferences as they stood at that moment. The
// window's own enabling pass (run whenever it becomes active again) is left
// out: it is not the preferences window's doing.
class JournalMainWindow : public MainWindow {
public:
    struct Call {
        QString name;
        QMap<QString, QString> prefs; // every key of the preferences file
        bool wordCountSwitch, cursorInNoteSwitch;
    };
    std::vector<Call> calls;

    void SetFontAndColour() override;
    void UpdatePos() override;
    void ToolbarStatus() override;
    void Event_EnableMenuItems() override;
    QStringList callNames() const;

private:
    void record(const QString& name);
    bool m_inEnablingPass = false;
};

// The program started in a fresh HOME on a notes database made beforehand,
// with helpers that answer its modal windows.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The default database file's place (its folder made as the program
    // makes it).
    static FolderItem defaultDatabaseFile();
    // Makes a notes database at file, keyed with key, with the category
    // "Kept" holding the notes "First" and "Second".
    static void makeDatabase(const FolderItem& file, const QString& key = {});
    // Runs the real start-up with a JournalMainWindow, answering the master
    // password prompt with key when one is given.
    App* startProgram(const QString& key = {});

    // Opens the preferences through the main window's command; action runs
    // on the window while it is up and must close it.
    void withPrefs(const std::function<void(PrefsWindow*)>& action);

    // Expects the next modal window to be the message sheet (or box) with
    // exactly this text, and dismisses it.
    static void expectMessage(const QString& text);
    // Expects the yes/no question about replacing a file and answers it.
    static void expectOverwriteQuestion(bool yes);

public:
    static QMap<QString, QString> prefs();
    static QStringList prefKeys();

protected:
    std::unique_ptr<bwtest::FreshHome> home;
    JournalMainWindow* window = nullptr;
};
