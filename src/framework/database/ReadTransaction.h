#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class SqliteConnection;

// A read transaction on one database file, on a connection of its own, from
// SQLDatabase::BeginReadTransaction until it is destroyed. It holds the
// engine's shared lock on the file: no connection, of this process or
// another, can commit to the file or write uncommitted pages into it
// meanwhile, so the file's bytes are one committed state that a copy can
// take as they are.
//
// The engine's locks are POSIX advisory locks, which belong to the process
// and the file: closing ANY descriptor of the file in this process drops
// them all, this one and those of every other connection to the file. What
// is read under this lock must be read through a descriptor that stays open
// until the transaction has ended.
class ReadTransaction {
public:
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    friend class SQLDatabase;
    ReadTransaction();
    // Opens the file and begins; answers SQLite's result code, with the
    // engine's message in message().
    int begin(const QString& path, const QByteArray& key);
    QString message() const { return m_message; }

    std::unique_ptr<SqliteConnection> m_connection;
    QString m_message;
};
