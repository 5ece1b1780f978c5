#include "mail/ui/WindowTasks.h"

#include "admin/ui/LogSortForm.h"
#include "admin/ui/NamesForm.h"
#include "common/NamesFile.h"
#include "common/Program.h"
#include "platform/FolderLookup.h"
#include "reports/ui/RemoteDatabaseReports.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace korvale {

ScheduledTasks WindowTasks(Program& program, QWidget* parent, RemoteDatabaseReports* remote)
{
    using Type = ScheduledReportType;
    ScheduledTasks tasks;
    const QPointer<QWidget> owner(parent);
    tasks[Type::LogSort] = [&program, owner](const ReportParameters&) {
        // Returns once the merge window, which runs the merge by itself, has closed.
        RunLogSort(program, owner);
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
    if (!remote)
        return tasks;
    tasks[Type::Training] = [&program, remote](const ReportParameters& parameters) {
        const ReportWork work = remote->PrepareTrainingReport(parameters);
        return WriteScheduledReport(program, ReportKind::Training, QStringLiteral("Training report"),
                                    [&] { return work({}); });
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
