/*
 * Reads memory figures from /proc/self/status and resets the peak resident size through
 * /proc/self/clear_refs. The guards each save the previous file-size limit, SIGXFSZ handling or
 * umask in the constructor and put it back in the destructor. LimitFileSizesOf changes another
 * process's soft file-size limit with prlimit.
 */
#include "ProcessLimits.h"

#include <QFile>

#include <sys/stat.h>

namespace korvale::test {

namespace {

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"), -1 where there is none.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

}  // namespace

MemoryPeak::MemoryPeak()
{
    // "5" sets the peak back to what the process holds now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    m_known = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    m_startBytes = statusBytes("VmRSS");
    // The reset counts as taken only when the peak read now is within 4 MiB (4 << 20 bytes) of the
    // present resident size.
    m_known = m_known && m_startBytes >= 0 && statusBytes("VmHWM") <= m_startBytes + (4 << 20);
}

qint64 MemoryPeak::grownBytes() const
{
    return statusBytes("VmHWM") - m_startBytes;
}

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

bool LimitFileSizesOf(pid_t process, rlim_t bytes)
{
    rlimit limit{};
    // The current pair is read first so the hard limit stays; a soft value above the hard one is
    // refused, giving false.
    if (::prlimit(process, RLIMIT_FSIZE, nullptr, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    return ::prlimit(process, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

}  // namespace korvale::test
