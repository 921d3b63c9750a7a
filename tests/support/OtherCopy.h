#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace bwtest {

// Another copy of the program in a process of its own (tools/OtherCopy.cpp
// says what it can do), with the test's HOME. It holds its files and locks
// as a second machine sharing the folder would: nothing this process does
// to its own descriptors touches them.
class OtherCopy {
public:
    explicit OtherCopy(const QStringList& arguments);
    // Closes its input and waits for it to end.
    ~OtherCopy();
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // A generous bound on anything another process is waited for, longer
    // in a build whose tests run slower.
    static int boundMs();

    // Its next line of output, without the line end; empty when it ended
    // or said nothing within boundMs.
    QString readLine();
    // Sends a line without waiting for a reply.
    void send(const QString& line);
    // Sends a line, and answers the line it prints in reply.
    QString ask(const QString& line);
    // Kills it (SIGKILL) where it stands, as a crash would.
    void kill();
    // Stops it where it stands (SIGSTOP), as a user stopping it in a
    // terminal would, with whatever it holds, until resume (SIGCONT).
    void stop();
    void resume();

private:
    QProcess m_process;
};

} // namespace bwtest
