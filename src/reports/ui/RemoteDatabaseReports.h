#pragma once

#include "common/ReportParameters.h"
#include "reports/ReportRun.h"

#include <functional>
#include <optional>

namespace korvale {

class UserInteraction;

// What the Reports menu asks of the remote databases, which a later layer hands over.
class RemoteDatabaseReports {
public:
    virtual ~RemoteDatabaseReports() = default;

    // On the event loop: updates the employees of the table from the remote employee database,
    // removes those it no longer holds, and lists the removed ones in REMOVED_EMPLOYEES.TXT and
    // its comma-separated twin. Failures are told by the implementation.
    virtual void ScrubEmployees() = 0;

    // On the event loop: writes the training report of the work groups of `parameters`. What
    // it reads is taken here; the import and the writing go to `run`, and the messages and the
    // names-file rewrite they leave are done here once it has returned.
    virtual std::optional<ReportStatus> WriteTrainingReport(const ReportParameters& parameters,
                                                            const ReportRunner& run) = 0;
};

// The answers while no remote database is set up: each command says so and changes nothing.
class RemoteDatabaseReportsNotSetUp final : public RemoteDatabaseReports {
public:
    explicit RemoteDatabaseReportsNotSetUp(UserInteraction& ui)
        : m_ui(ui)
    {
    }

    void ScrubEmployees() override;
    std::optional<ReportStatus> WriteTrainingReport(const ReportParameters& parameters,
                                                    const ReportRunner& run) override;

private:
    UserInteraction& m_ui;
};

}  // namespace korvale
