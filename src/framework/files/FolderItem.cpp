#include "framework/files/FolderItem.h"

#include "framework/files/PendingFile.h"

#include <QDir>
#include <QHashFunctions>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Reads the open file in to its end, handing each block to put, which
// answers 0 or an error number. Answers 0 or the first error number.
template <class Put> int readBlocks(int in, Put put)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (const int error = put(buffer, got))
            return error;
    }
}

// Copies the bytes of the open file in to the open file out. Answers 0 or
// the error number.
int copyOpenFile(int in, int out)
{
    return readBlocks(in, [out](const char* block, ssize_t size) {
        for (ssize_t done = 0; done < size;) {
            const ssize_t put = ::write(out, block + done, size_t(size - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
        return 0;
    });
}

// What a file holds, told apart from any other content it may come to hold:
// its length and a hash of its bytes, block by block.
struct Contents {
    qint64 size = 0;
    size_t hash = 0;

    void add(const char* block, ssize_t length)
    {
        hash = qHashBits(block, size_t(length), hash);
        size += length;
    }
    bool operator==(const Contents& other) const
    {
        return size == other.size && hash == other.hash;
    }
};

// Copies the bytes of the open file in to the new file out, noting what
// they are in *contents. Answers 0 or the error number.
int copyInto(int in, PendingFile& out, Contents* contents)
{
    return readBlocks(in, [&out, contents](const char* block, ssize_t size) {
        contents->add(block, size);
        return out.Write(block, size);
    });
}

// What the open file holds from its start. Answers 0 or the error number.
int contentsOf(int fd, Contents* contents)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    return readBlocks(fd, [contents](const char* block, ssize_t size) {
        contents->add(block, size);
        return 0;
    });
}

// Copies in to out, gives out the mode, flushes it to disk and closes
// both; on failure the partial copy at outPath is removed. Answers 0 or the
// error number.
int finishCopy(int in, int out, mode_t mode, const QByteArray& outPath)
{
    int error = copyOpenFile(in, out);
    if (!error && ::fchmod(out, mode) != 0)
        error = errno;
    if (!error && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && !error)
        error = errno;
    ::close(in);
    if (error)
        ::unlink(outPath.constData());
    return error;
}

// Copies an open file to a new file made exclusively with the given mode;
// the partial copy is removed on failure. Answers 0 or the error number.
int copyContents(const QString& source, const QString& target)
{
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat info {};
    if (::fstat(in, &info) != 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(in);
        return EISDIR;
    }
    const int out = ::open(native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           info.st_mode & 0777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    // The umask may have narrowed the mode at creation; the copy gets the
    // source's mode exactly.
    return finishCopy(in, out, info.st_mode & 0777, native(target));
}

std::function<void()>& placedCheckHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<int()>& deleteHook()
{
    static std::function<int()> hook;
    return hook;
}

} // namespace

struct FolderItem::PendingCopy {
    std::unique_ptr<PendingFile> file;
    int source = -1;
    QString sourcePath;
    // What the copy holds, as written.
    Contents contents;
    // Once RenameTo has given the copy its name: the file it placed.
    bool placed = false;
    dev_t device = 0;
    ino_t inode = 0;
    // The file's status just after it took its name, when it was still the
    // file placed then.
    std::optional<struct stat> placedStatus;

    ~PendingCopy() { release(); }
    // Discards the copy unless it was placed, and only now lets the source go.
    void release()
    {
        file.reset();
        if (source >= 0)
            ::close(source);
        source = -1;
    }
};

FolderItem::FolderItem(const QString& absolutePath)
{
    if (!absolutePath.isEmpty())
        m_path = QDir::cleanPath(QFileInfo(absolutePath).absoluteFilePath());
}

QString FolderItem::AbsolutePath() const
{
    if (isNull())
        return {};
    if (m_path != u"/" && Directory())
        return m_path + u'/';
    return m_path;
}

QString FolderItem::Name() const
{
    return QFileInfo(m_path).fileName();
}

FolderItem FolderItem::Child(const QString& name) const
{
    if (isNull() || name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return {};
    return FolderItem(m_path == u"/" ? m_path + name : m_path + u'/' + name);
}

FolderItem FolderItem::Parent() const
{
    if (isNull() || m_path == u"/")
        return {};
    return FolderItem(QFileInfo(m_path).absolutePath());
}

bool FolderItem::Exists() const
{
    return !isNull() && QFileInfo::exists(m_path);
}

bool FolderItem::Directory() const
{
    return !isNull() && QFileInfo(m_path).isDir();
}

bool FolderItem::CreateAsFolder(Access access)
{
    if (isNull())
        return fail(ENOENT);
    if (Directory())
        return succeed();
    const mode_t mode = access == Access::OwnerOnly ? 0700 : 0777;
    if (::mkdir(native(m_path).constData(), mode) != 0)
        return fail(errno);
    return succeed();
}

bool FolderItem::Delete()
{
    if (m_copy && !m_copy->placed) {
        const bool discarded = m_copy->file != nullptr;
        m_copy->release();
        m_copy.reset();
        // Its path was its descriptor's, which may soon be another file's.
        m_path.clear();
        return discarded ? succeed() : fail(ENOENT);
    }
    if (isNull())
        return fail(ENOENT);
    if (deleteHook())
        if (const int error = deleteHook()())
            return fail(error);
    const QByteArray path = native(m_path);
    const int rc = Directory() ? ::rmdir(path.constData()) : ::unlink(path.constData());
    return rc == 0 ? succeed() : fail(errno);
}

QString FolderItem::targetFor(const FolderItem& dest) const
{
    return dest.Directory() ? dest.m_path + u'/' + Name() : dest.m_path;
}

bool FolderItem::CopyFileTo(const FolderItem& dest)
{
    if (isNull() || dest.isNull())
        return fail(ENOENT);
    const int error = copyContents(m_path, targetFor(dest));
    return error == 0 ? succeed() : fail(error);
}

bool FolderItem::MoveFileTo(const FolderItem& dest)
{
    if (isNull() || dest.isNull())
        return fail(ENOENT);
    const QString target = targetFor(dest);
    const QByteArray from = native(m_path);
    const QByteArray to = native(target);
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without RENAME_NOREPLACE: check, then rename.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            return fail(EEXIST);
        rc = ::rename(from.constData(), to.constData());
    }
    if (rc != 0 && errno == EXDEV) {
        if (Directory())
            return fail(EXDEV);
        if (const int error = copyContents(m_path, target))
            return fail(error);
        if (::unlink(from.constData()) != 0) {
            const int error = errno;
            ::unlink(to.constData());
            return fail(error);
        }
        rc = 0;
    }
    if (rc != 0)
        return fail(errno);
    m_path = QDir::cleanPath(target);
    return succeed();
}

FolderItem FolderItem::CopyToTemporaryFileIn(const FolderItem& folder)
{
    if (isNull() || folder.isNull()) {
        fail(ENOENT);
        return {};
    }
    auto copy = std::make_shared<PendingCopy>();
    copy->source = ::open(native(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (copy->source < 0) {
        fail(errno);
        return {};
    }
    // From here on even a failure's nil answer holds the source open (see
    // the header).
    FolderItem answer;
    answer.m_copy = copy;
    struct stat info {};
    if (::fstat(copy->source, &info) != 0 || S_ISDIR(info.st_mode)) {
        fail(S_ISDIR(info.st_mode) ? EISDIR : errno);
        return answer;
    }
    copy->sourcePath = m_path;
    int error = 0;
    copy->file = PendingFile::Create(folder.m_path, Name(), 0600, &error);
    if (copy->file) {
        error = copyInto(copy->source, *copy->file, &copy->contents);
        // Owner-only whatever the umask narrowed at creation.
        if (!error)
            error = copy->file->Flush(0600);
    }
    if (error) {
        copy->file.reset();
        fail(error);
        return answer;
    }
    answer.m_path = QDir::cleanPath(copy->file->Path());
    succeed();
    return answer;
}

bool FolderItem::RenameTo(const FolderItem& target, bool replaceExisting)
{
    if (isNull() || target.isNull())
        return fail(ENOENT);
    if (m_copy && !m_copy->placed) {
        if (!m_copy->file)
            return fail(ENOENT);
        struct stat info {};
        if (::stat(native(m_copy->file->Path()).constData(), &info) == 0) {
            m_copy->device = info.st_dev;
            m_copy->inode = info.st_ino;
        }
        const int error = m_copy->file->Place(target.m_path, replaceExisting);
        if (m_copy->file->Placed()) {
            // The source stays open as long as the caller keeps this item:
            // it may hold a lock on it until it is done with the copy.
            m_copy->file.reset();
            m_copy->placed = true;
            m_path = target.m_path;
            if (::stat(native(m_path).constData(), &info) == 0 && info.st_dev == m_copy->device &&
                info.st_ino == m_copy->inode)
                m_copy->placedStatus = info;
        }
        return error ? fail(error) : succeed();
    }
    const QByteArray from = native(m_path);
    const QByteArray to = native(target.m_path);
    int rc = 0;
    if (replaceExisting) {
        rc = ::rename(from.constData(), to.constData());
    } else {
        rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // File systems without RENAME_NOREPLACE: a hard link never
            // replaces anything either.
            rc = ::link(from.constData(), to.constData());
            if (rc == 0)
                ::unlink(from.constData());
        }
    }
    if (rc != 0)
        return fail(errno);
    m_path = target.m_path;
    if (const int error = PendingFile::FlushFolderOf(m_path))
        return fail(error);
    return succeed();
}

bool FolderItem::Placed() const
{
    return m_copy && m_copy->placed;
}

bool FolderItem::StillPlaced(PlacedCheck check) const
{
    if (placedCheckHook())
        placedCheckHook()();
    if (!m_copy || !m_copy->placed)
        return false;
    // Opened, not only looked up: a network file system answers a lookup
    // from what it remembers, an open from the server. (Closing it drops the
    // locks this process holds on the file: the caller holds none on a file
    // it is only making sure of.)
    const int fd = ::open(native(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK |
                                                          O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The same file, and still what was written: a file emptied or written
    // over where it stands keeps its inode.
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && info.st_dev == m_copy->device &&
                info.st_ino == m_copy->inode && info.st_size == m_copy->contents.size;
    if (same && check == PlacedCheck::WithoutReading) {
        const auto sameTime = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        same = m_copy->placedStatus && sameTime(info.st_mtim, m_copy->placedStatus->st_mtim) &&
               sameTime(info.st_ctim, m_copy->placedStatus->st_ctim);
    } else if (same) {
        Contents contents;
        same = contentsOf(fd, &contents) == 0 && contents == m_copy->contents;
    }
    ::close(fd);
    return same;
}

bool FolderItem::PutSourceBack()
{
    if (!m_copy || m_copy->sourcePath.isEmpty())
        return fail(ENOENT);
    return PutSourceAt(FolderItem(m_copy->sourcePath));
}

bool FolderItem::PutSourceAt(const FolderItem& file)
{
    if (!m_copy || m_copy->source < 0 || file.isNull())
        return fail(ENOENT);
    const QFileInfo info(file.m_path);
    int error = 0;
    std::unique_ptr<PendingFile> written =
        PendingFile::Create(info.absolutePath(), info.fileName(), 0600, &error);
    if (written) {
        Contents contents;
        if (::lseek(m_copy->source, 0, SEEK_SET) != 0)
            error = errno;
        if (!error)
            error = copyInto(m_copy->source, *written, &contents);
        // Only the very bytes the copy was made of: a source that changed
        // since is no longer the file the copy stood for.
        if (!error && !(contents == m_copy->contents))
            error = ESTALE;
        if (!error)
            error = written->Flush(0600);
        if (!error)
            error = written->Place(file.m_path, false);
    }
    return error ? fail(error) : succeed();
}

void FolderItem::setDeleteHookForTesting(std::function<int()> hook)
{
    deleteHook() = std::move(hook);
}

void FolderItem::setPlacedCheckHookForTesting(std::function<void()> hook)
{
    placedCheckHook() = std::move(hook);
}

bool FolderItem::SameFileAs(const FolderItem& other) const
{
    if (isNull() || other.isNull())
        return false;
    struct stat a {
    }, b{};
    if (::stat(native(m_path).constData(), &a) != 0 ||
        ::stat(native(other.m_path).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool FolderItem::fail(int error)
{
    m_lastError = error;
    return false;
}

bool FolderItem::succeed()
{
    m_lastError = 0;
    return true;
}
