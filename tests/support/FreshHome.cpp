#include "support/FreshHome.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace bwtest {

namespace {

void setEnv(const char* name, const QByteArray& value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

void pointAt(const QString& root)
{
    const QString runtime = root + "/runtime";
    QDir().mkpath(root + "/config");
    QDir().mkpath(root + "/data");
    QDir().mkpath(root + "/cache");
    QDir().mkpath(runtime);
    // Qt ignores a runtime folder that is not private to the user and falls
    // back to one shared by every test.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

} // namespace

FreshHome::FreshHome()
    : m_oldHome(qgetenv("HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
      m_oldData(qgetenv("XDG_DATA_HOME")), m_oldCache(qgetenv("XDG_CACHE_HOME")),
      m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
{
    const QByteArray shared = qgetenv("BWTEST_SHARED_HOME");
    m_root = shared.isEmpty() ? m_dir.path() : QString::fromLocal8Bit(shared);
    pointAt(m_root);
}

void FreshHome::shareWithChildProcesses()
{
    qputenv("BWTEST_SHARED_HOME", m_root.toLocal8Bit());
}

FreshHome::~FreshHome()
{
    setEnv("HOME", m_oldHome);
    setEnv("XDG_CONFIG_HOME", m_oldConfig);
    setEnv("XDG_DATA_HOME", m_oldData);
    setEnv("XDG_CACHE_HOME", m_oldCache);
    setEnv("XDG_RUNTIME_DIR", m_oldRuntime);
}

QString FreshHome::configDir() const
{
    return m_root + "/config";
}

QString FreshHome::documentsDir() const
{
    return m_root + "/Documents";
}

void prepareProcessEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    // A process-wide home that outlives every test; each test that needs a
    // clean one makes its own FreshHome on top of it.
    static QTemporaryDir processHome;
    pointAt(processHome.path());
}

} // namespace bwtest
