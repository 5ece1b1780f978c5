#pragma once

#include "common/ReportParameters.h"
#include "reports/LogListingJob.h"
#include "reports/ReportProgress.h"
#include "reports/ReportRun.h"
#include "reports/ReportStatus.h"

namespace korvale {

class Program;

// Who is still in the protected area, OCCUPANCY.TXT and OCCUPANCY.CSV: each employee (work
// group and ID) whose last selected log line, from ReportStart (null: from the first) to a
// day after ReportStop, is a test or communication-failure line made by ReportStop, in log
// order. Only when exit lines are logged.
//
// Like the other listings it is prepared on the event loop (PrepareLogListing with
// ReportKind::Occupancy), written on any thread and told afterwards (TellReportStatus).
ReportStatus WriteOccupancyReport(const LogListingJob& job, const ReportProgress& progress = {});

// The message of a run while exit lines are not logged; the report's files are left as they are.
QString ExitFeatureOffMessage();

// Prepared, and ready for RunReport (ReportRun.h).
ReportToRun OccupancyReportToRun(const Program& program, const ReportParameters& parameters);

}  // namespace korvale
