#include "framework/database/ReadTransaction.h"

#include "framework/database/SqliteConnection.h"

ReadTransaction::ReadTransaction() : m_connection(std::make_unique<SqliteConnection>()) {}

ReadTransaction::~ReadTransaction()
{
    if (m_connection->isOpen())
        SqliteConnection::exec(m_connection->handle(), "COMMIT");
    m_connection->close();
}

int ReadTransaction::begin(const QString& path, const QByteArray& key)
{
    if (const int rc = m_connection->open(path, key); rc != SQLITE_OK) {
        m_message = m_connection->message();
        return rc;
    }
    // A deferred transaction takes the shared lock at its first read and
    // keeps it until it ends. The engine's default is not to wait for a
    // lock, so a writer met here fails at once.
    sqlite3* db = m_connection->handle();
    int rc = SqliteConnection::exec(db, "BEGIN");
    if (rc == SQLITE_OK)
        rc = SqliteConnection::exec(db, "SELECT count(*) FROM sqlite_master");
    if (rc != SQLITE_OK) {
        m_message = QString::fromUtf8(sqlite3_errmsg(db));
        m_connection->close();
    }
    return rc;
}
