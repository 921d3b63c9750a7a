#pragma once

#include "support/NotesProgram.h"

#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/files/FolderItem.h"
#include "mainwindow/MainWindow.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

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

// The program on a notes database made beforehand, with a JournalMainWindow
// for its main window.
class PrefsTest : public bwtest::NotesProgramTest {
protected:
    void TearDown() override;
    MainWindow* makeMainWindow() override;

    // Makes a notes database at file, keyed with key, with the category
    // "Kept" holding the notes "First" and "Second".
    static void makeKeptDatabase(const FolderItem& file, const QString& key = {});
    // Runs the real start-up, answering the master password prompt with key
    // when one is given, and forgets the calls the start-up made.
    App* startProgram(const QString& key = {});

    // Opens the preferences through the main window's command; action runs
    // on the window while it is up and must close it.
    void withPrefs(const std::function<void(PrefsWindow*)>& action);

    // Expects the yes/no question about replacing a file and answers it.
    static void expectOverwriteQuestion(bool yes);

public:
    static QMap<QString, QString> prefs();
    static QStringList prefKeys();

protected:
    JournalMainWindow* journal = nullptr;
};
