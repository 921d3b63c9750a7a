#pragma once

// Internal to the database group: include only from its .cpp files.
#include <sqlcipher/sqlite3.h>

#include <functional>

// The operating-system layer every connection of this library goes through:
// the engine's own, with a note of the first failure it reports to the engine
// while a recording runs. sqlite3_rekey swallows the result of its page
// rewrite and of its commit, so without this note a failed in-place key
// change could not say why it failed.
namespace FailureRecordingVfs {

// The name to open connections with; registers the layer on first use.
const char* name();

// Forgets earlier failures and notes the first one from now on.
void startRecording();
// Ends the recording; answers the first failure's extended result code, or
// SQLITE_OK when there was none.
int stopRecording();

// Makes the system's open of a file for reading and writing fail with EIO
// wherever fails answers true for its path (an empty function ends it), as
// a failing disk would; what the engine does then is its own.
void setReadWriteOpenFailureForTesting(std::function<bool(const char* path)> fails);

} // namespace FailureRecordingVfs
