#include "framework/database/SqliteConnection.h"

#include "framework/database/FailureRecordingVfs.h"

#include <QFile>

SqliteConnection::~SqliteConnection()
{
    close();
}

int SqliteConnection::open(const QString& path, const QByteArray& key)
{
    close();
    m_message.clear();

    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: a missing file must fail (SQLITE_CANTOPEN), not
    // turn into a new empty database.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                             FailureRecordingVfs::name());
    if (rc == SQLITE_OK && !key.isEmpty()) {
        if (!cipherAvailable()) {
            m_message = noCipherMessage();
            sqlite3_close(db);
            return SQLITE_ERROR;
        }
        rc = sqlite3_key(db, key.constData(), int(key.size()));
        if (rc == SQLITE_OK)
            rc = applyCipherSettings(db, "main");
    }
    if (rc == SQLITE_OK)
        rc = exec(db, "SELECT count(*) FROM sqlite_master");
    // The engine opens a file it cannot open for writing (one it may only
    // read, or a disk that failed the open) for reading instead, without a
    // word: every later write would fail.
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
        m_message = readOnlyMessage();
        sqlite3_close(db);
        return SQLITE_READONLY;
    }
    if (rc == SQLITE_OK)
        rc = useRollbackJournal(db);
    if (rc != SQLITE_OK) {
        // The journal mode's refusal is no error of the engine's own.
        m_message = db && sqlite3_errcode(db) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(db))
                                                           : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return rc & 0xff;
    }
    m_db = db;
    m_statements = 0;
    m_commits = 0;
    ++m_possibleWrites;
    setCounting(true);
    return SQLITE_OK;
}

void SqliteConnection::setCounting(bool on)
{
    if (!m_db)
        return;
    // What runs while the hook is off is not seen: it counts as a write.
    ++m_possibleWrites;
    // Counted for measuring: the hook changes nothing the engine does.
    if (on)
        sqlite3_trace_v2(
            m_db, SQLITE_TRACE_STMT,
            [](unsigned, void* self, void* statement, void*) {
                auto* connection = static_cast<SqliteConnection*>(self);
                ++connection->m_statements;
                if (!sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(statement)))
                    ++connection->m_possibleWrites;
                return 0;
            },
            this);
    else
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

qint64 SqliteConnection::pagesRead() const
{
    // A page that is not in the connection's cache is read from the file
    // (and deciphered, for a keyed file).
    int current = 0;
    int highest = 0;
    if (!m_db ||
        sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0) != SQLITE_OK)
        return 0;
    return current;
}

void SqliteConnection::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        ++m_possibleWrites;
    }
}

QString SqliteConnection::readOnlyMessage()
{
    return QStringLiteral("The database file can be read but not written.");
}

int SqliteConnection::useRollbackJournal(sqlite3* db)
{
    // A file that another tool put in WAL mode (its header says so, or a
    // "-wal" file lies beside it) would keep every commit in that "-wal"
    // file until a checkpoint, and a copy of the file alone would lack them.
    // Leaving WAL mode writes the WAL into the file and removes it. That
    // takes the only connection: while another program has the file open in
    // WAL mode the engine answers "wal" again, and the file is refused
    // rather than used in a mode that a backup or a move would lose commits
    // in.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rc = mode && qstricmp(mode, "delete") == 0 ? SQLITE_OK : SQLITE_BUSY;
        }
    }
    sqlite3_finalize(stmt);
    return rc & 0xff;
}

int SqliteConnection::applyCipherSettings(sqlite3* db, const char* schema)
{
    const QByteArray kdf =
        QByteArray("PRAGMA ") + schema + ".kdf_iter = " + QByteArray::number(KdfIterations);
    const QByteArray page =
        QByteArray("PRAGMA ") + schema + ".cipher_page_size = " + QByteArray::number(PageSize);
    int rc = exec(db, kdf.constData());
    if (rc == SQLITE_OK)
        rc = exec(db, page.constData());
    return rc;
}

bool SqliteConnection::cipherAvailable()
{
    static const bool available = [] {
        sqlite3* db = nullptr;
        bool found = false;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* version = sqlite3_column_text(stmt, 0);
                found = version && *version;
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return found;
    }();
    return available;
}

QString SqliteConnection::noCipherMessage()
{
    return QStringLiteral("This database library cannot encrypt: it has no SQLCipher support, "
                          "so a key cannot be used.");
}

int SqliteConnection::exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) & 0xff;
}
