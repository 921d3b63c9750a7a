#include "framework/files/TemporaryFiles.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct flock firstByte(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return lock;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether name in dirFd is the file described by info, not following a link.
bool names(int dirFd, const char* name, const struct stat& info)
{
    struct stat now {};
    return ::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, info);
}

bool mayBeOurs(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

} // namespace

namespace TemporaryFiles {

int markInUse(int fd, int dirFd, const char* name)
{
    struct flock mark = firstByte(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &mark) != 0) {
        // A clean-up holds it and is about to remove the file.
        if (errno == EAGAIN || errno == EACCES)
            return EAGAIN;
        // No locks here (an old kernel, a file system without them): no
        // clean-up can take a mark either, so nothing will remove the file.
        return 0;
    }
    struct stat info {};
    if (name && (::fstat(fd, &info) != 0 || !names(dirFd, name, info)))
        return EAGAIN;
    return 0;
}

bool removeIfAbandoned(int dirFd, const char* name)
{
    struct stat seen {};
    if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !mayBeOurs(seen))
        return false;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The file is removed only while its mark is held here, so a writer that
    // marks it afterwards finds its name gone and makes another. (Closing
    // the descriptor drops this process's POSIX locks on the file: nothing
    // of the process holds one on a temporary while its target's clean-up
    // runs.)
    struct stat opened {};
    struct flock mark = firstByte(F_RDLCK);
    bool removed = false;
    if (::fstat(fd, &opened) == 0 && sameFile(opened, seen) && mayBeOurs(opened) &&
        ::fcntl(fd, F_OFD_SETLK, &mark) == 0 && names(dirFd, name, opened))
        removed = ::unlinkat(dirFd, name, 0) == 0;
    ::close(fd);
    return removed;
}

} // namespace TemporaryFiles
