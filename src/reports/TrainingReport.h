#pragma once

#include "common/EmployeeTable.h"
#include "common/Outcome.h"
#include "common/ReportParameters.h"
#include "platform/CodePage.h"
#include "reports/EmployeeSnapshot.h"
#include "reports/ReportFiles.h"
#include "reports/ReportStatus.h"
#include "reports/TrainingRecords.h"

#include <QDate>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace korvale {

class Program;

// Gives every record of a training data base, with its training date, to `apply`, in the
// order the data base returns them; false when the data base could not be opened or read to its end. The connect string
// may hold a password: it is never shown.
using TrainingRecordSink = std::function<void(const TrainingRecord&)>;
using TrainingDatabaseReader = std::function<bool(const QString& connectString, std::chrono::seconds loginTimeout,
                                                  const TrainingRecordSink& apply)>;

// Tells the remote employee database of an employee's new certification expiry; what it has
// to say comes back as notices.
using RemoteCertificationUpdate = std::function<Outcome(const QString& userId, QDate newExpiry)>;

// The training report, TRAINING.TXT and TRAINING.CSV: the passed trainings of the training
// records raise the employees' certification expiry dates, and the employees of the work
// groups of ReportWorkGroup who passed are listed with their training dates.
//
// Prepared on the event loop (a snapshot of the table), imported and written on any thread,
// finished on the event loop (messages, the names file rewritten with the raised dates).
struct TrainingReportJob {
    ReportParameters parameters;
    std::shared_ptr<const EmployeeSnapshot> employees;
    QString companyName;
    QString source;  // CertDataBasePath
    int months = 12;  // CertTrainingMonths
    qint32 namesDbUsage = 0;
    std::chrono::seconds loginTimeout{5};
    ReportFilePair files;
    CodePage codePage = CodePage::Windows1252;
    QDate today;
};

TrainingReportJob PrepareTrainingReport(Program& program, const ReportParameters& parameters);

// A raised certification expiry, for the employee found again by identity.
struct CertificationRaise {
    QString id;
    QString badge;
    QDate expires;
};

// What the import and the writing left for the event loop.
struct TrainingRun {
    ReportStatus status;
    QList<Notice> notices;  // in the order they arose
    std::vector<CertificationRaise> raises;
    bool rewriteNames = false;
};

// Writes the placeholder pair, imports the records (each passed on to `updateRemote` when the
// remote employee database is read first or always) and writes the report. A source that
// cannot be read leaves the placeholder line naming it as the report.
TrainingRun WriteTrainingReport(const TrainingReportJob& job, const TrainingDatabaseReader& readDatabase,
                                const RemoteCertificationUpdate& updateRemote);

// On the event loop: shows the run's messages, then rewrites the names file with the raised
// dates (whenever a record was applied, so the table and the file never disagree) and reads it
// back.
void FinishTrainingReport(Program& program, const TrainingRun& run);

}  // namespace korvale
