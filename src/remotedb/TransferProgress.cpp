#include "remotedb/TransferProgress.h"

namespace korvale {

ProgressRelay::ProgressRelay(TransferProgress progress, QString label)
    : m_progress(std::move(progress))
    , m_label(std::move(label))
{
}

ProgressRelay::~ProgressRelay()
{
    if (m_progress)
        m_progress(m_label, 1, 1);
}

void ProgressRelay::tell() const
{
    const qint64 done = m_done.load(std::memory_order_relaxed);
    const qint64 total = m_total.load(std::memory_order_relaxed);
    // A total reached ends the showing, which only the end of the transfer may do.
    if (m_progress)
        m_progress(m_label, total > 0 ? qMin(done, total - 1) : done, total);
}

}  // namespace korvale
