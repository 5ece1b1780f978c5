#pragma once

#include "common/EmployeeTable.h"
#include "common/ReportParameters.h"
#include "platform/CodePage.h"
#include "platform/LocaleFormats.h"
#include "reports/EmployeeSnapshot.h"
#include "reports/ExceptionFindings.h"
#include "reports/ReportFiles.h"
#include "reports/ReportProgress.h"
#include "reports/ReportRun.h"
#include "reports/ReportStatus.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace korvale {

class Program;

// The exception report and the not-tested-twice report, which share EXCEPT.TXT and
// EXCEPT.CSV: one row per selected employee who has not shown good results for the straps
// the employee must test (and, for the second, has not passed twice more than three hours
// apart), with a letter per strap, or the employee's leave letter of the report day.
//
// A run has the three steps of the monthly report (MonthlyReport.h): PrepareExceptionReport
// on the event loop takes a snapshot, WriteExceptionReport runs on any thread and never talks
// to the user, TellReportStatus tells the outcome afterwards.
struct ExceptionReportJob {
    ExceptionReportKind kind = ExceptionReportKind::Exceptions;
    ReportParameters parameters;
    // The day whose leave letters are shown: ReportDate, or the day of ReportStop when that
    // is not set.
    QDate reportDate;
    std::shared_ptr<const EmployeeSnapshot> employees;
    QString companyName;
    bool showFailedOnly = false;
    QString ignoreWorkGroup;
    QString logFilePath;
    ReportFilePair files;
    CodePage codePage = CodePage::Windows1252;
    LocaleFormats formats;
    QDateTime now;  // the moment of writing, shown after "as of"
};

ExceptionReportJob PrepareExceptionReport(Program& program, const ReportParameters& parameters,
                                          ExceptionReportKind kind);

ReportStatus WriteExceptionReport(const ExceptionReportJob& job, const ReportProgress& progress = {});

// The first step, and the rest ready for RunReport (ReportRun.h).
ReportToRun ExceptionReportToRun(Program& program, const ReportParameters& parameters, ExceptionReportKind kind);

}  // namespace korvale
