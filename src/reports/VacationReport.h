#pragma once

#include "common/EmployeeTable.h"
#include "common/ReportParameters.h"
#include "platform/CodePage.h"
#include "platform/LocaleFormats.h"
#include "reports/EmployeeSnapshot.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRun.h"
#include "reports/ReportStatus.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace korvale {

class Program;

// The leave calendar of a month, VACATION.TXT and VACATION.CSV: one row per selected employee
// (ReportEmployeeIndex, ReportWorkGroup), one leave letter per day of ReportMonth, "-" for a
// day present. The month is of this year, or of the year before when it lies after the
// current month, as in the monthly report.
//
// Prepared on the event loop; written on any thread; told afterwards. RunReport (ReportRun.h)
// says first that last year's month is reported when job.previousYear is set.
struct VacationReportJob {
    ReportParameters parameters;
    std::shared_ptr<const EmployeeSnapshot> employees;
    QString companyName;
    ReportFilePair files;
    CodePage codePage = CodePage::Windows1252;
    LocaleFormats formats;
    QDateTime now;           // the moment of writing, shown after "as of"
    int reportYear = 0;      // the year of the month reported
    bool previousYear = false;  // the month lies after the current one: last year's is reported
};

VacationReportJob PrepareVacationReport(Program& program, const ReportParameters& parameters);

ReportStatus WriteVacationReport(const VacationReportJob& job);

// Prepared, and ready for RunReport.
ReportToRun VacationReportToRun(Program& program, const ReportParameters& parameters);

}  // namespace korvale
