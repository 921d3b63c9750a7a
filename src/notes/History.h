#pragma once

#include <QString>
#include <QStringList>

// The notes visited in this run, for the Back and Forward commands. An entry
// is the category ID, "*" and the note ID. Index 0 is the newest; a visit is
// inserted at the current position, so after stepping back a new visit goes
// between the newer entries and the one left behind. Kept in memory only.
namespace History {

inline QStringList HistList;
// The current entry; -1 while the list is empty.
inline int HistPointer = -1;

// The list's cap: an insertion that makes it this long drops the oldest.
inline constexpr int kMaxEntries = 49;

// Records a visit. The first entry offered in a run is never recorded: it is
// the note shown by the start-up, not one the user went to.
void AddHist(const QString& entry);

} // namespace History
