#include "mail/ui/WindowTasks.h"

#include "admin/ui/LogSortForm.h"
#include "admin/ui/NamesForm.h"
#include "common/NamesFile.h"
#include "common/Program.h"
#include "platform/FolderLookup.h"
#include "remotedb/LogImport.h"
#include "reports/ui/RemoteDatabaseReports.h"
#include "station/RemoteNamesDatabase.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace korvale {

ScheduledTasks WindowTasks(Program& program, QWidget* parent, RemoteDatabaseReports* remote,
                           RemoteNamesDatabase* remoteNames)
{
    using Type = ScheduledReportType;
    ScheduledTasks tasks;
    const QPointer<QWidget> owner(parent);
    tasks[Type::LogSort] = [&program, owner](const ReportParameters&) {
        // Returns once the merge window, which runs the merge by itself, has closed.
        if (!RunLogSort(program, owner))
            return TaskRun::cutShortByEnd();
        return TaskRun::said(QStringLiteral("LogSort was run"));
    };
    tasks[Type::GetNames] = [&program, owner](const ReportParameters&) {
        // The combine window opens once the tick has mailed its message and runs by itself;
        // the employee table is then read from the combined file, as after the Tools command.
        QTimer::singleShot(0, [&program, owner] {
            ShowNamesForm(program, owner);
            ReadNamesFile(program.names(), program.messages());
        });
        return TaskRun::said(QStringLiteral("GetNames was run"));
    };
    // Each import tells its own failures; a log or names file that was not replaced is mailed
    // as a failure, not as done.
    tasks[Type::DownloadLog] = [&program](const ReportParameters&) {
        if (!ImportLogFromRemoteDb({program.settings, program.login, program.messages()}, program.testLog()))
            return TaskRun::failed(QStringLiteral("The test log was not replaced"));
        return TaskRun::said(QStringLiteral("DownLoadLog was run to overwrite the log.txt file with the measurements "
                                            "contained in the Remote Measurements Data base"));
    };
    if (remoteNames) {
        tasks[Type::NDownloadNam] = [remoteNames](const ReportParameters&) {
            if (!remoteNames->ImportNamesFromRemoteDb())
                return TaskRun::failed(QStringLiteral("The names file was not replaced"));
            return TaskRun::said(QStringLiteral("NDownLoadNames was run to overwrite the names.txt file with the "
                                                "names contained in the Remote Names Data base"));
        };
    }
    if (!remote)
        return tasks;
    tasks[Type::Training] = [&program, remote](const ReportParameters& parameters) {
        const ReportRunner run = [&program](ReportWork work) {
            const BusyCursor busy(program.ui);
            return RunReportJob(std::move(work));
        };
        const std::optional<ReportStatus> status = remote->WriteTrainingReport(parameters, run);
        if (status) {
            TellReportStatus(*status, QStringLiteral("Training report"), ReportAudience::Unattended, program.ui,
                             program.operationsLog());
        }
        return ScheduledReportFiles(program, ReportKind::Training, status);
    };
    tasks[Type::Update] = [&program, remote](const ReportParameters&) {
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        remote->ScrubEmployees();
        const ReportFilePair files = reportFilePair(program.files, ReportKind::RemovedEmployees);
        // The scrub tells its failures itself; a list it did not write now is the last run's.
        if (QFileInfo(resolveFilePath(files.txtPath)).lastModified() < started)
            return TaskRun::failed(QStringLiteral("The list of removed employees was not written"));
        return TaskRun::report(files.txtPath, files.csvPath);
    };
    return tasks;
}

}  // namespace korvale
