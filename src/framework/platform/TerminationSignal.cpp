#include "framework/platform/TerminationSignal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int s_pipe[2] = {-1, -1};
volatile std::sig_atomic_t s_requested = 0;
volatile std::sig_atomic_t s_graceSeconds = 0;

extern "C" void onGraceOver(int)
{
    // The program has not finished closing in the time the session gives it:
    // its main thread is busy or stuck. Output still held in stdio buffers is
    // lost; the program's messages go to the unbuffered standard error.
    ::_exit(0);
}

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
    // The grace runs from here, not from when the event loop reads the pipe:
    // a main thread that is busy or stuck never reads it. A pending alarm is
    // not inherited by forked children, so one started here ends only this
    // process.
    if (s_graceSeconds > 0)
        ::alarm(static_cast<unsigned>(s_graceSeconds));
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

void TerminationSignal::setGracePeriod(int milliseconds)
{
    if (!isInstalled())
        return;
    struct sigaction action = {};
    action.sa_handler = onGraceOver;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGALRM, &action, nullptr) != 0)
        return;
    s_graceSeconds = milliseconds > 0 ? (milliseconds + 999) / 1000 : 0;
}

void TerminationSignal::readPipe()
{
    char buffer[16];
    while (::read(s_pipe[0], buffer, sizeof buffer) > 0) {
    }
    emit requested();
}
