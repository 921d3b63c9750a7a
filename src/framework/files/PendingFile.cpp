#include "framework/files/PendingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMark[] = ".part-";
constexpr int kMarkLength = sizeof kMark - 1;
constexpr int kRandomLength = 6;
constexpr char kRandomChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::function<void(PendingFile::Step)>& stepHook()
{
    static std::function<void(PendingFile::Step)> hook;
    return hook;
}

int& unnamedError()
{
    static int error = 0;
    return error;
}

void step(PendingFile::Step s)
{
    if (stepHook())
        stepHook()(s);
}

// The files this process has not placed yet, by device and inode: one that
// has a temporary name must not be taken for a killed process's leftover
// when another file is made in its folder (however that folder is spelt).
using FileId = std::pair<dev_t, ino_t>;

std::mutex& pendingMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<FileId>& pending()
{
    static std::set<FileId> files;
    return files;
}

FileId idOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {};
    return {info.st_dev, info.st_ino};
}

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Exactly the shape temporaryName makes: a dot, a name, the mark and six
// letters or digits. Nothing else is ever removed.
bool isTemporaryName(const char* entry)
{
    const size_t length = std::strlen(entry);
    if (entry[0] != '.' || length < 2 + kMarkLength + kRandomLength)
        return false;
    const char* random = entry + length - kRandomLength;
    if (!std::all_of(random, entry + length, isAlnum))
        return false;
    return std::memcmp(random - kMarkLength, kMark, kMarkLength) == 0;
}

// A hidden name beside a file called name, of the shape isTemporaryName
// knows; a long name is shortened (at a character's start) so that the
// whole stays within the longest name a folder takes.
QByteArray temporaryName(const QByteArray& folder, const QByteArray& name)
{
    qsizetype keep = std::min<qsizetype>(name.size(), NAME_MAX - 1 - kMarkLength - kRandomLength);
    while (keep > 0 && keep < name.size() && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;
    QByteArray path = folder + "/." + name.left(keep) + kMark;
    for (int i = 0; i < kRandomLength; ++i)
        path += kRandomChars[QRandomGenerator::global()->bounded(int(sizeof kRandomChars - 1))];
    return path;
}

// A process killed between making a temporary name and renaming it (only
// where nameless files are refused, or for an instant while replacing) left
// it behind. Only one copy of the program runs per user, so every such file
// of the user's that this process is not using is stale.
void removeStaleTemporaries(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        {
            std::lock_guard lock(pendingMutex());
            if (pending().count({info.st_dev, info.st_ino}))
                continue;
        }
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A nameless file is given its name through its entry in /proc (linking it
// by descriptor alone takes a privilege the program does not have); without
// /proc it could never be named.
bool canNameUnnamedFiles()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// The errors by which a kernel or a file system says it makes no nameless
// files (an old kernel takes O_TMPFILE for a plain open of the folder).
bool refusesUnnamed(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// A new folder entry is only lasting once the folder is flushed too.
void syncFolderOf(const QByteArray& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

PendingFile::PendingFile(int fd, QByteArray temporary)
    : m_fd(fd), m_id(idOf(fd)), m_temporary(std::move(temporary))
{
    std::lock_guard lock(pendingMutex());
    pending().insert(m_id);
}

std::unique_ptr<PendingFile> PendingFile::Create(const QString& folder, const QString& name,
                                                 mode_t mode, int* error)
{
    const QByteArray dir = QFile::encodeName(folder);
    removeStaleTemporaries(dir);

    if (canNameUnnamedFiles()) {
        int fd = -1;
        if (unnamedError())
            errno = unnamedError();
        else
            fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            std::unique_ptr<PendingFile> file(new PendingFile(fd, {}));
            step(Step::Opened);
            return file;
        }
        if (!refusesUnnamed(errno)) {
            *error = errno;
            return nullptr;
        }
    }

    const QByteArray base = QFile::encodeName(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = temporaryName(dir, base);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            std::unique_ptr<PendingFile> file(new PendingFile(fd, path));
            step(Step::Opened);
            return file;
        }
        const int failure = errno;
        if (failure != EEXIST) {
            *error = failure;
            return nullptr;
        }
    }
    *error = EEXIST;
    return nullptr;
}

PendingFile::~PendingFile()
{
    if (m_fd < 0)
        return;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    closeFile();
}

int PendingFile::Write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return EBADF;
    // In blocks no larger than a copy reads, so that each write is a step.
    constexpr qint64 kBlock = 64 * 1024;
    while (size > 0) {
        const ssize_t put = ::write(m_fd, data, size_t(std::min(size, kBlock)));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += put;
        size -= put;
        step(Step::Wrote);
    }
    return 0;
}

int PendingFile::Flush(int mode)
{
    if (m_fd < 0)
        return EBADF;
    if (mode >= 0 && ::fchmod(m_fd, mode_t(mode)) != 0)
        return errno;
    if (::fsync(m_fd) != 0)
        return errno;
    step(Step::Flushed);
    return 0;
}

int PendingFile::Place(const QString& target, bool replaceExisting)
{
    if (m_fd < 0)
        return EBADF;
    const QByteArray to = QFile::encodeName(target);

    if (!m_temporary.isEmpty()) {
        step(Step::Renaming);
        int rc = 0;
        if (replaceExisting) {
            rc = ::rename(m_temporary.constData(), to.constData());
        } else {
            rc = ::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, to.constData(),
                             RENAME_NOREPLACE);
            if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // File systems without RENAME_NOREPLACE: a hard link never
                // replaces anything either.
                rc = ::link(m_temporary.constData(), to.constData());
                if (rc == 0)
                    ::unlink(m_temporary.constData());
            }
        }
        if (rc != 0)
            return errno;
        m_temporary.clear();
        closeFile();
        syncFolderOf(to);
        return 0;
    }

    const QByteArray from = procPath(m_fd);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0) {
        step(Step::Linked);
        closeFile();
        syncFolderOf(to);
        return 0;
    }
    if (errno != EEXIST || !replaceExisting)
        return errno;

    // A link never replaces a file: the file takes a temporary name beside
    // the target, which is then renamed over it.
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    QByteArray temporary;
    for (int attempt = 0; attempt < 100 && temporary.isEmpty(); ++attempt) {
        const QByteArray path = temporaryName(folder, name);
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            temporary = path;
            continue;
        }
        const int failure = errno;
        if (failure != EEXIST)
            return failure;
    }
    if (temporary.isEmpty())
        return EEXIST;
    step(Step::Linked);
    step(Step::Renaming);
    if (::rename(temporary.constData(), to.constData()) != 0) {
        // Unlinked, the file is nameless again, still open for another try.
        const int failure = errno;
        ::unlink(temporary.constData());
        return failure;
    }
    closeFile();
    syncFolderOf(to);
    return 0;
}

QString PendingFile::Path() const
{
    if (m_fd < 0)
        return {};
    return QFile::decodeName(m_temporary.isEmpty() ? procPath(m_fd) : m_temporary);
}

void PendingFile::closeFile()
{
    {
        std::lock_guard lock(pendingMutex());
        pending().erase(m_id);
    }
    ::close(m_fd);
    m_fd = -1;
}

void PendingFile::setStepHookForTesting(std::function<void(Step)> hook)
{
    stepHook() = std::move(hook);
}

void PendingFile::setUnnamedErrorForTesting(int error)
{
    unnamedError() = error;
}
