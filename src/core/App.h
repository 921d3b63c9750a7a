#pragma once

#include "framework/app/Application.h"

#include <QString>
#include <memory>

class MenuItem;
class SQLDatabase;

// The application object: exactly one exists for the whole run. It owns the
// one connection to the notes database (DB), carries the state the windows
// share, and handles the application's events: Open (make the database
// connection and log in), Activate (the main window's title),
// HandleAppleEvent (the re-open event, with the master password re-lock)
// and Close (close the database, empty the clipboard when asked to).
class App : public Application {
    Q_OBJECT
public:
    App();
    ~App() override;

    // The application object, typed; nullptr before the start-up made it.
    static App* instance();

    // The open notes database; nullptr until Event_Open has made it, and
    // the same object from then on.
    SQLDatabase* DB() const { return m_DB.get(); }

    // Result of the category dialog: true after it saved a category.
    bool WasSaved() const { return m_WasSaved; }
    void setWasSaved(bool saved) { m_WasSaved = saved; }
    // Input of the category dialog: true to create a category, false to
    // rename the one whose ID is InputRecNo (-1 when creating).
    bool InputNew() const { return m_InputNew; }
    void setInputNew(bool isNew) { m_InputNew = isNew; }
    int InputRecNo() const { return m_InputRecNo; }
    void setInputRecNo(int recNo) { m_InputRecNo = recNo; }
    // The rows of the category and note lists to select when they are filled.
    int cidx() const { return m_cidx; }
    void setCidx(int row) { m_cidx = row; }
    int NIdx() const { return m_NIdx; }
    void setNIdx(int row) { m_NIdx = row; }
    // The text last accepted in the master password prompt.
    QString MasterPassword() const { return m_MasterPassword; }
    void setMasterPassword(const QString& password) { m_MasterPassword = password; }
    // True once the main window was closed (hidden) while the program runs on.
    bool WasClosed() const { return m_WasClosed; }
    void setWasClosed(bool closed) { m_WasClosed = closed; }
    // True while the master password prompt runs.
    bool LoggingIn() const { return m_LoggingIn; }
    void setLoggingIn(bool loggingIn) { m_LoggingIn = loggingIn; }
    // True until the history list has been offered its first entry.
    bool FirstTime() const { return m_FirstTime; }
    void setFirstTime(bool firstTime) { m_FirstTime = firstTime; }

    // Creates the database file at DB's file with DB's key and both tables
    // in one step, and connects; quits the program on failure.
    virtual void CreateDatabaseFile();
    // Shows the last error of DB; rolls back the open transaction when asked.
    // A file another program holds (see SQLDatabase::InUseElsewhere) is
    // named as such, in InUseElsewhereMessage.
    virtual void DisplayDatabaseError(bool rollback);
    static QString InUseElsewhereMessage();
    // The absolute path of the folder that holds the database file, ending
    // with the path separator.
    virtual QString LocationFolder();
    // Opens the database at start-up (startup true), or asks for the master
    // password again on re-opening; ends by placing, showing and filling the
    // main window.
    virtual void LogIn(bool startup);
    // The master password prompt: repeats until the entry is accepted or the
    // user quits, then ends like every log-in.
    virtual void ShowLogIn(bool startup);

protected:
    void Event_Activate() override;
    bool Event_HandleAppleEvent(const AppleEvent& event, const QString& eventClass,
                                const QString& eventID) override;
    void Event_Close() override;
    void Event_Open() override;

    // The common end of every successful log-in: the main window placed,
    // shown and filled (once no modal window is open), WasClosed cleared.
    void LogInTail();

private:
    std::unique_ptr<SQLDatabase> m_DB;
    bool m_WasSaved = false;
    bool m_InputNew = true;
    int m_InputRecNo = -1;
    int m_cidx = 0;
    int m_NIdx = 0;
    QString m_MasterPassword;
    bool m_WasClosed = false;
    bool m_LoggingIn = false;
    bool m_FirstTime = true;
    bool m_listsReloadWaiting = false;
    // The note the main window showed at the last log-in (-1 for none).
    int m_noteShownAtLogIn = -1;
};

// Items of the application's menu bar, found by name anywhere in it;
// nullptr when there is no such item.
MenuItem* EditMenu();
MenuItem* EditSelectAll();
MenuItem* EditUndo();
