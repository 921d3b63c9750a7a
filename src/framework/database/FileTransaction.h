#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class SqliteConnection;

// A transaction on one database file, on a connection of its own, from
// SQLDatabase::BeginReadTransaction or BeginWriteTransaction until it is
// destroyed. It writes nothing: it is held for the engine's lock on the file.
// A read transaction holds the shared lock: no connection, of this process
// or another, can commit to the file or write uncommitted pages into it
// meanwhile, so the file's bytes are one committed state that a copy can
// take as they are. A write transaction holds the reserved lock as well:
// other connections may still read, but none can begin to write, and none
// had begun when it was had.
//
// The engine's locks are POSIX advisory locks, which belong to the process
// and the file: closing ANY descriptor of the file in this process drops
// them all, this one and those of every other connection to the file. What
// is read under this lock must be read through a descriptor that stays open
// until the transaction has ended.
class FileTransaction {
public:
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

private:
    friend class SQLDatabase;
    FileTransaction();
    // Opens the file and begins; answers SQLite's result code, with the
    // engine's message in message().
    int begin(const QString& path, const QByteArray& key, bool write);
    QString message() const { return m_message; }

    std::unique_ptr<SqliteConnection> m_connection;
    QString m_message;
};
