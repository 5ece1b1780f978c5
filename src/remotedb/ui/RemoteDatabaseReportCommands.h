#pragma once

#include "reports/ui/RemoteDatabaseReports.h"

namespace korvale {

class Program;

// The Reports menu's commands that use the remote databases: the training report and the
// scrub of the employees against the remote employee database.
class RemoteDatabaseReportCommands final : public RemoteDatabaseReports {
public:
    explicit RemoteDatabaseReportCommands(Program& program);

    void ScrubEmployees() override;
    ReportWork PrepareTrainingReport(const ReportParameters& parameters) override;

private:
    Program& m_program;
    RemoteDatabaseReportsNotSetUp m_notSetUp;
};

}  // namespace korvale
