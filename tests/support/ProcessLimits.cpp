#include "ProcessLimits.h"

#include <sys/stat.h>

namespace korvale::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_signalBefore);
    ::getrlimit(RLIMIT_FSIZE, &m_before);
    rlimit limit = m_before;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_before);
    ::sigaction(SIGXFSZ, &m_signalBefore, nullptr);
}

ScopedUmask::ScopedUmask(mode_t mask)
    : m_before(::umask(mask))
{
}

ScopedUmask::~ScopedUmask()
{
    ::umask(m_before);
}

}  // namespace korvale::test
