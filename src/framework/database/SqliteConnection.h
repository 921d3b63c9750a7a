#pragma once

// Internal to the database group: include only from its .cpp files.
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>

// One connection of the SQLCipher engine to an existing file, opened the one
// way this library opens files: never created, keyed with sqlite3_key (a key
// never appears in SQL text), the cipher settings applied, and the schema
// read so that a wrong key shows at once; and in rollback-journal mode, so
// that the file alone holds every commit.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Closes any earlier connection first. Answers an SQLite result code;
    // on failure the message is in message() and nothing stays open.
    int open(const QString& path, const QByteArray& key);
    void close();

    sqlite3* handle() const { return m_db; }

    // What the engine has done on this connection since it opened.
    qint64 statementsRun() const { return m_statements; }
    qint64 commits() const { return m_commits; }
    // Called for each COMMIT that succeeded (a failed one writes nothing).
    void countCommit() { ++m_commits; }
    qint64 pagesRead() const;
    // Grows with every statement that may write, every open and close, and
    // every stretch without counting; never goes back, not even on open.
    qint64 possibleWrites() const { return m_possibleWrites; }
    // Statements are counted through the engine's trace hook, which a few
    // engine functions cannot run with.
    void setCounting(bool on);
    bool isOpen() const { return m_db != nullptr; }
    QString message() const { return m_message; }

    // The cipher settings every keyed file of this program uses, set right
    // after the key on the named schema ("main", or an attached file).
    // SQLCipher 3 does not record them in the file, so a file opens only
    // with the same settings: they must be applied here and nowhere else.
    static constexpr int KdfIterations = 256000;
    static constexpr int PageSize = 4096;
    static int applyCipherSettings(sqlite3* db, const char* schema);

    // Whether the linked library enciphers at all (PRAGMA cipher_version
    // answers); asked once per process. A plain SQLite would take a key
    // without complaint and write plaintext.
    static bool cipherAvailable();
    static QString noCipherMessage();
    // Why open refused a file with SQLITE_READONLY.
    static QString readOnlyMessage();

    // Runs SQL without bound values; the message is the engine's.
    static int exec(sqlite3* db, const char* sql);

    // Takes the file out of WAL mode into the rollback journal, writing the
    // log into the file. SQLITE_BUSY while another connection has the file
    // open in WAL mode (the engine then leaves it there).
    static int useRollbackJournal(sqlite3* db);

private:
    sqlite3* m_db = nullptr;
    QString m_message;
    qint64 m_statements = 0;
    qint64 m_commits = 0;
    qint64 m_possibleWrites = 0;
};
