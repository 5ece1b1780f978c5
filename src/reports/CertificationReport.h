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

// Who has lost the training certification by a day, CERTIF.TXT and CERTIF.CSV: each selected
// employee (ReportEmployeeIndex, ReportWorkGroup) whose certification expires on or before
// ReportDate, in table order, with the certification type and expiry date.
//
// Prepared on the event loop (the names file read again when another station changed it, a
// snapshot of the table), written on any thread, told afterwards (TellReportStatus).
struct CertificationReportJob {
    ReportParameters parameters;
    std::shared_ptr<const EmployeeSnapshot> employees;
    QString companyName;
    ReportFilePair files;
    CodePage codePage = CodePage::Windows1252;
    LocaleFormats formats;
    QDateTime now;  // the moment of writing, shown after "as of"
};

CertificationReportJob PrepareCertificationReport(Program& program, const ReportParameters& parameters);

ReportStatus WriteCertificationReport(const CertificationReportJob& job);

// Prepared, and ready for RunReport (ReportRun.h).
ReportToRun CertificationReportToRun(Program& program, const ReportParameters& parameters);

}  // namespace korvale
