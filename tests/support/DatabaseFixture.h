#pragma once

#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "support/FileMode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace bwtest {

// The place the program looks for its database when no other is set, its
// folder made as the program makes it.
FolderItem defaultDatabaseFile();

// The statements that make the two tables of a notes database.
QStringList notesSchema();

// A new notes database at file (both tables, no rows), connected.
std::unique_ptr<SQLDatabase> createNotesDatabase(const FolderItem& file, const QString& key = {});

// Adds a row and commits; answers its ID.
qint64 addCategory(SQLDatabase& db, const QString& name);
qint64 addNote(SQLDatabase& db, qint64 categoryId, const QString& description, const QString& text,
               const QString& secureCode = {});

// Opens the file in a connection of its own, straight on the engine, with
// exactly these cipher settings (0 leaves the library's default), and reads
// its schema. Answers SQLite's result code (0 when it opens).
int openRaw(const QString& path, const QByteArray& key, int kdfIterations, int pageSize);

// What another SQLite tool leaves behind: the file at path (a notes
// database keyed with key) put in WAL mode by a connection straight on the
// engine. With a category name, that connection also adds the category
// and ends without writing its log into the file (as a crash would), so
// the commit is only in the "-wal" file beside it. Answers SQLite's result
// code.
int leaveInWalMode(const QString& path, const QByteArray& key, const QString& category = {});

} // namespace bwtest
