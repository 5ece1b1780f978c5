#pragma once

#include "common/EmployeeTable.h"
#include "common/ReportParameters.h"
#include "platform/CodePage.h"
#include "platform/LocaleFormats.h"
#include "reports/EmployeeSnapshot.h"
#include "reports/ReportFiles.h"
#include "reports/ReportProgress.h"
#include "reports/ReportRun.h"
#include "reports/ReportStatus.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace korvale {

class Program;

// The monthly test matrix, REPORT.TXT and REPORT.CSV: one row per selected employee, one
// cell per day of the month with a letter per shown strap.
//
// A run has three steps, so that the long middle one can run on a worker while the event
// loop goes on serving the stations:
//
//  1. On the event loop: PrepareMonthlyReport reads the names file again when another station
//     changed it and takes a snapshot of everything the report reads (its own copy of the
//     parameters, the employee table, the settings, the paths, the moment of writing).
//  2. Anywhere, on any thread: WriteMonthlyReport(job) reads the test log once (in parts side
//     by side on worker threads of its own) and writes the pair. It touches nothing but the
//     job, the log and the two files; it never talks to the user. `progress`, when given, is
//     called from one of the threads the log is read on, never from two at once.
//  3. On the event loop: TellReportStatus (ReportRun.h) shows the failure or logs it, and the
//     caller shows, prints or mails the pair only when status.ok().
//
// RunReport (ReportRun.h) takes MonthlyReportToRun through the three steps, the previous
// year's warning first when job.previousYear is set.
struct MonthlyReportJob {
    ReportParameters parameters;
    std::shared_ptr<const EmployeeSnapshot> employees;
    QString companyName;
    qint16 disableStrapMask = 0;
    bool use12HourFormat = false;
    QString logFilePath;
    ReportFilePair files;
    CodePage codePage = CodePage::Windows1252;
    LocaleFormats formats;
    QDateTime now;           // the moment of writing, shown after "as of"
    int reportYear = 0;      // the year of the month reported
    bool previousYear = false;  // the month lies after the current one: last year's is reported
};

// The year of `month` as reported on `today`: this year, or the one before for a month after
// the current one.
int MonthlyReportYear(int month, QDate today);

// The failure of a monthly or vacation report asked for a month outside 1 to 12.
QString NotAMonthMessage(int month);

MonthlyReportJob PrepareMonthlyReport(Program& program, const ReportParameters& parameters);

ReportStatus WriteMonthlyReport(const MonthlyReportJob& job, const ReportProgress& progress = {});

// The first step, and the rest ready for RunReport.
ReportToRun MonthlyReportToRun(Program& program, const ReportParameters& parameters);

}  // namespace korvale
