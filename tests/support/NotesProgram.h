#pragma once

#include "framework/app/ModalTestHook.h"
#include "framework/files/FolderItem.h"
#include "support/FreshHome.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class App;
class Listbox;
class MainWindow;
class SQLDatabase;

namespace bwtest {

// The real program started on a notes database made beforehand in a fresh
// HOME, with helpers that answer its modal windows and read back what it
// stored through a connection of their own.
class NotesProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FolderItem databaseFile() const;
    // The notes database at its default place, both tables, connected; the
    // test adds rows (bwtest::addCategory, addNote) and lets it go before
    // the program starts.
    std::unique_ptr<SQLDatabase> makeDatabase();
    // Runs the real start-up (the log-in of an unencrypted file included)
    // and leaves the event loop at once.
    App* startProgram();
    MainWindow* main() const;

    // What the database holds now, read by a connection of its own: the
    // names of all categories, sorted, and the descriptions of one
    // category's notes, sorted.
    QStringList storedCategories() const;
    QStringList storedNotes(qint64 categoryId) const;
    // The first column of the first row a query answers, as text; "<none>"
    // when no row comes back.
    QString storedValue(const QString& select) const;
    // Runs a statement on the program's own connection (a temporary trigger
    // that makes a later statement fail, say).
    void onProgramConnection(const QString& statement) const;

public:
    // The visible texts of a list's rows, in order.
    static QStringList rowsOf(Listbox* list);
    // The row of a list whose visible text is text; -1 when none.
    static int rowOf(Listbox* list, const QString& text);
    // Selects exactly these rows of a list, as Ctrl-clicks would.
    static void selectRows(Listbox* list, const QList<int>& rows);

    // Answers for the program's modal windows.
    // A message box (error or information) with exactly this text: OK.
    static ModalTestHook::Action message(const QString& text);
    // The database error box: OK.
    static ModalTestHook::Action databaseError();
    // The yes/no question with exactly this text: Yes or No.
    static ModalTestHook::Action question(const QString& text, bool yes);

protected:
    std::unique_ptr<FreshHome> home;
};

} // namespace bwtest
