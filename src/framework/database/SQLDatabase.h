#pragma once

#include "framework/database/DatabaseRecord.h"
#include "framework/database/FileTransaction.h"
#include "framework/database/RecordSet.h"
#include "framework/files/FolderItem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>

class SqliteConnection;

// A local SQL database in one file on the SQLCipher engine, enciphered with
// EncryptionKey when that is not empty.
//
// Transactions: the first INSERT, UPDATE or DELETE (through SQLExecute,
// InsertRecord or RecordSet::Update) begins a transaction when none is open;
// Commit and Rollback end it, and closing without Commit discards it. Other
// statements (CREATE, ALTER, VACUUM, SELECT) run outside any transaction, so
// a new table is in the file at once.
//
// Error, ErrorCode (SQLite's primary result code) and ErrorMessage describe
// the last operation that reached the engine.
//
// The file keeps SQLite's rollback journal (never WAL): the program treats
// the database as the one file, to move or back up.
class SQLDatabase {
public:
    SQLDatabase();
    ~SQLDatabase();
    SQLDatabase(const SQLDatabase&) = delete;
    SQLDatabase& operator=(const SQLDatabase&) = delete;

    FolderItem DatabaseFile() const { return m_file; }
    void setDatabaseFile(const FolderItem& file) { m_file = file; }
    // The key used by the next Connect or CreateDatabaseFile; ChangeKey
    // changes the key of an open file.
    QString EncryptionKey() const { return m_key; }
    void setEncryptionKey(const QString& key) { m_key = key; }

    bool Error() const { return m_errorCode != 0; }
    int ErrorCode() const { return m_errorCode; }
    QString ErrorMessage() const { return m_errorMessage; }
    // Whether the last operation failed because another connection holds
    // the file: it has it open in WAL mode, or is in a transaction on it
    // (ErrorCode is SQLITE_BUSY, 5). A caller can tell the user to close
    // the other program, rather than show the engine's words.
    bool InUseElsewhere() const { return m_inUseElsewhere; }

    // Opens the existing DatabaseFile with EncryptionKey, closing any open
    // connection first. Never creates a file: a missing one fails with 14.
    // A wrong or missing key, or a file that is no database, fails with 26.
    // Temporary files that a creation or a key change killed before its
    // rename left beside the file are removed first, and side files that a
    // placing killed part-way set aside go back where they belong (see
    // PlaceCopy).
    bool Connect();
    // Makes DatabaseFile as a new database (mode 0600) keyed with
    // EncryptionKey, runs the schema statements in it, and leaves it
    // connected. The file is made under a temporary name beside it and
    // renamed into place once the statements have run, so it never exists
    // without them; when one fails there is no file and Error says why. A
    // file that is already there is connected to as it is, never emptied.
    // The new file takes its name the way PlaceCopy places a copy, so it is
    // refused while another process holds side files of that name.
    bool CreateDatabaseFile(const QStringList& schema = {});
    void Close();
    bool isConnected() const;

    bool SQLExecute(const QString& statement);
    // Nil when the statement fails.
    std::unique_ptr<RecordSet> SQLSelect(const QString& statement);
    // One row per column of the table: ColumnName, FieldType, IsPrimary,
    // NotNull.
    std::unique_ptr<RecordSet> FieldSchema(const QString& table);
    bool InsertRecord(const QString& table, const DatabaseRecord& record);
    qint64 LastRowID() const;

    // Without an open transaction both do nothing and leave the error that
    // is being reported as it is.
    bool Commit();
    bool Rollback();

    // Due before the open file is copied, replaced, rekeyed or compacted.
    // Another program may have switched the file to WAL mode since it was
    // connected (this connection then follows it, and its commits go into
    // the log): it is taken back to the rollback journal, so that the file
    // alone holds every commit. Fails with SQLITE_BUSY and InUseElsewhere,
    // changing nothing, while another connection has it open in WAL mode or
    // is in a transaction on it. Refused while a transaction of this
    // connection is open.
    bool EnsureSoleUse();

    // Begins a read transaction on file through a connection of its own,
    // keyed with EncryptionKey; this database's connection, open or not, is
    // left as it is. It waits for nothing: while another connection is
    // writing pages into the file, or about to, it fails with SQLITE_BUSY
    // (5). Nil on failure, with Error saying why.
    std::unique_ptr<FileTransaction> BeginReadTransaction(const FolderItem& file);
    // The same with a write transaction (BEGIN IMMEDIATE), for a caller that
    // will take the file's place: it fails with 5 also while another
    // connection has merely begun to write, whose commit would otherwise go
    // into the file after it was copied; and while it is held no other
    // connection can begin.
    std::unique_ptr<FileTransaction> BeginWriteTransaction(const FolderItem& file);

    // The engine keeps a file's unfinished transaction ("-journal"), or in
    // WAL mode its log and the log's index ("-wal", "-shm"), in files beside
    // it that carry its name: they belong to whatever file has that name
    // when the engine next opens it, and it plays a journal or a log into
    // that file.
    //
    // Whether another process holds one of the engine's locks on file or on
    // its log's index: it has the file open in a transaction, or in WAL mode.
    static bool InUseByAnotherProcess(const FolderItem& file);
    // Gives copy, a copy of a database file made by
    // FolderItem::CopyToTemporaryFileIn, the name target as
    // FolderItem::RenameTo does, without the side files of the file it
    // replaces or of any earlier file of that name: they are moved out of
    // the way first, and removed once the copy has the name, or put back.
    // Set aside, their names say which file they belong beside and which
    // file had that name then, so that a process killed part-way leaves
    // nothing that the next placing there, or the next Connect to that
    // file, cannot put back or remove: the file at target is at every
    // instant either the one it was, with its side files, or the copy.
    // A target another process has in use is refused with EBUSY and left as
    // it is. Answers 0 or the error number; copy.Placed() tells whether the
    // copy took the name (also when the answer is the error of the folder's
    // flush, or of removing a side file set aside: then one is left, hidden,
    // for the next placing there to remove). Every file that takes a
    // database file's name here (a creation, a key change's new file) is
    // placed this one way.
    static int PlaceCopy(FolderItem& copy, const FolderItem& target, bool replaceExisting);
    // Deletes a database file that no connection will write again, and the
    // side files beside it. Answers as FolderItem::Delete does for the file.
    static bool DeleteDatabaseFile(FolderItem& file);
    // Whether the engine's side files of file (a journal, a log or its
    // index) stand beside it, with or without the file itself.
    static bool HasSideFiles(const FolderItem& file);

    // Writes what the open connection reads, keyed with EncryptionKey as the
    // file is, into a new file at file: complete and checked before it
    // takes the name, and never over a file that has it. The connection
    // stays as it is. For a caller that has the data only in the
    // connection: the file it opened may have been removed or replaced
    // since, and the connection still reads the file it opened.
    bool ExportTo(const FolderItem& file);

    // Changes the key of the open file in one step: sets a first key,
    // changes it, or removes it (an empty key). With both keys non-empty the
    // file is rekeyed in place; otherwise it is exported into a new file
    // beside it, which replaces the old one by rename once it is complete.
    // Either way the connection is reopened with the new key, and record sets
    // of the old connection are closed. The file is held as EnsureSoleUse
    // makes sure of it from before the change until the connection is
    // reopened: while another connection holds it, the change fails with
    // InUseElsewhere before it starts. On failure the
    // old file, key and connection stay as they were and Error is set to
    // what the engine met (a lock, a full disk ...); EncryptionKey changes
    // only on success. Refused while a transaction is open.
    bool ChangeKey(const QString& newKey);
    bool Encrypt(const QString& key) { return ChangeKey(key); }
    bool Decrypt() { return ChangeKey(QString()); }

    // Called at the last moment before a key change takes effect (before the
    // rekey, or before the new file replaces the old one). Answering false
    // makes the change fail there; a hook may also break things for real.
    // An empty function removes it.
    static void setKeyChangeHookForTesting(std::function<bool()> hook);
    // Makes every open of a file for reading and writing fail with EIO while
    // fails answers true for its path (an empty function ends it), as a
    // failing disk would: the engine then opens it for reading only.
    static void setReadWriteOpenFailureForTesting(std::function<bool(const QString& path)> fails);
    // Called when a new file holds its schema, before it takes its name.
    // Answering false makes the creation fail there; a hook may also end
    // the process, as a crash would.
    static void setCreationHookForTesting(std::function<bool()> hook);
    // The steps of placing a file under a database file's name.
    enum class PlacingStep { SettingAside, Placing, PuttingBack, Removing };
    // Called before each step of a placing, one side file at a time; an
    // answer other than 0 makes the step fail with that error number, as
    // the file system would. A hook may also end the process, as a crash
    // would. An empty function removes it.
    static void setPlacingHookForTesting(std::function<int(PlacingStep)> hook);

    // What the engine has done on the open connection since it opened:
    // statements run, pages read from the file (not found in the page
    // cache), commits. Zero while not connected. For measuring the program.
    struct Activity {
        qint64 statements = 0;
        qint64 pagesRead = 0;
        qint64 commits = 0;
    };
    Activity activity() const;

    // Equal answers at two moments mean that nothing run through this
    // object between them can have changed what a SELECT gives back: no
    // statement that may write ran, the connection was neither closed nor
    // reopened. (The engine linked here cannot tell of other connections'
    // commits without a statement; the program holds the only one to its
    // file.) A caller may then keep rows it read instead of reading them
    // again.
    qint64 dataVersion() const;

private:
    friend class RecordSet;

    bool record(int rc);
    bool failWith(int code, const QString& message);
    bool failInUse(const QString& message);
    bool takeSoleUse(bool hold);
    void releaseHold();
    bool notConnected();
    bool beginIfNeeded();
    bool connectTo(const QString& path, const QString& key);
    QString connectedPath() const;
    std::unique_ptr<FileTransaction> beginFileTransaction(const FolderItem& file, bool write);
    bool rekeyInPlace(const QString& newKey);
    bool exportWithKey(const QString& newKey);
    bool exportInto(const QByteArray& temp, const QByteArray& key);
    void closeRecordSets();
    void forget(RecordSet* set) { m_recordSets.erase(set); }

    std::unique_ptr<SqliteConnection> m_connection;
    FolderItem m_file;
    QString m_key;
    int m_errorCode = 0;
    QString m_errorMessage;
    bool m_inUseElsewhere = false;
    std::set<RecordSet*> m_recordSets;
};
