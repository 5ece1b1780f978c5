/*
 * Builds one employee's yearly leave calendar, with tested days marked, as a text and a CSV
 * report. AskAttendanceYear and AttendanceYearFromAnswer get the year, and PrepareAttendanceReport
 * copies the employee and paths into a job on the event loop. WriteAttendanceReport then reads the
 * test log, marks matching days through AttendanceMarks and writes both parts before committing
 * them. RunAttendanceReport chains these steps and sets ReportMonth from the outcome.
 */
#include "reports/AttendanceReport.h"

#include "common/ErrorDetail.h"
#include "common/LogLine.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/UserInteraction.h"
#include "reports/LogReader.h"
#include "reports/ReportRun.h"

#include <limits>

namespace korvale {

namespace {

const QString WriterName = QStringLiteral("WriteAttendanceReport");

// The year as the leading number of the answer, rounded; not necessarily a year that fits.
double typedYear(const QString& answer)
{
    // LeadingNumber takes the number at the start of the answer and RoundHalfEven rounds it, so
    // "2024.5" gives 2024 and "2025.5" gives 2026; callers treat a result of 0 as no year.
    return RoundHalfEven(LeadingNumber(answer));
}

// The employee's leave calendar with the days of the chosen year's tests set to "*", placed
// in this year's days by month and day.
class AttendanceMarks {
public:
    explicit AttendanceMarks(const AttendanceReportJob& job)
        : m_calendar(job.employee.EmpAttendance.left(AttendanceLength))
        , m_chosenYear(job.chosenYear)
        , m_shownYear(job.today.year())
    {
        // A shorter calendar is padded with 'A' (left() already cut a longer one), so letter()
        // stays within the array for any day up to AttendanceLength.
        if (m_calendar.size() < AttendanceLength)
            m_calendar.append(QByteArray(AttendanceLength - m_calendar.size(), 'A'));
    }

    void mark(QDate date)
    {
        // Only the chosen year's tests count; each is moved to the same month and day of today's
        // year, the calendar that is shown.
        if (date.year() != m_chosenYear)
            return;
        const QDate shown(m_shownYear, date.month(), date.day());
        // Going by month and day keeps a test on 2024-03-01 (day 61 of 2024) on 1 March of 2025,
        // which is day 60 there, at index 59.
        if (shown.isValid())
            m_calendar[shown.dayOfYear() - 1] = '*';
    }

    // dayOfYear is 1-based and the array is 0-based.
    QChar letter(int dayOfYear) const { return QLatin1Char(m_calendar[dayOfYear - 1]); }

private:
    QByteArray m_calendar;
    int m_chosenYear;
    int m_shownYear;
};

// A name or ID as the log's lines hold it, for comparing fields without decoding each one.
QByteArray asInLog(const QString& text, const LogReader& reader, CodePage codePage)
{
    // Encoded the way the log's lines are, so fields can be compared as raw bytes without decoding
    // them.
    return reader.linesInUtf8() ? text.toUtf8() : EncodeReportText(text, codePage);
}

QString writeFailure(const QString& what, const ErrorInfo& error)
{
    return QStringLiteral(" Error opening report ") + what + QStringLiteral(" to write: ") + ErrorDetailText(error);
}

}  // namespace

std::optional<int> AttendanceYearFromAnswer(const QString& answer)
{
    const double year = typedYear(answer);
    // 0 is refused along with anything outside qint16, so "0" and "40000" both give none, while
    // "-32768" is accepted.
    if (year == 0 || year < std::numeric_limits<qint16>::min() || year > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(year);
}

std::optional<int> AskAttendanceYear(UserInteraction& ui, QDate today)
{
    const std::optional<QString> answer =
        ui.inputBox(QStringLiteral("Year?"), QStringLiteral("Year entry"), SignedNumberText(today.year()));
    if (!answer)
        return std::nullopt;
    const std::optional<int> year = AttendanceYearFromAnswer(*answer);
    // Only a number that was typed but does not fit gets a message; an answer that reads as 0
    // returns none silently, as a cancel does.
    if (!year && typedYear(*answer) != 0) {
        ui.messageBox(QStringLiteral("The year ") + answer->trimmed()
                          + QStringLiteral(" is not a year from -32768 to 32767; no report was made."),
                      BoxButtons::Ok);
    }
    return year;
}

std::optional<AttendanceReportJob> PrepareAttendanceReport(Program& program, const ReportParameters& parameters,
                                                           int chosenYear)
{
    // Checked before anything is copied, so the year is never asked for an index outside the
    // table.
    if (!program.employees.isValidPosition(parameters.ReportEmployeeIndex)) {
        program.ui.messageBox(QStringLiteral("The employee chosen is not in the names file; no report was made."),
                              BoxButtons::Ok);
        return std::nullopt;
    }
    AttendanceReportJob job;
    // The record, paths and code page are held by value in the job, so the writer needs nothing
    // from Program.
    job.employee = std::as_const(program.employees)[parameters.ReportEmployeeIndex];
    job.chosenYear = chosenYear;
    job.today = program.clock.now().date();
    job.logFilePath = program.files.LogFilePath;
    job.files = reportFilePair(program.files, ReportKind::Attendance);
    job.codePage = program.codePage();
    return job;
}

ReportStatus WriteAttendanceReport(const AttendanceReportJob& job, const ReportProgress& progress)
{
    ReportStatus status;
    // Made first, so that every failure takes the previous pair away.
    ReportFileWriter files(job.files, job.codePage);
    const EmployeeRecord& employee = job.employee;
    AttendanceMarks marks(job);

    LogReader reader(job.logFilePath, job.codePage);
    bool keysMade = false;
    // Built once, inside the callback at the first line, from what reader.linesInUtf8() reports at
    // that moment.
    QByteArray lastName, firstName, id;
    const bool read = reader.read(
        [&](QByteArrayView line) {
            if (!keysMade) {
                lastName = asInLog(employee.EmpLastName, reader, job.codePage);
                firstName = asInLog(employee.EmpFirstName, reader, job.codePage);
                id = asInLog(employee.EmpId, reader, job.codePage);
                keysMade = true;
            }
            // The fields are compared one by one, so another employee's line costs one field.
            const LogFields fields(line, 5);
            // Only lines whose first three fields equal the employee's last name, first name and
            // ID go on to the date; any other line is ignored and not counted.
            if (fields[0] != lastName || fields[1] != firstName || fields[2] != id)
                return;
            // Only the date field is decoded; a date that does not parse counts as a skipped line,
            // and only for this employee's lines.
            const QDate date = ParseLogDate(reader.decode(fields[3]), job.today.year());
            if (!date.isValid()) {
                ++status.skippedLogLines;
                return;
            }
            marks.mark(date);
        },
        progress);
    // A log that cannot be read ends the run with its error before any line of the report is
    // written.
    if (!read) {
        status.failure = QStringLiteral(" Error opening Log file ") + job.logFilePath + QStringLiteral(" to read: ")
                         + ErrorDetailText(fileError(reader.errorNumber(), WriterName));
        return status;
    }

    // The shown calendar is today's year, the same one AttendanceMarks maps dates into.
    const int year = job.today.year();
    // "Mo", then " 01" to " 31": the heading over the day columns.
    QString dayNumbers = QStringLiteral("Mo");
    for (int day = 1; day <= 31; ++day)
        dayNumbers += QStringLiteral(" %1").arg(day, 2, 10, QLatin1Char('0'));
    // Each writeLine runs only while every earlier one succeeded, so writing stops at the first
    // failure, which files.errorNumber() then reports once.
    bool written = files.openText()
                   && files.writeLine(QString(28, u' ') + QStringLiteral("Leave Status in ") + QString::number(year)
                                      + QStringLiteral(" for ") + employee.EmpFirstName + QLatin1Char(' ')
                                      + employee.EmpLastName + QStringLiteral(" ID# ") + employee.EmpId)
                   && files.writeLine(QStringLiteral("   * = Tested, A = Available, S = Sick, P = Personal Day, "
                                                     "T = Training, X = Terminated"))
                   && files.writeLine(QString()) && files.writeLine(QString(42, u' ') + QStringLiteral("Day of Month"))
                   && files.writeLine(dayNumbers) && files.writeLine(QString(96, u'-'));
    for (int month = 1; month <= 12; ++month) {
        const QDate first(year, month, 1);
        // March starts "03  ", and each day adds its letter and two blanks.
        QString row = QStringLiteral("%1  ").arg(month, 2, 10, QLatin1Char('0'));
        for (int day = 0; day < first.daysInMonth(); ++day)
            row += marks.letter(first.dayOfYear() + day) + QStringLiteral("  ");
        written = written && files.writeLine(row);
    }
    if (!written) {
        status.failure = writeFailure(QStringLiteral("file"), fileError(files.errorNumber(), WriterName));
        return status;
    }

    // The CSV part is the first name on a line of its own, then one line per month, each day's
    // letter followed by " ,".
    written = files.openCsv() && files.writeLine(employee.EmpFirstName);
    for (int month = 1; month <= 12; ++month) {
        const QDate first(year, month, 1);
        QString line;
        for (int day = 0; day < first.daysInMonth(); ++day)
            line += marks.letter(first.dayOfYear() + day) + QStringLiteral(" ,");
        written = written && files.writeLine(line);
    }
    // commit runs only after both parts were written.
    if (!written || !files.commit()) {
        status.failure = writeFailure(QStringLiteral(".CSV file"), fileError(files.errorNumber(), WriterName));
        return status;
    }
    status.written = true;
    return status;
}

ReportStatus RunAttendanceReport(Program& program, ReportParameters& parameters, const ReportRunner& runner)
{
    // Reset first, so that every early return leaves 0.
    parameters.ReportMonth = 0;
    // Year 0 holds the place until the question is answered, since AskAttendanceYear needs
    // job->today.
    std::optional<AttendanceReportJob> job = PrepareAttendanceReport(program, parameters, 0);
    if (!job)
        return {};
    const std::optional<int> year = AskAttendanceYear(program.ui, job->today);
    if (!year)
        return {};
    job->chosenYear = *year;
    const std::optional<ReportStatus> status =
        RunReport(program,
                  {QStringLiteral("Attendance report"), ReportKind::Attendance, false,
                   [job = *job](const ReportProgress& progress) { return WriteAttendanceReport(job, progress); }},
                  ReportAudience::User, runner);
    if (!status)
        return {};
    // The month comes from the job's today, the date the report was prepared.
    if (status->ok())
        parameters.ReportMonth = qint16(job->today.month());
    return *status;
}

}  // namespace korvale
