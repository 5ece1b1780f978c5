/*
 * Decides whether a job on the whole employee table may start now, and holds that permission for
 * as long as an EmployeeTurn lives. The constructor asks refusal() and, when the job is granted,
 * either counts one more open enrolment or stores the job as the single bulk job. The destructor
 * undoes exactly that. When an import ends, it also clears the employees that foundByLookUp
 * gathered while it ran. A refused turn changes no shared state, either when it is built or when
 * it is destroyed.
 */
#include "common/EmployeeWork.h"

namespace korvale {

namespace {

bool isTransfer(EmployeeJob job)
{
    return job == EmployeeJob::Import || job == EmployeeJob::Export;
}

QString runningText(EmployeeJob job)
{
    switch (job) {
    case EmployeeJob::Import:
        return QStringLiteral("The employees are being imported from the remote data base.");
    case EmployeeJob::Export:
        return QStringLiteral("The employees are being exported to the remote data base.");
    case EmployeeJob::Scrub:
        return QStringLiteral("The employees are being updated from the remote data base.");
    case EmployeeJob::Combine:
        return QStringLiteral("The names files are being combined.");
    case EmployeeJob::CertificationUpdate:
        return QStringLiteral("The certification dates are being updated.");
    case EmployeeJob::Enrolment:
        return QStringLiteral("An unknown badge is being added to the user list.");
    }
    // Only reached for a value outside the listed enumerators, which gives an empty text.
    return {};
}

QString tryAgainText(EmployeeJob running)
{
    return runningText(running) + QStringLiteral("  Please try again when that has finished.");
}

}  // namespace

QString TransferRunningText()
{
    return QStringLiteral("The employees are being imported or exported or the names file is being written.  "
                          "Please try again when that has finished.");
}

std::optional<QString> EmployeeWork::refusal(EmployeeJob job) const
{
    // While a bulk job runs, every job is refused, enrolments too. Export asked during an Import
    // gets TransferRunningText, while Combine asked during an Import gets the import text followed
    // by the try-again sentence.
    if (m_bulk) {
        if (isTransfer(job) && isTransfer(*m_bulk))
            return TransferRunningText();
        if (job == EmployeeJob::Scrub && *m_bulk == EmployeeJob::Scrub)
            return QStringLiteral("The employees are being updated from the remote data base already.");
        return tryAgainText(*m_bulk);
    }
    // Open enrolments block only Import and Combine; any number of enrolments may be open
    // together.
    if (m_enrolments > 0 && (job == EmployeeJob::Import || job == EmployeeJob::Combine))
        return tryAgainText(EmployeeJob::Enrolment);
    return std::nullopt;
}

void EmployeeWork::foundByLookUp(const QString& id, const QString& badge)
{
    // An empty m_bulk compares unequal, so look-ups made outside an import are not kept.
    if (m_bulk == EmployeeJob::Import)
        m_foundDuringImport.emplace_back(id, badge);
}

EmployeeTurn::EmployeeTurn(EmployeeWork& work, EmployeeJob job)
    : m_work(work)
    , m_job(job)
    , m_refusal(work.refusal(job))
{
    // The destructor makes the same check, so the counter and the bulk slot stay balanced.
    if (!granted())
        return;
    if (job == EmployeeJob::Enrolment)
        ++m_work.m_enrolments;
    else
        m_work.m_bulk = job;
}

EmployeeTurn::~EmployeeTurn()
{
    if (!granted())
        return;
    if (m_job == EmployeeJob::Enrolment)
        --m_work.m_enrolments;
    else
        m_work.m_bulk.reset();
    // The list belongs to one import and must not leak into the next one.
    if (m_job == EmployeeJob::Import)
        m_work.m_foundDuringImport.clear();
}

}  // namespace korvale
