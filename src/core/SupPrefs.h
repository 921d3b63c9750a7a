#pragma once

#include <QString>

// The preferences file: one "key=value" line per preference, in the folder
// "Brindlewick" of the user's Preferences folder, named after the executable.
// Every call goes to the file; nothing is cached or held open. Failures are
// never reported: a failed read gives "", a failed write stores nothing.
namespace SupPrefs {

// The value stored under key (the first line of that key), or "".
QString GetPref(const QString& key);
// Stores value under key, in place when the key is there, else at the end
// (ended as the file's lines are). Only that line changes: every other line,
// and the bytes of a file in another encoding, are kept byte for byte. The
// file is replaced as a whole through an atomic replace, so a crash or a
// full disk never leaves it cut short. A key holding "=" or a line end,
// or a value holding a line end, cannot be stored in this format and is not
// stored at all.
void PutPref(const QString& key, const QString& value);
// The file's absolute path when it exists, else "" (the first run).
QString PrefFileName();

} // namespace SupPrefs
