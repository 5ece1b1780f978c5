/*
 * Lists the employees whose certification has expired by the report date, as a text and a CSV
 * file. PrepareCertificationReport rereads the names file and captures the table, settings,
 * formats and time in a job. WriteCertificationReport selects from that snapshot once and writes
 * both parts from the same list. CertificationReportToRun wraps the prepared job for RunReport.
 */
#include "reports/CertificationReport.h"

#include "common/ErrorDetail.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "reports/EmployeeSelection.h"
#include "reports/UserColumn.h"

namespace korvale {

namespace {

const QString WriterName = QStringLiteral("WriteCertificationReport");

// The files write "no date" as the day before the calendar's first, and so does the report.
QDate shownDate(QDate date)
{
    // An invalid date is shown as 30 December 1899.
    return date.isValid() ? date : QDate(1899, 12, 30);
}

// Month, day and year joined by the locale's date separator, in the given forms.
QString joinedDate(QDate date, const QString& separator, int monthDayWidth, bool fourDigitYear)
{
    const QDate d = shownDate(date);
    // For 5 March 2024 with "/", width 1 and a four-digit year give "3/5/2024"; width 2 and a
    // two-digit year give "03/05/24".
    const auto part = [&](int value) { return QStringLiteral("%1").arg(value, monthDayWidth, 10, QLatin1Char('0')); };
    const QString year = fourDigitYear ? QString::number(d.year())
                                       : QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    return part(d.month()) + separator + part(d.day()) + separator + year;
}

QString writeFailure(const QString& what, const ErrorInfo& error)
{
    return QStringLiteral(" Error opening certification report ") + what + QStringLiteral(" to write: ")
           + ErrorDetailText(error);
}

}  // namespace

CertificationReportJob PrepareCertificationReport(Program& program, const ReportParameters& parameters)
{
    // Runs before the snapshot is taken, so the snapshot holds whatever was reread.
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    CertificationReportJob job;
    job.parameters = parameters;
    // The writer reads this const snapshot, never program.employees.
    job.employees = SnapshotEmployees(program.employees);
    job.companyName = program.settings.CompanyName;
    job.files = reportFilePair(program.files, ReportKind::Certification);
    job.codePage = program.codePage();
    job.formats = program.formats;
    // The time shown after "as of" is taken here, when the job is prepared.
    job.now = program.clock.now();
    return job;
}

ReportStatus WriteCertificationReport(const CertificationReportJob& job)
{
    ReportStatus status;
    // Made first, so that every failure takes the previous pair away.
    ReportFileWriter files(job.files, job.codePage);
    const EmployeeSnapshot& employees = *job.employees;
    const QDate reportDate = job.parameters.ReportDate;
    const QString separator = job.formats.dateSeparator();

    // Positions are collected once, so both parts list the same employees in the same order with
    // the same numbers.
    std::vector<qint32> listed;
    const EmployeeSelection selection(job.parameters);
    for (size_t position = 0; position < employees.size(); ++position) {
        const EmployeeRecord& employee = employees[position];
        // Written as "not after": Qt orders an invalid QDate before every valid one, so an
        // employee with no expiry date is listed, shown as 30 December 1899.
        if (selection.selects(qint32(position), employee) && !(employee.EmpCertExpires > reportDate))
            listed.push_back(qint32(position));
    }

    bool written = files.openText()
                   && files.writeLine(QLatin1Char(' ') + job.companyName
                                      + QStringLiteral(" ESD Protection Test Certification Report for ")
                                      + job.formats.longDate(reportDate) + QStringLiteral("    as of ")
                                      + job.formats.shortDate(job.now.date()) + QLatin1Char(' ')
                                      + job.now.time().toString(QStringLiteral("hh:mm:ss")))
                   && files.writeLine(QString()) && files.writeLine(QString())
                   && files.writeLine(
                       QStringLiteral("  #         USER             ID#         TYPE  CERTIFICATION EXPIRATION DATE"));
    // A running number from 1, three characters wide through RunningNumber.
    qint64 number = 0;
    for (qint32 position : listed) {
        const EmployeeRecord& employee = employees[size_t(position)];
        written = written
                  && files.writeLine(RunningNumber(++number, 3) + FormatEmployeeColumn(employee) + employee.EmpCertType
                                     + QStringLiteral(", ") + joinedDate(employee.EmpCertExpires, separator, 1, true));
    }
    if (!written) {
        status.failure = writeFailure(QStringLiteral("file"), fileError(files.errorNumber(), WriterName));
        return status;
    }

    // The CSV starts with the report date, with two-digit month and day and a four-digit year, as
    // in "03/05/2024".
    written = files.openCsv() && files.writeLine(joinedDate(reportDate, separator, 2, true));
    // Numbering restarts so that the CSV numbers match the text's.
    number = 0;
    for (qint32 position : listed) {
        const EmployeeRecord& employee = employees[size_t(position)];
        const QString comma = QStringLiteral(", ");
        written = written
                  && files.writeLine(SignedNumberText(++number) + comma + employee.EmpFullName + comma + employee.EmpId
                                     + comma + employee.EmpCertType + comma
                                     + joinedDate(employee.EmpCertExpires, separator, 1, false));
    }
    // commit runs only after both parts were written.
    if (!written || !files.commit()) {
        status.failure = writeFailure(QStringLiteral(".CSV file"), fileError(files.errorNumber(), WriterName));
        return status;
    }
    status.written = true;
    return status;
}

ReportToRun CertificationReportToRun(Program& program, const ReportParameters& parameters)
{
    const CertificationReportJob job = PrepareCertificationReport(program, parameters);
    // Progress is not used, and the lambda holds a copy of the job prepared now.
    return {QStringLiteral("Certification expiry report"), ReportKind::Certification, false,
            [job](const ReportProgress&) { return WriteCertificationReport(job); }};
}

}  // namespace korvale
