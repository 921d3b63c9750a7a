#pragma once

#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"

namespace bwtest {

// Another connection in the middle of a long write transaction, as a second
// program writing much would be: its page cache is too small to keep the
// changed pages, so some are already in the file. It holds the exclusive
// lock until it ends, and until then the file holds no committed state (its
// rows are in it, and their undo is only in the journal). Rolled back when
// it goes.
class SpilledWrite {
public:
    SpilledWrite(const FolderItem& file, const QString& key = {});
    ~SpilledWrite();
    SpilledWrite(const SpilledWrite&) = delete;
    SpilledWrite& operator=(const SpilledWrite&) = delete;

    // The transaction is open and the file grew under it. (Read the file
    // in this process only once this is gone: closing any descriptor of it
    // drops the locks the process holds on it, this exclusive one too.)
    bool spilled() const { return m_spilled; }

private:
    SQLDatabase m_db;
    bool m_spilled = false;
};

} // namespace bwtest
