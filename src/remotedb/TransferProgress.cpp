/*
 * Wraps a TransferProgress callback for one job under one label. The job's waiting reports go to
 * the callback, and a false answer is remembered so the job can ask whether Cancel was chosen.
 * Destroying the wrapper sends a done-of-total report, which ends the showing.
 */
#include "remotedb/TransferProgress.h"

namespace korvale {

TransferShowing::TransferShowing(TransferProgress progress, QString label)
    : m_progress(std::move(progress))
    , m_label(std::move(label))
{
}

TransferShowing::~TransferShowing()
{
    if (m_progress)
        m_progress(m_label, 1, 1);
}

JobOptions TransferShowing::options(JobKind* kind) const
{
    JobOptions options;
    options.kind = kind;
    if (m_progress) {
        // Both lambdas capture this, so the showing must outlive every use of the options it
        // returns; with no callback neither is set.
        options.whileWaiting = [this](const JobControl& control) { tell(control); };
        options.cancelChosen = [this] { return m_cancelChosen; };
    }
    return options;
}

void TransferShowing::tell(const JobControl& control) const
{
    const qint64 done = control.done();
    const qint64 total = control.total();
    // A total reached ends the showing, which only the end of the transfer may do.
    if (!m_progress(m_label, total > 0 ? qMin(done, total - 1) : done, total))
        m_cancelChosen = true;
}

}  // namespace korvale
