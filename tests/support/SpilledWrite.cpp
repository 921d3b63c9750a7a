#include "support/SpilledWrite.h"

#include <QFileInfo>

namespace bwtest {

namespace {

// Without opening the file: closing a descriptor of it would drop the
// locks this process holds on it, the writer's among them.
qint64 sizeOf(const FolderItem& file)
{
    return QFileInfo(file.AbsolutePath()).size();
}

} // namespace

SpilledWrite::SpilledWrite(const FolderItem& file, const QString& key)
{
    m_db.setDatabaseFile(file);
    m_db.setEncryptionKey(key);
    const qint64 before = sizeOf(file);
    // A table of its own inside the transaction, so that it suits any
    // database and a rollback leaves no trace of it.
    bool ok = m_db.Connect() && m_db.SQLExecute("PRAGMA cache_size = 1") &&
              m_db.SQLExecute("BEGIN") && m_db.SQLExecute("CREATE TABLE bw_spill (Text)");
    for (int i = 0; ok && i < 200; ++i)
        ok = m_db.SQLExecute("INSERT INTO bw_spill VALUES ('" + QString(2000, u'x') + "')");
    // The new pages go past the old end of the file.
    m_spilled = ok && sizeOf(file) > before;
}

SpilledWrite::~SpilledWrite()
{
    m_db.Rollback();
    m_db.Close();
}

} // namespace bwtest
