/*
 * Writes the monthly leave calendar in two files: a text report and then a CSV file.
 * PrepareVacationReport runs on the event loop and copies into a job everything the writer needs,
 * including a snapshot of the employee table and the clock reading. WriteVacationReport then works
 * only from that job, so it can run on another thread. VacationReportToRun captures the job by
 * value in the closure that RunReport calls.
 */
#include "reports/VacationReport.h"

#include "common/ErrorDetail.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/UserInteraction.h"
#include "reports/EmployeeSelection.h"
#include "reports/MonthlyReport.h"
#include "reports/UserColumn.h"

#include <array>

namespace korvale {

namespace {

// The writer name given to fileError with each file error number.
const QString WriterName = QStringLiteral("WriteVacationReport");

const std::array<const char*, 12> MonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

// The letter of a day of the year (1 = 1 January) in an employee's leave calendar, "-" for
// a day present. A calendar cut short holds the days past its end present, as the leave
// calendar window shows them.
QChar dayLetter(const EmployeeRecord& employee, int dayOfYear)
{
    // EmpAttendance holds one letter per day of the year, starting at index 0 for 1 January. A day
    // past its end reads as 'A', and 'A' is shown as '-'.
    const char letter = dayOfYear <= employee.EmpAttendance.size() ? employee.EmpAttendance[dayOfYear - 1] : 'A';
    return letter == 'A' ? QLatin1Char('-') : QLatin1Char(letter);
}

// The same wording serves both files. Only `what` tells the text file ("file") from the CSV file
// (".CSV file").
QString writeFailure(const QString& what, const ErrorInfo& error)
{
    return QStringLiteral(" Error opening vacation report ") + what + QStringLiteral(" to write: ")
           + ErrorDetailText(error);
}

}  // namespace

VacationReportJob PrepareVacationReport(Program& program, const ReportParameters& parameters)
{
    // The names file is checked before the table is copied, so the snapshot reflects a re-read.
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    VacationReportJob job;
    job.parameters = parameters;
    // A shared, read-only copy, so the writer is not affected by later changes to the live table.
    job.employees = SnapshotEmployees(program.employees);
    job.companyName = program.settings.CompanyName;
    job.files = reportFilePair(program.files, ReportKind::Vacation);
    job.codePage = program.codePage();
    job.formats = program.formats;
    job.now = program.clock.now();
    job.reportYear = MonthlyReportYear(parameters.ReportMonth, job.now.date());
    // Set when the month is reported for a year other than the one of `now`. RunReport uses it to
    // warn first.
    job.previousYear = job.reportYear != job.now.date().year();
    return job;
}

ReportStatus WriteVacationReport(const VacationReportJob& job)
{
    ReportStatus status;
    // Made first, so that every failure takes the previous pair away.
    ReportFileWriter files(job.files, job.codePage);
    // The CSV file is not opened when the text file fails, and no partial pair is committed.
    if (!files.openText()) {
        status.failure = writeFailure(QStringLiteral("file"), fileError(files.errorNumber(), WriterName));
        return status;
    }
    const int month = job.parameters.ReportMonth;
    // The month is checked before QDate is built with it and before MonthNames is indexed with it.
    if (month < 1 || month > 12) {
        status.failure = NotAMonthMessage(month);
        return status;
    }
    // firstDayOfYear is the index into the leave calendar for day 1 of the month. For example, 1
    // March of a leap year gives 61.
    const QDate first(job.reportYear, month, 1);
    const int days = first.daysInMonth();
    const int firstDayOfYear = first.dayOfYear();
    const QString moment = job.formats.shortDate(job.now.date()) + QLatin1Char(' ')
                           + job.now.time().toString(QStringLiteral("hh:mm:ss"));

    // Each day header takes three characters: day 1 becomes " 1 " and day 10 becomes " 10". This
    // matches the three characters of each day in the employee rows.
    QString dayRow(43, u' ');
    for (int day = 1; day <= days; ++day)
        dayRow += (QLatin1Char(' ') + QString::number(day)).leftJustified(3, u' ');
    // With &&, the first failed write skips every later line. The loop below keeps this going, so
    // `written` reports the first failure.
    bool written = files.writeLine(QString(45, u' ') + job.companyName + QStringLiteral(" Monthly Vacation Report for ")
                                   + QLatin1StringView(MonthNames[size_t(month - 1)]) + QLatin1Char(' ')
                                   + SignedNumberText(job.reportYear) + QStringLiteral("    as of ") + moment)
                   && files.writeLine(QString()) && files.writeLine(dayRow)
                   && files.writeLine(QStringLiteral("  #         USER             ID#           "));

    const EmployeeSnapshot& employees = *job.employees;
    std::vector<qint32> selected;
    const EmployeeSelection selection(job.parameters);
    // The selection is made once, so both files list the same employees in the same order.
    for (size_t position = 0; position < employees.size(); ++position) {
        if (selection.selects(qint32(position), employees[position]))
            selected.push_back(qint32(position));
    }
    qint64 number = 0;
    for (qint32 position : selected) {
        const EmployeeRecord& employee = employees[size_t(position)];
        // The text file numbers rows 1, 2, … among the selected employees. The CSV file below uses
        // the table position plus one instead.
        QString row = RunningNumber(++number, 3) + FormatEmployeeColumn(employee);
        row.reserve(row.size() + days * 3);
        for (int day = 0; day < days; ++day) {
            row += dayLetter(employee, firstDayOfYear + day);
            row += QLatin1StringView("  ");
        }
        written = written && files.writeLine(row);
    }
    if (!written) {
        status.failure = writeFailure(QStringLiteral("file"), fileError(files.errorNumber(), WriterName));
        return status;
    }

    // The CSV file is opened only after the text file has been written in full.
    written = files.openCsv()
              && files.writeLine(SignedNumberText(month) + QStringLiteral(", =Month, ") + SignedNumberText(job.reportYear)
                                 + QStringLiteral(", =Year, as of ") + moment);
    for (qint32 position : selected) {
        const EmployeeRecord& employee = employees[size_t(position)];
        const QString comma = QStringLiteral(", ");
        QString line = SignedNumberText(qint64(position) + 1) + comma + employee.EmpFullName + comma + employee.EmpId
                       + comma;
        line.reserve(line.size() + days * 3);
        for (int day = 0; day < days; ++day) {
            line += dayLetter(employee, firstDayOfYear + day);
            line += comma;
        }
        written = written && files.writeLine(line);
    }
    // commit runs only when every line of both files was written. Its own failure is reported as a
    // CSV file error.
    if (!written || !files.commit()) {
        status.failure = writeFailure(QStringLiteral(".CSV file"), fileError(files.errorNumber(), WriterName));
        return status;
    }
    status.written = true;
    return status;
}

ReportToRun VacationReportToRun(Program& program, const ReportParameters& parameters)
{
    const VacationReportJob job = PrepareVacationReport(program, parameters);
    // The closure holds its own copy of the job, so the writer needs nothing from the program
    // while it runs.
    return {QStringLiteral("Vacation report"), ReportKind::Vacation, job.previousYear,
            [job](const ReportProgress&) { return WriteVacationReport(job); }};
}

}  // namespace korvale
