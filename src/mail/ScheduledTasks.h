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
    // The program's end cut the work short: nothing is mailed and the entry is not stamped, so
    // it runs again at the next start (a merge then finishes what this one left aside).
    bool cutShort = false;

    static TaskRun report(QString txt, QString csv) { return {std::move(txt), std::move(csv), {}, {}, false}; }
    static TaskRun said(QString text) { return {{}, {}, std::move(text), {}, false}; }
    static TaskRun failed(QString text) { return {{}, {}, {}, std::move(text), false}; }
    static TaskRun cutShortByEnd() { return {{}, {}, {}, {}, true}; }
};

// One scheduled report or task: runs it for the parameters of the entry and tells what to
// mail. Runs on the event loop; it never waits for a key.
using ScheduledTask = std::function<TaskRun(const ReportParameters& parameters)>;
using ScheduledTasks = std::map<ScheduledReportType, ScheduledTask>;

// The tasks this program can run by itself: the reports written from the test log and the
// names file, the names file's backup and distribution, the operations messages and the five
// site task files. Reports are written on a worker while the event loop goes on.
ScheduledTasks ProgramTasks(Program& program);

// The files of a report written for the scheduler, whose outcome was told already, or why it
// was not written; cut short when the program's end stopped it.
TaskRun ScheduledReportFiles(Program& program, ReportKind kind, const std::optional<ReportStatus>& status);

// Starts the site task file M<n>Task.Bat of the program folder (found in any letter case)
// with /bin/sh, detached, in the program folder; false when there is none or it cannot start.
bool RunTaskBatch(const QString& programDir, int number);

}  // namespace korvale
