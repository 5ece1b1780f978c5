#include "remotedb/ui/RemoteDatabaseReportCommands.h"

#include "common/Program.h"
#include "remotedb/CertificationUpdate.h"
#include "remotedb/TrainingDatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace korvale {

RemoteDatabaseReportCommands::RemoteDatabaseReportCommands(Program& program)
    : m_program(program)
    , m_notSetUp(program.ui)
{
}

void RemoteDatabaseReportCommands::ScrubEmployees()
{
    m_notSetUp.ScrubEmployees();
}

ReportWork RemoteDatabaseReportCommands::PrepareTrainingReport(const ReportParameters& parameters)
{
    const TrainingReportJob job = korvale::PrepareTrainingReport(m_program, parameters);
    auto remote = std::make_shared<RemoteCertificationUpdater>(CertificationTargetOf(m_program.settings, m_program.login));
    Program* program = &m_program;
    return [job, remote, program](const ReportProgress&) {
        const TrainingRun run = WriteTrainingReport(
            job, ReadTrainingDatabase, [&remote](const QString& id, QDate expires) { return remote->update(id, expires); });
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
