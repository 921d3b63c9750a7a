#pragma once

#include "framework/app/ModalTestHook.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "support/FreshHome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class App;
class FindWindow;
class Listbox;
class MainWindow;
class Window;

namespace bwtest {

// The real program started on a notes database made beforehand in a fresh
// HOME: the test fills the file, startProgram() runs the program's own
// start-up (without its event loop), and the helpers answer its modal
// windows and read back what it stored through a connection of their own.
class NotesProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static FolderItem databaseFile();
    // The notes database at its default place, both tables, keyed with key
    // (none: unencrypted). The connection stays with the fixture so that the
    // test can fill the file; startProgram() lets it go.
    SQLDatabase& makeDatabase(const QString& key = {});
    // Rows added to that database (made first when the test has not), each
    // committed; they answer the new row's ID.
    qint64 addCategory(const QString& name);
    qint64 addNote(qint64 categoryId, const QString& description, const QString& text = {},
                   const QString& secureCode = {});
    // Lets the test's connection go, so that the file stands as the program
    // will find it.
    void closeDatabase();

    // Runs the real start-up (the log-in included, its prompt answered with
    // key when one is given) and leaves the event loop at once; window is
    // the main window it made.
    App* startProgram(const QString& key = {});
    // A main window of the test's own, made before the start-up asks for
    // one so that it becomes the main window; none by default.
    virtual MainWindow* makeMainWindow() { return nullptr; }
    // The program's own connection.
    static SQLDatabase* db();
    // Runs a statement on the program's own connection (a temporary trigger
    // that makes a later statement fail, say).
    static void onProgramConnection(const QString& statement);

    // What the database file holds, read by a connection of their own (to
    // the program's file with the program's key once it runs, so that a
    // moved or re-keyed file is still read): the first column of every row a
    // query answers, as text, and of its first row ("<none>" when no row
    // comes back).
    QStringList storedColumn(const QString& select) const;
    QString storedValue(const QString& select) const;
    // All category names, sorted; one category's note descriptions, sorted.
    QStringList storedCategories() const;
    QStringList storedNotes(qint64 categoryId) const;
    // A column of one stored note; the number of notes matching where.
    QString stored(qint64 noteId, const QString& column) const;
    qint64 storedCount(const QString& where = {}) const;
    // The result code of a fresh connection to the default file with key:
    // 0 when it opens the file, 26 when the key does not.
    static int connectWith(const QString& key);

public:
    // The visible texts of a list's rows, in order, the first columns of
    // each row joined by "|".
    static QStringList rowsOf(Listbox* list, int columns = 1);
    // The row of a list whose visible text is text; -1 when none.
    static int rowOf(Listbox* list, const QString& text);
    // The row whose hidden ID is id; -1 when none.
    static int rowOfId(Listbox* list, qint64 id);
    static qint64 idAt(Listbox* list, int row);
    // Selects exactly these rows of a list, as Ctrl-clicks would.
    static void selectRows(Listbox* list, const QList<int>& rows);
    // The same for the rows whose visible texts are these.
    static void selectRows(Listbox* list, const QStringList& texts);

    // The text of a window's label; pushes one of its buttons.
    static QString textOf(Window* window, const char* label = "stMsg");
    static void push(Window* window, const char* button);

    // Answers for the program's modal windows, for ModalTestHook::expect.
    // A message box (error or information) with exactly this text: OK.
    // windowClass, when given, tells the box on its own ("NotifyBoxWindow")
    // from the one attached to a window ("NotifyWindow").
    static ModalTestHook::Action message(const QString& text, const char* windowClass = nullptr);
    static ModalTestHook::Action messageStartingWith(const QString& prefix,
                                                     const char* windowClass = nullptr);
    // The database error box: OK; its text is kept in *text when given.
    static ModalTestHook::Action databaseError(QString* text = nullptr);
    // The yes/no question with exactly this text: Yes or No.
    static ModalTestHook::Action question(const QString& text, bool yes);
    // The secure-code prompt: code and OK, or Cancel when code is null.
    static ModalTestHook::Action secureCode(const QString& code);

    // Shows the find dialog modally, as the find command does, and runs body
    // on it once it is on screen; a dialog still open afterwards is closed.
    static void runFindWindow(const std::function<void(FindWindow*)>& body);
    // Sets the options and the term and pushes Find.
    static void search(FindWindow* find, const QString& term, bool wholeWord = false,
                       bool caseSensitive = false);

protected:
    std::unique_ptr<FreshHome> home;
    MainWindow* window = nullptr;

private:
    std::unique_ptr<SQLDatabase> m_made;
    QString m_key;
};

} // namespace bwtest
