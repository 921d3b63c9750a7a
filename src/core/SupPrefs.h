#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The preferences file: one "key=value" line per preference, in the folder
// "Brindlewick" of the user's Preferences folder, named after the executable.
// Every call goes to the file; nothing is cached or held open. A failed read
// gives ""; a failed write stores nothing, and PutPref says so.
//
// Two copies of the program may share the file (a home folder shared by two
// machines, each with its own single copy). A write reads the file, changes
// its lines and writes it back under a lock on a file beside it ("NAME.lock",
// NAME being the file's; not hidden, so that it is never taken for one of
// the temporaries that writes leave), so that no write undoes another's:
// each keeps every line another wrote before it, and one that finds another
// at work waits for it rather than failing. A write waits only so long
// (FileLock::kWaitMs): one that finds the file held longer than that (by a
// copy stopped while it wrote, say) stores nothing and says so.
namespace SupPrefs {

// The value stored under key (the first line of that key), or "".
QString GetPref(const QString& key);
// Stores value under key, in place when the key is there, else at the end
// (ended as the file's lines are). Only that line changes: every other line,
// and the bytes of a file in another encoding, are kept byte for byte. The
// file is replaced as a whole through an atomic replace, so a crash or a
// full disk never leaves it cut short. A key holding "=" or a line end,
// or a value that CanStoreValue refuses, cannot be stored in this format and
// is not stored at all. True only when the file, read again, gives back
// value for key: a caller that must not go on without the value (the
// database's new folder) checks; one that merely remembers a setting may
// ignore the answer.
bool PutPref(const QString& key, const QString& value);
// One entry of PutPrefs.
struct Pref {
    QString key;
    QString value;
    // When given, the key is stored only while the file still holds this
    // under it ("" for a key it lacks): what another copy of the program
    // stored since this one read the key is kept, and the entry counts as
    // stored.
    std::optional<QString> whileStill = std::nullopt;
};
// Stores each entry as PutPref does, in one write of the file: a setting
// that belongs with others (the preferences window's) is stored with all of
// them or, when any of them cannot be stored or the write fails, none of
// them. True only when the file, read again, gives back every value.
bool PutPrefs(const QList<Pref>& prefs);
// Runs hook in every write from now on once it has read the file, before
// it writes it back (an empty function ends it), so that a test can have
// another copy write in between.
void setReadHookForTesting(std::function<void()> hook);
// Whether the file can hold value at all (no line end, and a text that
// UTF-8 can spell), so that a caller can refuse such a value before it has
// done anything else.
bool CanStoreValue(const QString& value);
// The file's absolute path when it exists, else "" (the first run).
QString PrefFileName();

} // namespace SupPrefs
