#pragma once

#include "common/ReportParameters.h"
#include "reports/ReportProgress.h"
#include "reports/ReportStatus.h"

#include <functional>

namespace korvale {

class UserInteraction;

// Work to be done on a worker thread over what was taken from the event loop beforehand.
using ReportWork = std::function<ReportStatus(const ReportProgress& progress)>;

// What the Reports menu asks of the remote databases, which a later layer hands over.
class RemoteDatabaseReports {
public:
    virtual ~RemoteDatabaseReports() = default;

    // On the event loop: updates the employees of the table from the remote employee database,
    // removes those it no longer holds, and lists the removed ones in REMOVED_EMPLOYEES.TXT and
    // its comma-separated twin. Failures are told by the implementation.
    virtual void ScrubEmployees() = 0;

    // On the event loop: takes what the training report of the work groups of `parameters`
    // reads, and returns the writing, which runs on a worker. The writing hands its messages
    // and the names-file rewrite back to the event loop, which therefore keeps running while
    // it waits for the worker (as RunReportWithProgress does); run on the event loop's own
    // thread, the writing does them in place.
    virtual ReportWork PrepareTrainingReport(const ReportParameters& parameters) = 0;
};

// The answers while no remote database is set up: each command says so and changes nothing.
class RemoteDatabaseReportsNotSetUp final : public RemoteDatabaseReports {
public:
    explicit RemoteDatabaseReportsNotSetUp(UserInteraction& ui)
        : m_ui(ui)
    {
    }

    void ScrubEmployees() override;
    ReportWork PrepareTrainingReport(const ReportParameters& parameters) override;

private:
    UserInteraction& m_ui;
};

}  // namespace korvale
