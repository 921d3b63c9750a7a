#include "framework/database/FileTransaction.h"

#include "framework/database/SqliteConnection.h"

FileTransaction::FileTransaction() : m_connection(std::make_unique<SqliteConnection>()) {}

FileTransaction::~FileTransaction()
{
    if (m_connection->isOpen())
        SqliteConnection::exec(m_connection->handle(), "COMMIT");
    m_connection->close();
}

int FileTransaction::begin(const QString& path, const QByteArray& key, bool write)
{
    if (const int rc = m_connection->open(path, key); rc != SQLITE_OK) {
        m_message = m_connection->message();
        return rc;
    }
    // A deferred transaction takes the shared lock at its first read, an
    // immediate one the reserved lock at once; both keep them until they
    // end. The engine's default is not to wait for a lock, so a writer met
    // here fails at once.
    sqlite3* db = m_connection->handle();
    int rc = SqliteConnection::exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
    if (rc == SQLITE_OK)
        rc = SqliteConnection::exec(db, "SELECT count(*) FROM sqlite_master");
    if (rc != SQLITE_OK) {
        m_message = QString::fromUtf8(sqlite3_errmsg(db));
        m_connection->close();
    }
    return rc;
}
