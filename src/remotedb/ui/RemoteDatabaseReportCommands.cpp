#include "remotedb/ui/RemoteDatabaseReportCommands.h"

#include "common/Program.h"
#include "remotedb/EmployeeScrub.h"
#include "remotedb/TrainingDatabase.h"
#include "remotedb/ui/TransferProgressDialog.h"

#include <QCoreApplication>
#include <QThread>

#include <optional>

namespace korvale {

RemoteDatabaseReportCommands::RemoteDatabaseReportCommands(Program& program, QWidget* window)
    : m_program(program)
    , m_window(window)
{
}

void RemoteDatabaseReportCommands::ScrubEmployees()
{
    korvale::ScrubEmployees(m_program.names(), m_program.messages(), MakeTransferProgressDialog(m_window));
}

ReportWork RemoteDatabaseReportCommands::PrepareTrainingReport(const ReportParameters& parameters)
{
    const TrainingWriting write = PrepareTrainingWriting(m_program, parameters);
    Program* program = &m_program;
    return [write, program](const ReportProgress&) {
        // The turn of the employee work, the messages and the names file belong to the event
        // loop, which waits for this work meanwhile; a run on the event loop's own thread does
        // them in place.
        const auto onEventLoop = [](const std::function<void()>& step) {
            QCoreApplication* app = QCoreApplication::instance();
            if (app && QThread::currentThread() != app->thread())
                QMetaObject::invokeMethod(app, step, Qt::BlockingQueuedConnection);
            else
                step();
        };
        // Held from the first remote update until the names file has the raised dates.
        std::optional<EmployeeTurn> turn;
        onEventLoop([&] { turn.emplace(program->employeeWork, EmployeeJob::CertificationUpdate); });
        if (!turn->granted()) {
            ReportStatus refused;
            refused.failure = turn->refusal();
            return refused;
        }
        const TrainingRun run = write();
        onEventLoop([&] {
            FinishTrainingReport(*program, run);
            turn.reset();
        });
        return run.status;
    };
}

}  // namespace korvale
