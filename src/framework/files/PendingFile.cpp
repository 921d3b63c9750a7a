#include "framework/files/PendingFile.h"

#include "framework/files/TemporaryFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

int& folderFlushError()
{
    static int error = 0;
    return error;
}

void step(PendingFile::Step s)
{
    if (stepHook())
        stepHook()(s);
}

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// How much of a name its temporary names keep: a long name is shortened (at
// a character's start) so that the whole stays within the longest name a
// folder takes.
QByteArray nameInTemporary(const QByteArray& name)
{
    qsizetype keep = std::min<qsizetype>(name.size(), NAME_MAX - 1 - kMarkLength - kRandomLength);
    while (keep > 0 && keep < name.size() && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;
    return name.left(keep);
}

// A hidden name beside a file called name: a dot, the name, the mark and
// six letters or digits.
QByteArray temporaryName(const QByteArray& folder, const QByteArray& name)
{
    QByteArray path = folder + "/." + nameInTemporary(name) + kMark;
    for (int i = 0; i < kRandomLength; ++i)
        path += kRandomChars[QRandomGenerator::global()->bounded(int(sizeof kRandomChars - 1))];
    return path;
}

// Exactly the shape temporaryName makes for name: the user's other files of
// that shape (".thesis.tex.part-final2" beside a file this program never
// writes) are none of the program's business.
bool isTemporaryOf(const char* entry, const QByteArray& name)
{
    const QByteArray prefix = '.' + nameInTemporary(name) + kMark;
    const size_t length = std::strlen(entry);
    return length == size_t(prefix.size()) + kRandomLength &&
           std::memcmp(entry, prefix.constData(), size_t(prefix.size())) == 0 &&
           std::all_of(entry + prefix.size(), entry + length, isAlnum);
}

// A process killed between making a temporary name and renaming it (only
// where nameless files are refused, or for an instant while replacing) left
// it behind. Another running copy of the program may be writing the same
// target, though, and a user's file may have that shape: only what nobody
// is writing goes.
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& name)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryOf(entry->d_name, name))
            TemporaryFiles::removeIfAbandoned(dirFd, entry->d_name);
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

} // namespace

PendingFile::PendingFile(int fd, QByteArray temporary)
    : m_fd(fd), m_temporary(std::move(temporary))
{
}

std::unique_ptr<PendingFile> PendingFile::Create(const QString& folder, const QString& name,
                                                 mode_t mode, int* error)
{
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray base = QFile::encodeName(name);
    removeStaleTemporaries(dir, base);

    if (canNameUnnamedFiles()) {
        int fd = -1;
        if (unnamedError())
            errno = unnamedError();
        else
            fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Marked too: replacing a file links it under a temporary name
            // for an instant.
            TemporaryFiles::markInUse(fd);
            std::unique_ptr<PendingFile> file(new PendingFile(fd, {}));
            step(Step::Opened);
            return file;
        }
        if (!refusesUnnamed(errno)) {
            *error = errno;
            return nullptr;
        }
    }

    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = temporaryName(dir, base);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            const int failure = errno;
            if (failure != EEXIST) {
                *error = failure;
                return nullptr;
            }
            continue;
        }
        if (TemporaryFiles::markInUse(fd, AT_FDCWD, path.constData()) != 0) {
            // Another copy's clean-up took it before the mark: it is gone, or
            // about to be.
            ::close(fd);
            continue;
        }
        std::unique_ptr<PendingFile> file(new PendingFile(fd, path));
        step(Step::Opened);
        return file;
    }
    *error = EEXIST;
    return nullptr;
}

std::unique_ptr<PendingFile> PendingFile::CreateFor(const QString& path, QString* target,
                                                    int* mode, int* error)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    if (info.isSymLink())
        info.setFile(path);

    *mode = -1;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    struct stat existing {};
    if (::stat(native.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            *error = EISDIR;
            return nullptr;
        }
        if (::access(native.constData(), W_OK) != 0) {
            *error = EACCES;
            return nullptr;
        }
        *mode = int(existing.st_mode & 0777);
    }
    *target = info.absoluteFilePath();
    return Create(info.absolutePath(), info.fileName(), *mode < 0 ? 0666 : 0600, error);
}

PendingFile::~PendingFile()
{
    if (m_fd < 0)
        return;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    ::close(m_fd);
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
        return placedAs(to);
    }

    const QByteArray from = procPath(m_fd);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0) {
        step(Step::Linked);
        return placedAs(to);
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
    return placedAs(to);
}

int PendingFile::placedAs(const QByteArray& target)
{
    ::close(m_fd);
    m_fd = -1;
    m_placed = true;
    return FlushFolderOf(QFile::decodeName(target));
}

QString PendingFile::Path() const
{
    if (m_fd < 0)
        return {};
    return QFile::decodeName(m_temporary.isEmpty() ? procPath(m_fd) : m_temporary);
}

QString PendingFile::TemporaryNameFor(const QString& target)
{
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    QByteArray path;
    struct stat existing {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = temporaryName(folder, name);
        if (::lstat(path.constData(), &existing) != 0)
            break;
    }
    return QFile::decodeName(path);
}

int PendingFile::FlushFolderOf(const QString& path)
{
    if (folderFlushError())
        return folderFlushError();
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder one may write into but not read cannot be opened to be
    // flushed; the entry lasts as the file system's own writing makes it.
    if (fd < 0)
        return errno == EACCES ? 0 : errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    // A file system that keeps nothing of a folder to flush says so.
    if (error == EINVAL)
        error = 0;
    ::close(fd);
    return error;
}

void PendingFile::setStepHookForTesting(std::function<void(Step)> hook)
{
    stepHook() = std::move(hook);
}

void PendingFile::setUnnamedErrorForTesting(int error)
{
    unnamedError() = error;
}

void PendingFile::setFolderFlushErrorForTesting(int error)
{
    folderFlushError() = error;
}
