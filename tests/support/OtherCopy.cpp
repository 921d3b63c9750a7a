/*
 * Runs the program named by BW_TEST_OTHER_COPY as a child process and exchanges lines with it over
 * its standard input and output. Its error output goes to the test's own. Waits are bounded by
 * kBoundMs, so a silent child cannot hang a test.
 */
#include "support/OtherCopy.h"
#include "support/Timeouts.h"

#include <csignal>

namespace bwtest {

namespace {
constexpr int kBoundMs = scaledMs(30000);
}

int OtherCopy::boundMs()
{
    return kBoundMs;
}

OtherCopy::OtherCopy(const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(BW_TEST_OTHER_COPY), arguments);
    m_process.waitForStarted(kBoundMs);
}

OtherCopy::~OtherCopy()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A stopped process cannot notice that its input has closed, so it is resumed first.
    resume();
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kBoundMs))
        kill();
}

QString OtherCopy::readLine()
{
    while (!m_process.canReadLine() && m_process.waitForReadyRead(kBoundMs)) {
    }
    if (!m_process.canReadLine())
        return {};
    return QString::fromLocal8Bit(m_process.readLine()).chopped(1);
}

void OtherCopy::send(const QString& line)
{
    m_process.write((line + u'\n').toLocal8Bit());
    m_process.waitForBytesWritten(kBoundMs);
}

QString OtherCopy::ask(const QString& line)
{
    send(line);
    return readLine();
}

void OtherCopy::kill()
{
    m_process.kill();
    m_process.waitForFinished(kBoundMs);
}

void OtherCopy::stop()
{
    // processId is 0 when no process runs, and ::kill with 0 would signal the test's own process
    // group.
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void OtherCopy::resume()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

} // namespace bwtest
