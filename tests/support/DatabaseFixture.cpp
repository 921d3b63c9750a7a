/*
 * Makes notes databases for the tests and looks at them from outside the program. The creating and
 * adding helpers go through SQLDatabase, while openRaw and leaveInWalMode call SQLCipher's C
 * interface directly, so their results do not depend on the program's own connection code. The
 * adding helpers need a connected database, such as createNotesDatabase returns.
 */
#include "support/DatabaseFixture.h"

#include "framework/files/SpecialFolder.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

namespace bwtest {

FolderItem defaultDatabaseFile()
{
    FolderItem folder = SpecialFolder::Preferences().Child("Brindlewick");
    folder.CreateAsFolder(FolderItem::Access::OwnerOnly);
    return folder.Child("Brindlewick Notes.db");
}

QStringList notesSchema()
{
    return {"create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)",
            "create table Notes (Description varchar, Note blob, Created varchar, Modified "
            "varchar, SecureCode varchar, ID integer NOT NULL PRIMARY KEY, CategoryID integer)"};
}

std::unique_ptr<SQLDatabase> createNotesDatabase(const FolderItem& file, const QString& key)
{
    auto db = std::make_unique<SQLDatabase>();
    db->setDatabaseFile(file);
    // File and key have to be known before the file is made; a failure gives null.
    db->setEncryptionKey(key);
    if (!db->CreateDatabaseFile(notesSchema()))
        return nullptr;
    return db;
}

qint64 addCategory(SQLDatabase& db, const QString& name)
{
    DatabaseRecord record;
    record.Column("Category", name);
    // -1 stands for a failed insert and for a failed commit alike.
    if (!db.InsertRecord("Categories", record))
        return -1;
    const qint64 id = db.LastRowID();
    return db.Commit() ? id : -1;
}

qint64 addNote(SQLDatabase& db, qint64 categoryId, const QString& description, const QString& text,
               const QString& secureCode)
{
    DatabaseRecord record;
    record.Column("Description", description);
    record.Column("Note", text);
    record.Column("Created", "Sun 5 Jun 2011 @ 9:5:3");
    record.Column("Modified", "Sun 5 Jun 2011 @ 9:5:3");
    record.Column("SecureCode", secureCode);
    record.IntegerColumn("CategoryID", categoryId);
    if (!db.InsertRecord("Notes", record))
        return -1;
    const qint64 id = db.LastRowID();
    return db.Commit() ? id : -1;
}

// Sets the key first and the cipher settings next, before anything is read, because SQLCipher
// derives the key at the first access to the file. A wrong key therefore shows only in the final
// query on sqlite_master.
int openRaw(const QString& path, const QByteArray& key, int kdfIterations, int pageSize)
{
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK && !key.isEmpty())
        rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc == SQLITE_OK && kdfIterations > 0)
        rc = sqlite3_exec(db, QByteArray("PRAGMA kdf_iter = " + QByteArray::number(kdfIterations)),
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && pageSize > 0)
        rc = sqlite3_exec(db,
                          QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(pageSize)),
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Cuts an extended result code down to its primary one: 266, a read error, becomes 10,
    // SQLITE_IOERR.
    return rc & 0xff;
}

int leaveInWalMode(const QString& path, const QByteArray& key, const QString& category)
{
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // After the first failure the remaining statements are skipped, and rc keeps the code of that
    // failure.
    const auto run = [&](const QByteArray& sql) {
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    };
    if (!key.isEmpty()) {
        if (rc == SQLITE_OK)
            rc = sqlite3_key(db, key.constData(), int(key.size()));
        run("PRAGMA kdf_iter = 256000");
        run("PRAGMA cipher_page_size = 4096");
    }
    run("PRAGMA journal_mode = WAL");
    if (category.isEmpty()) {
        sqlite3_close(db);
        return rc & 0xff;
    }
    // Stops the engine from moving the log into the file by itself after a commit.
    run("PRAGMA wal_autocheckpoint = 0");
    run("INSERT INTO Categories (Category) VALUES ('" + category.toUtf8() + "')");
    // The engine writes the log into the file when its last connection
    // closes: the two files as they stand before that are what a crash
    // leaves.
    const QString file = path + ".crashed", log = path + "-wal.crashed";
    if (rc == SQLITE_OK && !(QFile::copy(path, file) && QFile::copy(path + "-wal", log)))
        rc = SQLITE_IOERR;
    sqlite3_close(db);
    // Closing has merged the log into the original, so the copies taken before take its place; the
    // log copy must get the -wal name the engine looks for.
    if (rc == SQLITE_OK && !(QFile::remove(path) && QFile::rename(file, path) &&
                             QFile::rename(log, path + "-wal")))
        rc = SQLITE_IOERR;
    return rc & 0xff;
}

} // namespace bwtest
