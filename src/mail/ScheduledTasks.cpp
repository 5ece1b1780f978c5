#include "mail/ScheduledTasks.h"

#include "common/NamesDistribution.h"
#include "common/NamesFileWriter.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "platform/FolderLookup.h"
#include "reports/CertificationReport.h"
#include "reports/DailyLogReport.h"
#include "reports/ExceptionReport.h"
#include "reports/LogListingJob.h"
#include "reports/MonthlyReport.h"
#include "reports/OccupancyReport.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRun.h"
#include "reports/VacationReport.h"

#include <QFileInfo>
#include <QProcess>

#include <type_traits>

namespace korvale {

namespace {

// A task's notices go to the operations log; its failure is mailed.
TaskRun logged(Program& program, const Outcome& outcome, const QString& doneMessage)
{
    for (const Notice& notice : outcome.notices)
        AppendOperationsLog(program.operationsLog(), notice.text);
    if (!outcome.ok())
        return TaskRun::failed(outcome.notices.isEmpty() ? QString() : outcome.notices.first().text);
    return TaskRun::said(doneMessage);
}

ScheduledTask listing(Program& program, ReportKind kind, const QString& title,
                      ReportStatus (*write)(const LogListingJob&, const ReportProgress&))
{
    return [&program, kind, title, write](const ReportParameters& parameters) {
        const LogListingJob job = PrepareLogListing(program, parameters, kind);
        return WriteScheduledReport(program, kind, title, [job, write](const ReportProgress&) { return write(job, {}); });
    };
}

ScheduledTask exceptions(Program& program, ExceptionReportKind kind, const QString& title)
{
    return [&program, kind, title](const ReportParameters& parameters) {
        const ExceptionReportJob job = PrepareExceptionReport(program, parameters, kind);
        return WriteScheduledReport(program, ReportKind::Exceptions, title,
                                    [job](const ReportProgress&) { return WriteExceptionReport(job); });
    };
}

// A report of a month, which tells first when the month asked for is last year's.
template <class Job>
ScheduledTask monthReport(Program& program, ReportKind kind, const QString& title,
                          Job (*prepare)(Program&, const ReportParameters&),
                          const std::type_identity_t<std::function<ReportStatus(const Job&)>>& write)
{
    return [&program, kind, title, prepare, write](const ReportParameters& parameters) {
        const Job job = prepare(program, parameters);
        if (job.previousYear)
            TellReportNotice(PreviousYearWarning(), ReportAudience::Unattended, program.ui, program.operationsLog());
        return WriteScheduledReport(program, kind, title, [job, write](const ReportProgress&) { return write(job); });
    };
}

ScheduledTask taskBatch(Program& program, int number)
{
    return [&program, number](const ReportParameters&) {
        RunTaskBatch(program.files.ProgramDir, number);
        return TaskRun::said(QStringLiteral("M%1Task was run").arg(number));
    };
}

}  // namespace

std::optional<ReportStatus> RunScheduledReportWork(Program& program, ReportWork work)
{
    const BusyCursor busy(program.ui);
    return RunReportJob(std::move(work));
}

TaskRun TellScheduledReport(Program& program, ReportKind kind, const QString& title,
                            const std::optional<ReportStatus>& status)
{
    if (!status)
        return TaskRun::failed(QStringLiteral("The program ended before the report was written"));
    TellReportStatus(*status, title, ReportAudience::Unattended, program.ui, program.operationsLog());
    if (!status->ok())
        return TaskRun::failed(status->failure);
    const ReportFilePair files = reportFilePair(program.files, kind);
    return TaskRun::report(files.txtPath, files.csvPath);
}

TaskRun WriteScheduledReport(Program& program, ReportKind kind, const QString& title, ReportWork work)
{
    return TellScheduledReport(program, kind, title, RunScheduledReportWork(program, std::move(work)));
}

bool RunTaskBatch(const QString& programDir, int number)
{
    const QString path = resolveFileName(programDir, QStringLiteral("M%1Task.Bat").arg(number));
    if (!QFileInfo(path).isFile())
        return false;
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {QFileInfo(path).absoluteFilePath()}, programDir);
}

ScheduledTasks ProgramTasks(Program& program)
{
    using Type = ScheduledReportType;
    ScheduledTasks tasks;
    tasks[Type::Exception] = exceptions(program, ExceptionReportKind::Exceptions, QStringLiteral("Exception report"));
    tasks[Type::TwoException] =
        exceptions(program, ExceptionReportKind::NotTestedTwice, QStringLiteral("Not-tested-twice report"));
    tasks[Type::Certificate] = [&program](const ReportParameters& parameters) {
        const CertificationReportJob job = PrepareCertificationReport(program, parameters);
        return WriteScheduledReport(program, ReportKind::Certification, QStringLiteral("Certification expiry report"),
                                    [job](const ReportProgress&) { return WriteCertificationReport(job); });
    };
    tasks[Type::DailyLog] = listing(program, ReportKind::DailyLog, QStringLiteral("Daily log report"),
                                    WriteDailyLogReport);
    tasks[Type::Occupancy] = listing(program, ReportKind::Occupancy, QStringLiteral("Occupancy report"),
                                     WriteOccupancyReport);
    tasks[Type::Monthly] = monthReport(program, ReportKind::Monthly, QStringLiteral("Monthly report"),
                                       PrepareMonthlyReport, [](const MonthlyReportJob& job) {
                                           return WriteMonthlyReport(job);
                                       });
    tasks[Type::Vacation] = monthReport(program, ReportKind::Vacation, QStringLiteral("Vacation report"),
                                        PrepareVacationReport, WriteVacationReport);
    tasks[Type::SendNames] = [&program](const ReportParameters&) {
        return logged(program, DistributeNamesFile(program.names()), QStringLiteral("SendNames was run"));
    };
    tasks[Type::BackupNames] = [&program](const ReportParameters&) {
        return logged(program, RotateNameBakBackups(program.names()),
                      QStringLiteral("Names file was backed up through 7 rotations.  Backup file name is "
                                     "NameBakRot1.txt"));
    };
    tasks[Type::OperationMsg] = [&program](const ReportParameters&) {
        const QString path = resolveFilePath(program.files.OperationFilePath);
        if (QFileInfo(path).isFile())
            return TaskRun::report(path, QString());
        return TaskRun::said(QStringLiteral("There are no Operations messages at this time"));
    };
    tasks[Type::M1Task] = taskBatch(program, 1);
    tasks[Type::M2Task] = taskBatch(program, 2);
    tasks[Type::M3Task] = taskBatch(program, 3);
    tasks[Type::M4Task] = taskBatch(program, 4);
    tasks[Type::M5Task] = taskBatch(program, 5);
    return tasks;
}

}  // namespace korvale
