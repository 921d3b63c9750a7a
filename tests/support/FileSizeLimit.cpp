#include "support/FileSizeLimit.h"

#include <csignal>

namespace bwtest {

FileSizeLimit::FileSizeLimit(long bytes)
{
    // Without this the kernel ends the process at the limit instead of
    // failing the write.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace bwtest
