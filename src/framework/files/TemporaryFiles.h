#pragma once

#include <fcntl.h>

// Files written under a temporary name beside their target (a PendingFile's
// hidden name, a database made or rekeyed beside its file) stay behind when
// the writer is killed before its rename, and the next writer of that target
// removes them. Another copy of the program may be writing one at that very
// moment, though (on another machine that shares the home folder, say), so
// a writer marks its temporary for as long as it has it open: a lock on the
// file's first byte, held by its open file description (seen by every other
// descriptor, process and, on NFS, machine; SQLite's own locks lie far past
// the first byte). A clean-up removes only a file whose mark it can take
// itself: one nobody is writing. Where the file system takes no locks at all
// a temporary is never removed.
namespace TemporaryFiles {

// Marks the open file fd (open for writing) as being written, until fd is
// closed. When a name is given (relative to the folder dirFd), also checks
// that it still opens fd: a clean-up may have taken the file between its
// creation and its mark. Answers 0, or EAGAIN when the file must be made
// again under another name.
int markInUse(int fd, int dirFd = AT_FDCWD, const char* name = nullptr);

// Removes name from the folder dirFd if it is an abandoned temporary: a
// regular file of this user with no other name (never a link, followed or
// not, a folder, another user's file or one linked elsewhere too) whose mark
// nobody holds. Answers whether it did.
bool removeIfAbandoned(int dirFd, const char* name);

} // namespace TemporaryFiles
