#pragma once

#include "common/ReportParameters.h"
#include "mail/ScheduleFile.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRun.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace korvale {

class Program;

// What a scheduled report or task left to mail.
struct TaskRun {
    // A report's text file and comma-separated file (empty when it has none), mailed when the
    // report was written.
    QString txtPath;
    QString csvPath;
    // A task's one-line message, mailed when no report file is named.
    QString message;
    // The report or task failed: this one line is mailed instead of any file.
    QString failure;

    static TaskRun report(QString txt, QString csv) { return {std::move(txt), std::move(csv), {}, {}}; }
    static TaskRun said(QString text) { return {{}, {}, std::move(text), {}}; }
    static TaskRun failed(QString text) { return {{}, {}, {}, std::move(text)}; }
};

// One scheduled report or task: runs it for the parameters of the entry and tells what to
// mail. Runs on the event loop; it never waits for a key.
using ScheduledTask = std::function<TaskRun(const ReportParameters& parameters)>;
using ScheduledTasks = std::map<ScheduledReportType, ScheduledTask>;

// The tasks this program can run by itself: the reports written from the test log and the
// names file, the names file's backup and distribution, the operations messages and the five
// site task files. Reports are written on a worker while the event loop goes on.
ScheduledTasks ProgramTasks(Program& program);

// Writes a report prepared on the event loop off it, logs how it went (the scheduler never
// waits for a key) and names its files, or tells why it was not written.
TaskRun WriteScheduledReport(Program& program, ReportKind kind, const QString& title, ReportWork work);

// The two halves of WriteScheduledReport: the run of the work as a job under the busy pointer
// (nullopt when the program's end cut it short), and the telling of its outcome.
std::optional<ReportStatus> RunScheduledReportWork(Program& program, ReportWork work);
TaskRun TellScheduledReport(Program& program, ReportKind kind, const QString& title,
                            const std::optional<ReportStatus>& status);

// Starts the site task file M<n>Task.Bat of the program folder (found in any letter case)
// with /bin/sh, detached, in the program folder; false when there is none or it cannot start.
bool RunTaskBatch(const QString& programDir, int number);

}  // namespace korvale
