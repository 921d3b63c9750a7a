#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running copy of the program per user. The first start takes a lock
// file and serves a local socket, both in the user's runtime folder; a later
// start finds the lock taken, sends the one re-open message to the copy that
// runs, and is told to end. The running copy hears reOpenRequested.
//
// The socket is an absolute path in the runtime folder (a bare name would
// put it in a folder shared by every user), private to the user. A socket or
// lock left behind by a copy that ended without cleaning up (Quit ends the
// process at once) is taken over; when two starts race, the lock decides.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process goes on: it now serves, or there is no runtime
    // folder to meet in and it runs on its own. False when another copy runs:
    // that copy was told to re-open (or could not be reached), and this
    // process must end without starting.
    bool start();

    bool isServing() const;
    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }

    // The only message the service accepts.
    static QByteArray reOpenMessage();

    // How long a later start keeps trying to reach the copy that holds the
    // lock (it listens right after taking it).
    static constexpr int kHandOverTimeoutMs = 5000;

signals:
    void reOpenRequested();

private:
    bool listen();
    bool handOver();
    void accept();
    void readFrom(QLocalSocket* socket);

    QString m_name;
    QString m_socketPath;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
