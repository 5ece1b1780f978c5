/*
 * Runs the Reports menu's remote-database commands for one window. ScrubEmployees gives the scrub
 * the program's names and messages, and a progress dialog that offers Cancel. WriteTrainingReport
 * takes the program's turn of the employee work and prepares the writing before any job starts. It
 * then hands the writing to the runner as a job, and finishes the report only when the runner
 * gives back a status.
 */
#include "remotedb/ui/RemoteDatabaseReportCommands.h"

#include "common/Program.h"
#include "remotedb/EmployeeScrub.h"
#include "remotedb/TrainingDatabase.h"
#include "remotedb/ui/TransferProgressDialog.h"

#include <memory>

namespace korvale {

RemoteDatabaseReportCommands::RemoteDatabaseReportCommands(Program& program, QWidget* window)
    : m_program(program)
    , m_window(window)
{
}

void RemoteDatabaseReportCommands::ScrubEmployees()
{
    // Each scrub gets a new progress dialog, shown over m_window, with a Cancel button.
    korvale::ScrubEmployees(m_program.names(), m_program.messages(),
                            MakeTransferProgressDialog(m_window, TransferCancel::Offered));
}

std::optional<ReportStatus> RemoteDatabaseReportCommands::WriteTrainingReport(const ReportParameters& parameters,
                                                                              const ReportRunner& run)
{
    // Held from the first remote update until the names file has the raised dates.
    const EmployeeTurn turn(m_program.employeeWork, EmployeeJob::CertificationUpdate);
    // When the turn is refused, no job runs and the refusal comes back as the status's failure.
    if (!turn.granted()) {
        ReportStatus refused;
        refused.failure = turn.refusal();
        return refused;
    }
    // Prepared here, before the job, so the job only calls write.
    const TrainingWriting write = PrepareTrainingWriting(m_program, parameters);
    // Filled by the job, read only once it has finished.
    auto written = std::make_shared<TrainingRun>();
    // The job copies both write and the shared pointer, so the result it fills stays alive for the
    // read below.
    const std::optional<ReportStatus> status = run([write, written](const ReportProgress&) {
        *written = write();
        return written->status;
    });
    // With no status from the runner, FinishTrainingReport is skipped; the turn is held until this
    // function returns.
    if (status)
        FinishTrainingReport(m_program, *written);
    return status;
}

}  // namespace korvale
