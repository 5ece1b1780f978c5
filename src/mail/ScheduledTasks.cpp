/*
 * Builds the table of tasks the scheduler can run. Each task is a callable that takes an entry's
 * report parameters and returns a TaskRun saying what to mail. Report types wrap a preparing
 * function with report(), which runs the report unattended and turns its status into file paths
 * through ScheduledReportFiles. Names-file tasks go through logged(), which copies their notices
 * to the operations log. The five site task types start a shell file by number. Every callable
 * holds the Program by reference, so the Program must outlive the returned table.
 */
#include "mail/ScheduledTasks.h"

#include "common/NamesDistribution.h"
#include "common/NamesFileWriter.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "platform/FolderLookup.h"
#include "reports/CertificationReport.h"
#include "reports/DailyLogReport.h"
#include "reports/ExceptionReport.h"
#include "reports/MonthlyReport.h"
#include "reports/OccupancyReport.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRun.h"
#include "reports/VacationReport.h"

#include <QFileInfo>
#include <QProcess>

namespace korvale {

namespace {

// A task's notices go to the operations log; its failure is mailed.
TaskRun logged(Program& program, const Outcome& outcome, const QString& doneMessage)
{
    // Every notice is logged, whether or not the outcome is ok. A failure mails only the first
    // notice's text, or an empty reason when there are no notices.
    for (const Notice& notice : outcome.notices)
        AppendOperationsLog(program.operationsLog(), notice.text);
    if (!outcome.ok())
        return TaskRun::failed(outcome.notices.isEmpty() ? QString() : outcome.notices.first().text);
    return TaskRun::said(doneMessage);
}

// A report run as a Reports command runs it, its messages logged instead of shown.
ScheduledTask report(Program& program, std::function<ReportToRun(const ReportParameters&)> prepare)
{
    // prepare is moved into the closure once and reused on each call, while program stays a
    // reference.
    return [&program, prepare = std::move(prepare)](const ReportParameters& parameters) {
        const ReportToRun toRun = prepare(parameters);
        // RunReport gives no status when the run did not finish, and ScheduledReportFiles turns
        // that into a cut-short run.
        return ScheduledReportFiles(program, toRun.kind, RunReport(program, toRun, ReportAudience::Unattended));
    };
}

ScheduledTask taskBatch(Program& program, int number)
{
    return [&program, number](const ReportParameters&) {
        // The batch is started detached, so the message comes back without waiting for the file to
        // finish.
        RunTaskBatch(program.files.ProgramDir, number);
        return TaskRun::said(QStringLiteral("M%1Task was run").arg(number));
    };
}

}  // namespace

TaskRun ScheduledReportFiles(Program& program, ReportKind kind, const std::optional<ReportStatus>& status)
{
    // An absent status means the program's end stopped the report, so nothing is mailed and the
    // entry stays unstamped.
    if (!status)
        return TaskRun::cutShortByEnd();
    if (!status->ok())
        return TaskRun::failed(status->failure);
    // The paths come from the report kind, not from the run, so they name the files that kind
    // writes.
    const ReportFilePair files = reportFilePair(program.files, kind);
    return TaskRun::report(files.txtPath, files.csvPath);
}

bool RunTaskBatch(const QString& programDir, int number)
{
    // Number 3 looks for M3Task.Bat inside programDir.
    const QString path = resolveFileName(programDir, QStringLiteral("M%1Task.Bat").arg(number));
    if (!QFileInfo(path).isFile())
        return false;
    // The file goes to /bin/sh as its script by absolute path and as a separate argument, so its
    // name is not parsed by a shell and the file needs no execute permission.
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {QFileInfo(path).absoluteFilePath()}, programDir);
}

ScheduledTasks ProgramTasks(Program& program)
{
    using Type = ScheduledReportType;
    // Types left out of this map are answered by the scheduler with a failure mail saying the task
    // cannot run on this station.
    ScheduledTasks tasks;
    tasks[Type::Exception] = report(program, [&program](const ReportParameters& parameters) {
        return ExceptionReportToRun(program, parameters, ExceptionReportKind::Exceptions);
    });
    tasks[Type::TwoException] = report(program, [&program](const ReportParameters& parameters) {
        return ExceptionReportToRun(program, parameters, ExceptionReportKind::NotTestedTwice);
    });
    tasks[Type::Certificate] = report(program, [&program](const ReportParameters& parameters) {
        return CertificationReportToRun(program, parameters);
    });
    tasks[Type::DailyLog] = report(program, [&program](const ReportParameters& parameters) {
        return DailyLogReportToRun(program, parameters);
    });
    tasks[Type::Occupancy] = report(program, [&program](const ReportParameters& parameters) {
        return OccupancyReportToRun(program, parameters);
    });
    tasks[Type::Monthly] = report(program, [&program](const ReportParameters& parameters) {
        return MonthlyReportToRun(program, parameters);
    });
    tasks[Type::Vacation] = report(program, [&program](const ReportParameters& parameters) {
        return VacationReportToRun(program, parameters);
    });
    tasks[Type::SendNames] = [&program](const ReportParameters&) {
        // The names are distributed from the Program's names data, and any notices from that work
        // land in the operations log before the result is judged.
        return logged(program, DistributeNamesFile(program.names()), QStringLiteral("SendNames was run"));
    };
    tasks[Type::BackupNames] = [&program](const ReportParameters&) {
        return logged(program, RotateNameBakBackups(program.names()),
                      QStringLiteral("Names file was backed up through 7 rotations.  Backup file name is "
                                     "NameBakRot1.txt"));
    };
    tasks[Type::OperationMsg] = [&program](const ReportParameters&) {
        // An operations file that exists is mailed as the text file with no CSV file; when it is
        // absent, a one-line message goes instead.
        const QString path = resolveFilePath(program.files.OperationFilePath);
        if (QFileInfo(path).isFile())
            return TaskRun::report(path, QString());
        return TaskRun::said(QStringLiteral("There are no Operations messages at this time"));
    };
    // Each M-task keeps its own number, so the five types map to M1Task.Bat through M5Task.Bat.
    tasks[Type::M1Task] = taskBatch(program, 1);
    tasks[Type::M2Task] = taskBatch(program, 2);
    tasks[Type::M3Task] = taskBatch(program, 3);
    tasks[Type::M4Task] = taskBatch(program, 4);
    tasks[Type::M5Task] = taskBatch(program, 5);
    return tasks;
}

}  // namespace korvale
