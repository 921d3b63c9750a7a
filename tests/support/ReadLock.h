#pragma once

#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"

namespace bwtest {

// Another connection that reads the database and keeps its read lock for as
// long as it lives, as a second program would. While it is held, committing
// a change (or rewriting the file in place) fails with SQLITE_BUSY (5).
class ReadLock {
public:
    ReadLock(const FolderItem& file, const QString& key = {});
    ~ReadLock();
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    bool held() const { return m_held; }
    void release();

private:
    SQLDatabase m_db;
    bool m_held = false;
};

} // namespace bwtest
