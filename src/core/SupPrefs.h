#pragma once

#include <QString>

// The preferences file: one "key=value" line per preference, in the folder
// "Brindlewick" of the user's Preferences folder, named after the executable.
// Every call goes to the file; nothing is cached or held open. A failed read
// gives ""; a failed write stores nothing, and PutPref says so.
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
// Whether the file can hold value at all (no line end, and a text that
// UTF-8 can spell), so that a caller can refuse such a value before it has
// done anything else.
bool CanStoreValue(const QString& value);
// The file's absolute path when it exists, else "" (the first run).
QString PrefFileName();

} // namespace SupPrefs
