#pragma once

#include <QString>
#include <functional>

// An exclusive lock on a file, held for as long as the object lives, for
// writers that must not interleave: one that reads a file, changes it and
// writes it back would otherwise undo what another wrote in between. A file
// replaced by rename cannot carry such a lock (each replace makes a new
// file), so its writers lock a file of its own beside it. That file is made
// when missing and never removed: a writer that removed it would let the
// next two lock two different files.
//
// The lock belongs to the open file description, not to the process: other
// processes see it, and on NFS other machines too, and another FileLock on
// the same path in this process waits as well. Where the lock file cannot be
// made, or the file system takes no locks, nothing is held and nothing
// waits: no other writer can hold one there either.
//
// A holder may never let go (a copy of the program stopped in a terminal, a
// machine that died holding it over NFS), so the wait is bounded: a writer
// that finds the lock held for longer than kWaitMs gives up and must not
// write at all (TimedOut). The wait is the kernel's own, which hands the
// lock over the moment it is let go; a timer ends it with a signal to the
// waiting thread, SIGRTMIN + 2, which the framework takes for itself.
class FileLock {
public:
    // Several times the longest another copy was seen to hold it while both
    // stored settings without a pause on a busy machine (under a second):
    // only a holder that is stuck keeps it that long.
    static constexpr int kWaitMs = 2000;

    // Takes the lock on path, waiting at most kWaitMs while another holds
    // it.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether another held the lock for the whole wait: nothing is held
    // then, and the caller must not write.
    bool TimedOut() const { return m_timedOut; }

    // Runs hook whenever a FileLock finds its lock held by another and is
    // about to wait (an empty function ends it), so that a test can let the
    // holder go on only then.
    static void setWaitHookForTesting(std::function<void()> hook);
    // How long a FileLock waits from now on (kWaitMs again restores it), so
    // that a test of a writer's give-up need not wait the whole time.
    static void setWaitMsForTesting(int ms);

private:
    int m_fd = -1;
    bool m_timedOut = false;
};
