#include "framework/files/FileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::function<void()>& waitHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

FileLock::FileLock(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    do
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        return;

    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET; // from the start to the end, however long
    if (::fcntl(m_fd, F_OFD_SETLK, &whole) == 0)
        return;
    if (errno == EAGAIN || errno == EACCES) {
        if (waitHook())
            waitHook()();
        int rc = 0;
        do
            rc = ::fcntl(m_fd, F_OFD_SETLKW, &whole);
        while (rc != 0 && errno == EINTR);
        if (rc == 0)
            return;
    }
    ::close(m_fd);
    m_fd = -1;
}

FileLock::~FileLock()
{
    // Closing the last descriptor of the open file description releases it.
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileLock::setWaitHookForTesting(std::function<void()> hook)
{
    waitHook() = std::move(hook);
}
