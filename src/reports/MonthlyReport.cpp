#include "reports/MonthlyReport.h"

#include "common/ErrorDetail.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "reports/EmployeeIndex.h"
#include "reports/EmployeeSelection.h"
#include "reports/LogReader.h"
#include "reports/ReportText.h"
#include "reports/UserColumn.h"

#include <QSet>
#include <QStringList>

#include <array>

namespace korvale {

namespace {

constexpr int Days = 31;
constexpr int Straps = 3;  // wrist, left foot, right foot
constexpr qsizetype MaxNotFound = 1000;

const std::array<const char*, 12> MonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

// Which straps the report shows. All three bits set shows every strap, as no bit does.
struct StrapColumns {
    std::array<bool, Straps> shown{true, true, true};
    bool oneStrap = false;  // two straps hidden: wider cells, a shorter legend

    explicit StrapColumns(qint16 disableStrapMask)
    {
        const int mask = disableStrapMask & 7;
        if (mask != 7)
            shown = {!(mask & 4), !(mask & 2), !(mask & 1)};
        oneStrap = mask == 3 || mask == 5 || mask == 6;
    }

    int count() const { return int(shown[0]) + int(shown[1]) + int(shown[2]); }
    // The width of a day's column: its letters and a blank, two in the one-strap layout.
    int cellWidth() const { return count() + (oneStrap ? 2 : 1); }
};

// Letters of every employee for every day, three per day: the matrix of the report.
class Matrix {
public:
    explicit Matrix(const std::vector<EmployeeRecord>& employees)
        : m_letters(employees.size() * Days * Straps)
    {
        for (size_t e = 0; e < employees.size(); ++e) {
            const char wrist = employees[e].EmpWristRequired ? '-' : '.';
            const char foot = employees[e].EmpFootRequired ? '-' : '.';
            for (int day = 1; day <= Days; ++day) {
                char* cell = at(e, day);
                cell[0] = wrist;
                cell[1] = foot;
                cell[2] = foot;
            }
        }
    }

    char* at(size_t employee, int day) { return &m_letters[(employee * Days + size_t(day - 1)) * Straps]; }

private:
    std::vector<char> m_letters;
};

char resultLetter(QByteArrayView status, char strap)
{
    if (status.size() != 3 || status[0] != strap)
        return 0;
    const QByteArrayView verdict = status.sliced(1);
    if (verdict == "ok")
        return 'g';
    if (verdict == "lo")
        return 'L';
    if (verdict == "hi")
        return 'H';
    return 0;
}

// What the report reads of the test log.
struct LogFindings {
    qint64 skippedLines = 0;
    QStringList notFound;
};

bool readLog(const MonthlyReportJob& job, Matrix& matrix, LogFindings& findings, const ReportProgress& progress,
             int& errorNumber)
{
    const int month = job.parameters.ReportMonth;
    LogReader reader(job.logFilePath, job.codePage);
    EmployeeIndex index(*job.employees);
    QSet<QString> notFoundSeen;
    const bool read = reader.read(
        [&](QByteArrayView line) {
            LogTestRecord record;
            switch (LogTestRecord::from(LogFields(line), record)) {
            case LogTestRecord::Read::NoRecord:
                return;
            case LogTestRecord::Read::Malformed:
                ++findings.skippedLines;
                return;
            case LogTestRecord::Read::Record:
                break;
            }
            // The stations write the date as mm-dd-yyyy; month, day and year are read where
            // that form has them.
            const QByteArrayView date = record.date;
            if (LeadingWholeNumber(date.first(std::min<qsizetype>(2, date.size()))) != month)
                return;
            if (date.size() < 7 || LeadingWholeNumber(date.sliced(6, std::min<qsizetype>(4, date.size() - 6)))
                                       != job.reportYear)
                return;
            const int day = date.size() < 4 ? 0 : LeadingWholeNumber(date.sliced(3, std::min<qsizetype>(2, date.size() - 3)));
            const qint32 employee = index.findByName(record.lastName, record.firstName, reader);
            if (employee == EmployeeIndex::NotFound) {
                if (findings.notFound.size() < MaxNotFound) {
                    const QString name = reader.decode(record.lastName) + QStringLiteral(", ")
                                         + reader.decode(record.firstName);
                    if (!notFoundSeen.contains(name)) {
                        notFoundSeen.insert(name);
                        findings.notFound.append(name);
                    }
                }
                return;
            }
            if (day < 1 || day > Days)
                return;
            char* cell = matrix.at(size_t(employee), day);
            const std::array<QByteArrayView, Straps> statuses{record.wristStatus, record.leftStatus,
                                                               record.rightStatus};
            const char strapLetters[Straps] = {'W', 'L', 'R'};
            for (int s = 0; s < Straps; ++s) {
                if (const char letter = resultLetter(statuses[size_t(s)], strapLetters[s]))
                    cell[s] = letter;
            }
        },
        progress);
    errorNumber = reader.errorNumber();
    return read;
}

// The rewrites made once the log is read: a high reading of a strap the employee need not
// test shows as not measured, and a leave letter stands for the whole day.
void finishEmployee(const EmployeeRecord& employee, Matrix& matrix, size_t position, int year, int month,
                    int daysInMonth)
{
    const bool wrist = employee.EmpWristRequired != 0;
    const bool feet = employee.EmpFootRequired != 0;
    for (int day = 1; day <= Days; ++day) {
        char* cell = matrix.at(position, day);
        if (!wrist && feet && cell[0] == 'H')
            cell[0] = '-';
        if (wrist && !feet) {
            if (cell[1] == 'H')
                cell[1] = '-';
            if (cell[2] == 'H')
                cell[2] = '-';
        }
        if (day > daysInMonth)
            continue;
        // The calendar holds no year: every year reads the same positions.
        const qsizetype dayOfYear = QDate(year, month, day).dayOfYear();
        const QByteArray& calendar = employee.EmpAttendance;
        if (dayOfYear <= calendar.size() && calendar[dayOfYear - 1] != 'A')
            cell[0] = cell[1] = cell[2] = calendar[dayOfYear - 1];
    }
}

QString dayLetters(const char* cell, const StrapColumns& straps)
{
    QString text;
    for (int s = 0; s < Straps; ++s) {
        if (straps.shown[size_t(s)])
            text += QLatin1Char(cell[s]);
    }
    return text;
}

QString readFailure(const MonthlyReportJob& job, int errorNumber)
{
    return QStringLiteral(" Error opening Log file ") + job.logFilePath + QStringLiteral(" to read: ")
           + ErrorDetailText(fileError(errorNumber, QStringLiteral("WriteMonthlyReport")));
}

QString writeFailure(const QString& what, const QString& path, const ErrorInfo& error)
{
    return QStringLiteral(" Error opening ") + what + path + QStringLiteral(" to write: ") + ErrorDetailText(error);
}

}  // namespace

int MonthlyReportYear(int month, QDate today)
{
    return month > today.month() ? today.year() - 1 : today.year();
}

QString PreviousYearWarning()
{
    return QStringLiteral("The month specified is greater than this month, so will use the previous year data.");
}

MonthlyReportJob PrepareMonthlyReport(Program& program, const ReportParameters& parameters)
{
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    MonthlyReportJob job;
    job.parameters = parameters;
    job.employees = std::make_shared<const std::vector<EmployeeRecord>>(std::as_const(program.employees).records());
    job.companyName = program.settings.CompanyName;
    job.disableStrapMask = program.settings.DisableStrapMask;
    job.use12HourFormat = program.settings.Use12HourFormat != 0;
    job.logFilePath = program.files.LogFilePath;
    job.files = reportFilePair(program.files, ReportKind::Monthly);
    job.codePage = program.codePage();
    job.formats = program.formats;
    job.now = program.clock.now();
    job.reportYear = MonthlyReportYear(parameters.ReportMonth, job.now.date());
    job.previousYear = job.reportYear != job.now.date().year();
    return job;
}

ReportStatus WriteMonthlyReport(const MonthlyReportJob& job, const ReportProgress& progress)
{
    ReportStatus status;
    // Made first, so that every failure takes the previous pair away.
    ReportFileWriter files(job.files, job.codePage);
    const std::vector<EmployeeRecord>& employees = *job.employees;
    Matrix matrix(employees);
    LogFindings findings;
    int errorNumber = 0;
    if (!readLog(job, matrix, findings, progress, errorNumber)) {
        status.failure = readFailure(job, errorNumber);
        return status;
    }
    status.skippedLogLines = findings.skippedLines;

    const QString textFile = QStringLiteral("report file ");
    if (!files.openText()) {
        status.failure = writeFailure(textFile, job.files.txtPath, fileError(files.errorNumber(), QStringLiteral("WriteMonthlyReport")));
        return status;
    }
    const int month = job.parameters.ReportMonth;
    if (month < 1 || month > 12) {
        status.failure = writeFailure(textFile, job.files.txtPath,
                                      {9, QStringLiteral("WriteMonthlyReport"),
                                       QStringLiteral("The month ") + QString::number(month)
                                           + QStringLiteral(" is not a month from 1 to 12.")});
        return status;
    }
    const int year = job.reportYear;
    const int daysInMonth = QDate(year, month, 1).daysInMonth();
    const StrapColumns straps(job.disableStrapMask);
    const QString moment = ReportMoment(job.formats, job.now, job.use12HourFormat);
    const EmployeeSelection selection(job.parameters);

    QStringList heading;
    heading << QString(45, u' ') + job.companyName + QStringLiteral(" Monthly ESD Protection Test Report for ")
                   + QLatin1StringView(MonthNames[size_t(month - 1)]) + QLatin1Char(' ') + QString::number(year)
                   + QStringLiteral("    as of ") + moment;
    QString forLine = QString(48, u' ') + QStringLiteral("For ");
    if (straps.shown[0])
        forLine += QStringLiteral("Wrist strap, ");
    if (straps.shown[1])
        forLine += QStringLiteral("Left Heel, ");
    if (straps.shown[2])
        forLine += QStringLiteral("Right Heel, ");
    heading << forLine;
    const QString legendIndent(51, u' ');
    if (straps.oneStrap) {
        heading << legendIndent
                       + QStringLiteral("g=good, H=high, L=Low, .=not required, n= notTested, U=Unplanned, V=Vacation");
    } else {
        heading << legendIndent + QStringLiteral("g=good, H=high, L=Low, -=not measured, .=not required")
                << legendIndent
                       + QStringLiteral("D=Disabled, h= Holiday, M=MiscAbs, N=NoReport, n= notTested, P=Personal")
                << legendIndent + QStringLiteral("S=Sick, T=Training, U=Unplanned, V=Vacation, X=eXpired, 4=4hours");
    }
    heading << QString();
    // Each day number stands over its day's column, as wide as the column.
    QString dayRow(straps.oneStrap ? 46 : 47, u' ');
    QString header = QStringLiteral("  #         USER                 ID#           ");
    QString headerCell;
    for (int s = 0; s < Straps; ++s) {
        if (straps.shown[size_t(s)])
            headerCell += QLatin1Char("WLR"[s]);
    }
    headerCell = headerCell.leftJustified(straps.cellWidth(), u' ');
    for (int day = 1; day <= daysInMonth; ++day) {
        dayRow += (QLatin1Char(' ') + QString::number(day)).leftJustified(straps.cellWidth(), u' ');
        header += headerCell;
    }
    heading << dayRow << header;

    bool written = true;
    for (const QString& line : std::as_const(heading))
        written = written && files.writeLine(line);
    qint64 runningNumber = 0;
    for (size_t position = 0; written && position < employees.size(); ++position) {
        const EmployeeRecord& employee = employees[position];
        finishEmployee(employee, matrix, position, year, month, daysInMonth);
        if (!selection.selects(qint32(position), employee))
            continue;
        QString row = RunningNumber(++runningNumber, 5) + FormatEmployeeColumn(employee);
        for (int day = 1; day <= daysInMonth; ++day)
            row += dayLetters(matrix.at(position, day), straps).leftJustified(straps.cellWidth(), u' ');
        written = files.writeLine(row);
    }
    if (written && !findings.notFound.isEmpty()) {
        written = files.writeLine(QString()) && files.writeLine(QString())
                  && files.writeLine(QStringLiteral("The following names were found in the log file but have been "
                                                    "changed or deleted in the names file"));
        for (const QString& name : std::as_const(findings.notFound))
            written = written && files.writeLine(name);
    }
    if (!written) {
        status.failure = writeFailure(textFile, job.files.txtPath, fileError(files.errorNumber(), QStringLiteral("WriteMonthlyReport")));
        return status;
    }

    const QString csvFile = QStringLiteral("report .CSV file ");
    written = files.openCsv()
              && files.writeLine(SignedNumberText(month) + QStringLiteral(", =Month, ") + SignedNumberText(year)
                                 + QStringLiteral(", =Year, as of ") + moment);
    for (size_t position = 0; written && position < employees.size(); ++position) {
        const EmployeeRecord& employee = employees[position];
        if (!selection.selects(qint32(position), employee))
            continue;
        QString row = SignedNumberText(qint64(position) + 1) + QStringLiteral(", ") + employee.EmpFullName
                      + QStringLiteral(", ") + employee.EmpId + QStringLiteral(", ");
        for (int day = 1; day <= daysInMonth; ++day)
            row += dayLetters(matrix.at(position, day), straps) + QStringLiteral(", ");
        written = files.writeLine(row);
    }
    if (!written || !files.commit()) {
        status.failure = writeFailure(csvFile, job.files.csvPath, fileError(files.errorNumber(), QStringLiteral("WriteMonthlyReport")));
        return status;
    }
    status.written = true;
    return status;
}

ReportStatus RunMonthlyReport(Program& program, const ReportParameters& parameters, ReportAudience audience)
{
    const MonthlyReportJob job = PrepareMonthlyReport(program, parameters);
    if (job.previousYear)
        TellReportNotice(PreviousYearWarning(), audience, program.ui, program.operationsLog());
    ReportStatus status;
    {
        BusyCursor busy(program.ui);
        status = WriteMonthlyReport(job);
    }
    TellReportStatus(status, QStringLiteral("Monthly report"), audience, program.ui, program.operationsLog());
    return status;
}

}  // namespace korvale
