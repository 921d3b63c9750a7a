#include "support/FileSizeLimit.h"

#include <csignal>

namespace bwtest {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Without this the write past the cap would end the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit capped = m_old;
    capped.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &capped);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace bwtest
