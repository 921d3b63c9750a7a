#pragma once

#include <QObject>

class QSocketNotifier;

// The session's request to end the program: SIGTERM, sent at log-out and
// shutdown. A signal handler may do next to nothing, so the handler only
// wakes the event loop through a pipe, and requested is raised from there,
// where the program can run its close sequence. Once a request has come, a
// further SIGTERM ends the process at once, as it would without a handler:
// a session that asks twice is not kept waiting.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    // The one watcher of the process, made on first use; false when the
    // handler could not be installed (SIGTERM then ends the process as usual).
    static TerminationSignal* instance();
    bool isInstalled() const { return m_notifier != nullptr; }

    // After the first request the process ends by itself (exit code 0) once
    // this time has passed, counted from the signal and whatever the main
    // thread is doing then, so a busy or hung event loop cannot hold the
    // session up. Whole seconds, rounded up (the timer is alarm(), the one
    // that a signal handler may start); 0, the default, waits for the
    // program. Takes SIGALRM for itself.
    void setGracePeriod(int milliseconds);

signals:
    void requested();

private:
    TerminationSignal();
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
