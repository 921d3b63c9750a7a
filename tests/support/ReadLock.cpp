#include "support/ReadLock.h"

namespace bwtest {

ReadLock::ReadLock(const FolderItem& file, const QString& key)
{
    m_db.setDatabaseFile(file);
    m_db.setEncryptionKey(key);
    // A deferred transaction takes its shared lock at the first read and
    // keeps it until it ends.
    m_held = m_db.Connect() && m_db.SQLExecute("BEGIN") &&
             m_db.SQLSelect("SELECT count(*) FROM sqlite_master") != nullptr;
}

ReadLock::~ReadLock()
{
    release();
}

void ReadLock::release()
{
    if (m_held)
        m_db.SQLExecute("COMMIT");
    m_db.Close();
    m_held = false;
}

} // namespace bwtest
