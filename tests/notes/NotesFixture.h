#pragma once

#include "support/FreshHome.h"

#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class Listbox;
class MainWindow;
class Window;

// The real program on a notes database made beforehand in a fresh HOME: the
// test fills the file through seed(), then start() runs the program's own
// start-up (without its event loop), which shows the main window and fills
// its lists.
class NotesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FolderItem databaseFile() const;
    // A connection for filling the database before start().
    SQLDatabase& seed();
    qint64 addCategory(const QString& name);
    qint64 addNote(qint64 categoryId, const QString& description, const QString& text = {},
                   const QString& secureCode = {});

    MainWindow* start();
    SQLDatabase* db() const;

    // A column of a stored note, read through the program's own connection.
    QString stored(qint64 noteId, const QString& column) const;
    qint64 storedCount(const QString& where = {}) const;
    // The row whose hidden ID is id; -1 when none.
    static int rowOf(Listbox* list, qint64 id);
    static qint64 idAt(Listbox* list, int row);

    // The next modal window is a message box with this text; it is answered OK.
    static void expectMessage(const QString& text);
    // The next message box is a database error report; its text is kept.
    static void expectDatabaseError(QString* text);
    // The next modal window is the secure-code prompt: it is answered with
    // code and OK, or cancelled when code is null.
    static void expectSecureCode(const QString& code);

    std::unique_ptr<bwtest::FreshHome> home;
    std::unique_ptr<SQLDatabase> m_seed;
    MainWindow* window = nullptr;
};
