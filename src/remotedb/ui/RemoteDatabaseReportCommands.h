#pragma once

#include "reports/ui/RemoteDatabaseReports.h"

class QWidget;

namespace korvale {

class Program;

// The Reports menu's commands that use the remote databases: the training report and the
// scrub of the employees against the remote employee database. The menu and the report schedule
// share the program's turn of the employee work, so a scrub asked for while one runs is refused.
class RemoteDatabaseReportCommands final : public RemoteDatabaseReports {
public:
    // `window` is the window the scrub's progress is shown over; it owns that progress window.
    RemoteDatabaseReportCommands(Program& program, QWidget* window);

    void ScrubEmployees() override;
    std::optional<ReportStatus> WriteTrainingReport(const ReportParameters& parameters,
                                                    const ReportRunner& run) override;

private:
    Program& m_program;
    QWidget* m_window;
};

}  // namespace korvale
