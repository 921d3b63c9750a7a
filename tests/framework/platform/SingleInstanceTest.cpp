/*
 * Checks that one copy of a program serves a local socket in the runtime folder, and that a later
 * start passes its request to that copy and gives up. Two files named after the instance carry the
 * state between processes: a socket and a lock. Several tests play the other side themselves, by
 * leaving dead files, holding the lock or writing raw bytes to the socket. The request arrives as
 * a signal through the event loop, so a spy is set up first and then waited on.
 */
#include "framework/platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FreshHome.h"
#include "support/Timeouts.h"

namespace {

const QString kName = QStringLiteral("probe-notes");

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// A process id that has just ended.
pid_t deadPid()
{
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the parent. waitpid then reaps it; unreaped, it would stay a zombie whose id
    // still counts as existing.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What a crash leaves: a socket file nobody listens on.
void leaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The zeroed address supplies the terminating null after the copied name, so the encoded path
    // has to be shorter than sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // bind creates the file, and closing the descriptor does not remove it. As listen was not
    // called, connecting to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Writes raw bytes without going through SingleInstance, so that a test can send what a real
// second start would not. With an empty payload there is nothing to wait for, and the call just
// connects and leaves.
void send(const QString& path, const QByteArray& payload)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(bwtest::scaledMs(1000)));
    socket.write(payload);
    socket.waitForBytesWritten(bwtest::scaledMs(1000));
    socket.disconnectFromServer();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so each one gets its own FreshHome.
    bwtest::FreshHome home;
};

} // namespace

TEST_F(SingleInstanceTest, FirstStartServesAPrivateSocketInTheRuntimeFolder)
{
    SingleInstance first(kName);
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(first.isServing());
    EXPECT_TRUE(QDir::isAbsolutePath(first.socketPath()));
    EXPECT_EQ(QFileInfo(first.socketPath()).absolutePath(), QDir(runtimeFolder()).absolutePath());
    EXPECT_EQ(QFileInfo(runtimeFolder()).absoluteFilePath(),
              QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).absoluteFilePath());
    // Masks out the owner's bits: an empty result means that neither the group nor others have any
    // access to the socket.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(first.socketPath()) & others, QFile::Permissions());
}

TEST_F(SingleInstanceTest, LaterStartHandsTheReOpenToTheRunningCopyAndEnds)
{
    SingleInstance first(kName);
    ASSERT_TRUE(first.start());
    // The spy has to exist before the second start, or a signal sent early would be missed.
    QSignalSpy reOpened(&first, &SingleInstance::reOpenRequested);

    SingleInstance second(kName);
    EXPECT_FALSE(second.start()) << "a second copy must not run";
    EXPECT_FALSE(second.isServing());
    ASSERT_TRUE(reOpened.wait(bwtest::scaledMs(2000)));
    EXPECT_EQ(reOpened.count(), 1);
}

TEST_F(SingleInstanceTest, SocketAndLockLeftByACrashAreTakenOver)
{
    // Nothing has started yet in this test, so the folder has to be made before files can be left
    // in it.
    QDir().mkpath(runtimeFolder());
    const QString socketPath = QDir(runtimeFolder()).absoluteFilePath(kName + ".socket");
    const QString lockPath = QDir(runtimeFolder()).absoluteFilePath(kName + ".lock");
    leaveDeadSocket(socketPath);
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Follows the layout of a QLockFile: process id, program name and host name, one to a line,
    // with the host left empty. The id belongs to a process that has ended, which is what makes
    // the lock stale.
    lock.write(QByteArray::number(deadPid()) + "\nprobe-notes\n\n");
    lock.close();

    SingleInstance first(kName);
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(first.isServing());
    QSignalSpy reOpened(&first, &SingleInstance::reOpenRequested);
    SingleInstance second(kName);
    EXPECT_FALSE(second.start());
    EXPECT_TRUE(reOpened.wait(bwtest::scaledMs(2000)));
}

TEST_F(SingleInstanceTest, LaterStartWaitsForALockHolderThatIsNotListeningYet)
{
    // Two starts racing: the one that took the lock serves, even when the
    // other reaches the socket before it is listened on.
    QDir().mkpath(runtimeFolder());
    const QString socketPath = QDir(runtimeFolder()).absoluteFilePath(kName + ".socket");
    QLockFile lock(QDir(runtimeFolder()).absoluteFilePath(kName + ".lock"));
    ASSERT_TRUE(lock.tryLock(0));

    // start blocks while it waits for the lock holder, so it runs on a thread of its own, where
    // the temporary SingleInstance is also destroyed.
    auto later = std::async(std::launch::async, [] { return SingleInstance(kName).start(); });
    // Gives the other thread time to find the lock taken and no socket to connect to. Listening
    // begins after that, so the hand-over succeeds only if start keeps trying.
    QTest::qWait(300);
    QLocalServer server;
    ASSERT_TRUE(server.listen(socketPath));
    ASSERT_TRUE(server.waitForNewConnection(SingleInstance::kHandOverTimeoutMs));
    QLocalSocket* connection = server.nextPendingConnection();
    EXPECT_FALSE(later.get());
    connection->waitForReadyRead(bwtest::scaledMs(1000));
    EXPECT_EQ(connection->readAll(), SingleInstance::reOpenMessage());
}

namespace {

struct Payload {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    QByteArray bytes;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Payload.
// Without it, failures would print the object's raw bytes.
void PrintTo(const Payload& payload, std::ostream* os)
{
    *os << payload.name;
}

class SingleInstanceMessageTest : public SingleInstanceTest,
                                  public ::testing::WithParamInterface<Payload> {};

} // namespace

// Uses the same raw route as the refused payloads below, which shows that those fail because of
// their bytes and not because of how they are sent.
TEST_F(SingleInstanceTest, TheReOpenMessageIsAccepted)
{
    SingleInstance first(kName);
    ASSERT_TRUE(first.start());
    QSignalSpy reOpened(&first, &SingleInstance::reOpenRequested);
    send(first.socketPath(), SingleInstance::reOpenMessage());
    EXPECT_TRUE(reOpened.wait(bwtest::scaledMs(2000)));
}

TEST_P(SingleInstanceMessageTest, AnythingElseIsRefused)
{
    SingleInstance first(kName);
    ASSERT_TRUE(first.start());
    QSignalSpy reOpened(&first, &SingleInstance::reOpenRequested);
    send(first.socketPath(), GetParam().bytes);
    // The expected result is silence, which cannot be waited for; the fixed pause keeps the event
    // loop running so that a wrong signal has time to show.
    QTest::qWait(300);
    EXPECT_EQ(reOpened.count(), 0);
    EXPECT_TRUE(first.isServing()) << "a bad message must not stop the service";
}

// Truncated lacks the last byte and Repeated starts with a whole valid message, so neither a
// partial match nor a prefix match may pass. Flood is 64 * 1024 = 65536 bytes without a line end.
INSTANTIATE_TEST_SUITE_P(
    SingleInstance, SingleInstanceMessageTest,
    ::testing::Values(Payload{"Nothing", QByteArray()},
                      Payload{"Truncated", SingleInstance::reOpenMessage().chopped(1)},
                      Payload{"OtherCase", SingleInstance::reOpenMessage().toUpper()},
                      Payload{"Repeated", SingleInstance::reOpenMessage().repeated(2)},
                      Payload{"Garbage", QByteArray("open /etc/passwd\n")},
                      Payload{"Flood", QByteArray(64 * 1024, 'r')}),
    [](const ::testing::TestParamInfo<Payload>& info) { return std::string(info.param.name); });
