#pragma once

#include "common/ReportParameters.h"
#include "reports/LogListingJob.h"
#include "reports/ReportProgress.h"
#include "reports/ReportRun.h"
#include "reports/ReportStatus.h"

namespace korvale {

class Program;

// The daily log, DAILY.TXT and DAILY.CSV: the log lines of ReportDate, of the work groups of
// ReportWorkGroup ("" every one), under a heading. The individual log, INDIV.TXT and
// INDIV.CSV: the log lines of the days from ReportStart to ReportStop, of the employee
// ReportEmployeeName ("" every one), without a heading.
//
// Each listed line is written twice: as a text line (user column, short date, time, statuses
// at least five characters wide, readings eight) and as a comma-separated line (the names and
// ID as logged, the short date, the rest of the line); both without the columns of disabled
// straps. When exit lines are logged both hand the listing to WriteLogReportWithExitTimes
// (the daily one for the whole report day and every employee).
//
// Prepared on the event loop (PrepareLogListing with ReportKind::DailyLog or IndividualLog),
// written on any thread and told afterwards (TellReportStatus), like the other reports.
ReportStatus WriteDailyLogReport(const LogListingJob& job, const ReportProgress& progress = {});
ReportStatus WriteIndividualLogReport(const LogListingJob& job, const ReportProgress& progress = {});

// The parameters the daily report hands over when exit lines are logged.
ReportParameters DailyExitTimesParameters(const ReportParameters& parameters);

// Prepared, and ready for RunReport (ReportRun.h).
ReportToRun DailyLogReportToRun(const Program& program, const ReportParameters& parameters);
ReportToRun IndividualLogReportToRun(const Program& program, const ReportParameters& parameters);

}  // namespace korvale
