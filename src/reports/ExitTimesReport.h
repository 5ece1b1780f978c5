#pragma once

#include "reports/LogListingJob.h"
#include "reports/ReportProgress.h"
#include "reports/ReportStatus.h"

namespace korvale {

// The log listing of the daily and individual reports when exit lines are logged, written
// into job.files: every selected log record of the days from ReportStart (null: from the
// first) to ReportStop, of the work groups of ReportWorkGroup and of the employee
// ReportEmployeeName ("" every one), in log order, each entry with the date and time its
// employee went out (ExitPairing; the employee is the work group and ID). An exit that found
// its entry is not listed itself. The text line is LogLine::FillLine; the comma-separated line
// is the text line with its blanks squeezed out. When nothing is listed both files hold " ".
//
// Runs on any thread and touches nothing but the job, the log and the two files; lines that
// hold no complete record are passed over and counted.
ReportStatus WriteLogReportWithExitTimes(const LogListingJob& job, const ReportProgress& progress = {});

}  // namespace korvale
