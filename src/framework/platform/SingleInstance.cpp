#include "framework/platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {
// A client that connects and says nothing is dropped after this long.
constexpr int kSilentClientMs = 2000;
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QByteArray SingleInstance::reOpenMessage()
{
    return QByteArrayLiteral("reopen\n");
}

bool SingleInstance::isServing() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::start()
{
    // Qt checks that the runtime folder belongs to the user and is private,
    // and makes a private one when the session names none.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).isAbsolute())
        return true;
    m_socketPath = QDir(folder).absoluteFilePath(m_name + ".socket");
    m_lockPath = QDir(folder).absoluteFilePath(m_name + ".lock");
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Only a lock whose owner has ended is stale, however old it is: the
    // copy that holds it may run for weeks.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // Without a socket this copy still runs; it only cannot be reached.
        listen();
        return true;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return true; // no lock can be had at all: run on alone
    handOver();
    return false;
}

bool SingleInstance::listen()
{
    // Holding the lock means that whatever socket is there was left by a
    // copy that has ended.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (m_server->listen(m_socketPath))
        return true;
    delete m_server;
    m_server = nullptr;
    return false;
}

bool SingleInstance::handOver()
{
    QLocalSocket socket;
    QElapsedTimer elapsed;
    elapsed.start();
    // The lock holder may be between taking the lock and listening.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(500))
            break;
        if (elapsed.elapsed() > kHandOverTimeoutMs)
            return false;
        QThread::msleep(50);
    }
    socket.write(reOpenMessage());
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(reOpenMessage().size() + 1);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(kSilentClientMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    const QByteArray expected = reOpenMessage();
    QByteArray received = socket->property("received").toByteArray();
    received += socket->read(expected.size() + 1 - received.size());
    socket->setProperty("received", received);
    if (!expected.startsWith(received) || received.size() > expected.size()) {
        // Anything but the one message: no event, and the sender is cut off.
        socket->abort();
        return;
    }
    if (received != expected)
        return; // wait for the rest
    socket->disconnectFromServer();
    // Raised from the event loop, not from inside the socket's own signal:
    // the handler may run a modal window.
    QTimer::singleShot(0, this, [this] { emit reOpenRequested(); });
}
