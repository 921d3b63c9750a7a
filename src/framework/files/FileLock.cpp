#include "framework/files/FileLock.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::function<void()>& waitHook()
{
    static std::function<void()> hook;
    return hook;
}

int& waitMs()
{
    static int ms = FileLock::kWaitMs;
    return ms;
}

struct flock wholeFile(short type)
{
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET; // from the start to the end, however long
    return whole;
}

bool heldByAnother(int error)
{
    return error == EAGAIN || error == EACCES;
}

// Answers 0 when the lock was taken, else the error number (EAGAIN or
// EACCES while another holds it).
int tryLock(int fd)
{
    struct flock whole = wholeFile(F_WRLCK);
    int rc = 0;
    do
        rc = ::fcntl(fd, F_OFD_SETLK, &whole);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// The signal that ends a wait for the lock. Its handler does nothing: the
// signal only makes the wait return (EINTR).
int wakeSignal()
{
    return SIGRTMIN + 2;
}

extern "C" void onWake(int) {}

bool wakeHandlerInstalled()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = onWake;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a restarted wait would go on waiting.
        action.sa_flags = 0;
        return ::sigaction(wakeSignal(), &action, nullptr) == 0;
    }();
    return installed;
}

// A timer that sends this thread the wake signal once wait has passed, and
// again every few milliseconds after, for as long as it lives: a signal
// that came just before the wait began is followed by another.
class WakeTimer {
public:
    explicit WakeTimer(Clock::duration wait)
    {
        if (!wakeHandlerInstalled())
            return;
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = wakeSignal();
        // glibc's headers here give this field no shorter name.
        event._sigev_un._tid = ::gettid();
        if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
        struct itimerspec times {};
        times.it_value.tv_sec = time_t(ns / 1000000000);
        times.it_value.tv_nsec = long(ns % 1000000000);
        if (times.it_value.tv_sec == 0 && times.it_value.tv_nsec == 0)
            times.it_value.tv_nsec = 1;
        times.it_interval.tv_nsec = 10 * 1000 * 1000;
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, wakeSignal());
        if (::timer_settime(m_timer, 0, &times, nullptr) != 0 ||
            ::pthread_sigmask(SIG_UNBLOCK, &wake, &m_oldMask) != 0) {
            ::timer_delete(m_timer);
            return;
        }
        m_armed = true;
    }
    ~WakeTimer()
    {
        if (!m_armed)
            return;
        ::timer_delete(m_timer);
        ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
    }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    bool armed() const { return m_armed; }

private:
    timer_t m_timer{};
    sigset_t m_oldMask{};
    bool m_armed = false;
};

// Waits for the lock until deadline. Answers 0 when it was taken, else the
// error number (EAGAIN when another held it all along).
int waitForLock(int fd, Clock::time_point deadline)
{
    // F_OFD_SETLKW takes the lock the moment its holder lets go, as no
    // polling would: another copy storing settings one after another would
    // otherwise take it again every time before a poll came. Nothing ends
    // that wait but a signal, so a timer sends one.
    const WakeTimer timer(deadline - Clock::now());
    struct flock whole = wholeFile(F_WRLCK);
    while (Clock::now() < deadline) {
        if (!timer.armed()) {
            // No timer to end a wait: tries, a few milliseconds apart.
            const int error = tryLock(fd);
            if (!heldByAnother(error))
                return error;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (::fcntl(fd, F_OFD_SETLKW, &whole) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
    return EAGAIN;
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

    int error = tryLock(m_fd);
    if (error == 0)
        return;
    if (heldByAnother(error)) {
        if (waitHook())
            waitHook()();
        // A holder that never lets go (a copy of the program stopped in a
        // terminal, a machine that died holding it over NFS) must not keep
        // the caller, and its window, waiting for good.
        error = waitForLock(m_fd, Clock::now() + std::chrono::milliseconds(waitMs()));
        if (error == 0)
            return;
        m_timedOut = heldByAnother(error);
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

void FileLock::setWaitMsForTesting(int ms)
{
    waitMs() = ms;
}
