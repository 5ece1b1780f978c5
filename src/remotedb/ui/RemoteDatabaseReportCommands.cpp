#include "remotedb/ui/RemoteDatabaseReportCommands.h"

#include "common/Program.h"
#include "remotedb/EmployeeScrub.h"
#include "remotedb/TrainingDatabase.h"
#include "remotedb/ui/TransferProgressDialog.h"

#include <QCoreApplication>
#include <QThread>

namespace korvale {

RemoteDatabaseReportCommands::RemoteDatabaseReportCommands(Program& program, QWidget* window)
    : m_program(program)
    , m_window(window)
{
}

void RemoteDatabaseReportCommands::ScrubEmployees()
{
    korvale::ScrubEmployees(m_program.names(), m_program.messages(), m_scrubRunning,
                            MakeTransferProgressDialog(m_window));
}

ReportWork RemoteDatabaseReportCommands::PrepareTrainingReport(const ReportParameters& parameters)
{
    const TrainingWriting write = PrepareTrainingWriting(m_program, parameters);
    Program* program = &m_program;
    return [write, program](const ReportProgress&) {
        const TrainingRun run = write();
        // The messages and the names file belong to the event loop, which waits for this work
        // meanwhile; a run on the event loop's own thread finishes in place.
        QCoreApplication* app = QCoreApplication::instance();
        const auto finish = [program, &run] { FinishTrainingReport(*program, run); };
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(app, finish, Qt::BlockingQueuedConnection);
        else
            finish();
        return run.status;
    };
}

}  // namespace korvale
