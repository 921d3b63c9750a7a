#include "framework/platform/TerminationSignal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int s_pipe[2] = {-1, -1};
volatile std::sig_atomic_t s_requested = 0;

extern "C" void onTerminate(int)
{
    if (s_requested) {
        // Asked again: end the way SIGTERM ends a program that has no
        // handler. The signal is blocked while this runs, so it arrives as
        // soon as the handler returns.
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
        return;
    }
    s_requested = 1;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}
} // namespace

TerminationSignal* TerminationSignal::instance()
{
    static TerminationSignal* watcher = new TerminationSignal;
    return watcher;
}

TerminationSignal::TerminationSignal()
{
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        ::close(s_pipe[0]);
        ::close(s_pipe[1]);
        return;
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::readPipe);
}

void TerminationSignal::readPipe()
{
    char buffer[16];
    while (::read(s_pipe[0], buffer, sizeof buffer) > 0) {
    }
    emit requested();
}
