#include "reports/MonthlyReport.h"

#include "common/ErrorDetail.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "common/WorkerThreads.h"
#include "platform/Clock.h"
#include "reports/EmployeeSelection.h"
#include "reports/MonthlyMatrix.h"
#include "reports/ReportText.h"
#include "reports/UserColumn.h"

#include <QStringList>

#include <array>
#include <cstring>

namespace korvale {

namespace {

constexpr int Straps = MonthlyMatrix::Straps;
const QString WriterName = QStringLiteral("WriteMonthlyReport");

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

// A leave letter in the code page: the calendar holds Latin-1 letters. The cells of the matrix
// are one character wide, so a letter the code page writes otherwise is a "?".
char letterInCodePage(char letter, CodePage codePage)
{
    if (static_cast<unsigned char>(letter) < 0x80)
        return letter;
    const QByteArray encoded = EncodeReportText(QString(QLatin1Char(letter)), codePage);
    return encoded.size() == 1 ? encoded[0] : '?';
}

// Appends the days of a row: the letters of the shown straps of each day, then `separator`,
// or blanks up to the column's width when there is none. A report holds millions of cells,
// so they are written straight into the row.
void appendDays(QByteArray& row, const char* firstCell, int days, const StrapColumns& straps,
                QByteArrayView separator, CodePage codePage)
{
    const int width = separator.isEmpty() ? straps.cellWidth() : straps.count() + int(separator.size());
    const qsizetype start = row.size();
    row.resize(start + qsizetype(days) * width);
    char* out = row.data() + start;
    for (int day = 0; day < days; ++day) {
        const char* cell = firstCell + day * Straps;
        char* const cellEnd = out + width;
        for (int s = 0; s < Straps; ++s) {
            if (straps.shown[size_t(s)])
                *out++ = letterInCodePage(cell[s], codePage);
        }
        if (separator.isEmpty()) {
            while (out < cellEnd)
                *out++ = ' ';
        } else {
            std::memcpy(out, separator.data(), size_t(separator.size()));
            out += separator.size();
        }
    }
}

// What the lines of a month's report are made of.
struct MonthLayout {
    MonthLayout(const MonthlyReportJob& job, int reportMonth)
        : month(reportMonth)
        , year(job.reportYear)
        , daysInMonth(QDate(year, month, 1).daysInMonth())
        , firstDayOfYear(QDate(year, month, 1).dayOfYear())
        , straps(job.disableStrapMask)
        , moment(ReportMoment(job.formats, job.now, job.use12HourFormat))
    {
    }

    int month;
    int year;
    int daysInMonth;
    int firstDayOfYear;
    StrapColumns straps;
    QString moment;
};

QStringList headingLines(const MonthlyReportJob& job, const MonthLayout& layout)
{
    const StrapColumns& straps = layout.straps;
    QStringList heading;
    heading << QString(45, u' ') + job.companyName + QStringLiteral(" Monthly ESD Protection Test Report for ")
                   + QLatin1StringView(MonthNames[size_t(layout.month - 1)]) + QLatin1Char(' ')
                   + QString::number(layout.year) + QStringLiteral("    as of ") + layout.moment;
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
    for (int day = 1; day <= layout.daysInMonth; ++day) {
        dayRow += (QLatin1Char(' ') + QString::number(day)).leftJustified(straps.cellWidth(), u' ');
        header += headerCell;
    }
    heading << dayRow << header;
    return heading;
}

constexpr size_t EmployeesPerBlock = 2048;

// Running numbers count the selected employees in table order; 0: not selected.
std::vector<qint64> runningNumbersOf(const MonthlyReportJob& job)
{
    const EmployeeSnapshot& employees = *job.employees;
    std::vector<qint64> runningNumbers(employees.size(), 0);
    const EmployeeSelection selection(job.parameters);
    qint64 selected = 0;
    for (size_t position = 0; position < employees.size(); ++position) {
        if (selection.selects(qint32(position), employees[position]))
            runningNumbers[position] = ++selected;
    }
    return runningNumbers;
}

// Writes the rows of every employee in table order, laid out in blocks of employees side by
// side on worker threads: `layOut(first, end, rows)` appends those of [first, end) to `rows`,
// in the code page, each ended with CR LF. The blocks are laid out a round at a time into the
// same few buffers and written before the next round, so that a large table's rows never
// stand in memory whole: fresh memory costs more to fault in than the rows to lay out.
template <typename LayOut>
bool writeRows(size_t employees, ReportFileWriter& files, const LayOut& layOut)
{
    const size_t blocks = (employees + EmployeesPerBlock - 1) / EmployeesPerBlock;
    WorkerThreads workers(blocks > 1 ? WorkerThreads::forBulkWork() : 0);
    std::vector<QByteArray> round(std::min(blocks, size_t(2 * std::max(1, workers.count()))));
    for (size_t block = 0; block < blocks; block += round.size()) {
        const size_t count = std::min(round.size(), blocks - block);
        for (size_t i = 0; i < count; ++i) {
            workers.add([&, i] {
                const size_t first = (block + i) * EmployeesPerBlock;
                round[i].resize(0);  // keeps its room
                layOut(first, std::min(employees, first + EmployeesPerBlock), round[i]);
            });
        }
        workers.waitUntilAtMost(0);
        for (size_t i = 0; i < count; ++i) {
            if (!files.writeEncodedLines(round[i]))
                return false;
        }
    }
    return true;
}

// Finishes every employee's letters and writes the selected employees' rows of the text file.
bool writeTextRows(const MonthlyReportJob& job, const MonthLayout& layout, const std::vector<qint64>& runningNumbers,
                   MonthlyMatrix& matrix, ReportFileWriter& files)
{
    const EmployeeSnapshot& employees = *job.employees;
    return writeRows(employees.size(), files, [&](size_t first, size_t end, QByteArray& rows) {
        for (size_t position = first; position < end; ++position) {
            const EmployeeRecord& employee = employees[position];
            matrix.finishEmployee(employee, position, layout.firstDayOfYear, layout.daysInMonth);
            if (runningNumbers[position] == 0)
                continue;
            rows += EncodeReportText(RunningNumber(runningNumbers[position], 5) + FormatEmployeeColumn(employee),
                                     job.codePage);
            appendDays(rows, matrix.at(position, 1), layout.daysInMonth, layout.straps, {}, job.codePage);
            rows += "\r\n";
        }
    });
}

// The selected employees' rows of the comma-separated file, from their finished letters.
bool writeCsvRows(const MonthlyReportJob& job, const MonthLayout& layout, const std::vector<qint64>& runningNumbers,
                  const MonthlyMatrix& matrix, ReportFileWriter& files)
{
    const EmployeeSnapshot& employees = *job.employees;
    return writeRows(employees.size(), files, [&](size_t first, size_t end, QByteArray& rows) {
        for (size_t position = first; position < end; ++position) {
            if (runningNumbers[position] == 0)
                continue;
            const EmployeeRecord& employee = employees[position];
            rows += EncodeReportText(SignedNumberText(qint64(position) + 1) + QLatin1StringView(", ")
                                         + employee.EmpFullName + QLatin1StringView(", ") + employee.EmpId
                                         + QLatin1StringView(", "),
                                     job.codePage);
            appendDays(rows, matrix.at(position, 1), layout.daysInMonth, layout.straps, ", ", job.codePage);
            rows += "\r\n";
        }
    });
}

QString readFailure(const MonthlyReportJob& job, int errorNumber)
{
    return QStringLiteral(" Error opening Log file ") + job.logFilePath + QStringLiteral(" to read: ")
           + ErrorDetailText(fileError(errorNumber, WriterName));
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

QString NotAMonthMessage(int month)
{
    return QStringLiteral("The month ") + QString::number(month) + QStringLiteral(" is not a month from 1 to 12.");
}

MonthlyReportJob PrepareMonthlyReport(Program& program, const ReportParameters& parameters)
{
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    MonthlyReportJob job;
    job.parameters = parameters;
    job.employees = SnapshotEmployees(program.employees);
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
    const EmployeeSnapshot& employees = *job.employees;
    MonthlyMatrix matrix(0);  // made by reading the log
    MonthlyLogFindings findings;
    int errorNumber = 0;
    if (!ReadMonthlyResults(job.logFilePath, job.codePage, employees, job.parameters.ReportMonth, job.reportYear,
                            matrix, findings, progress, errorNumber)) {
        status.failure = readFailure(job, errorNumber);
        return status;
    }
    status.skippedLogLines = findings.skippedLines;

    const QString textFile = QStringLiteral("report file ");
    if (!files.openText()) {
        status.failure = writeFailure(textFile, job.files.txtPath, fileError(files.errorNumber(), WriterName));
        return status;
    }
    const int month = job.parameters.ReportMonth;
    if (month < 1 || month > 12) {
        status.failure = NotAMonthMessage(month);
        return status;
    }
    const MonthLayout layout(job, month);
    const std::vector<qint64> runningNumbers = runningNumbersOf(job);

    bool written = true;
    for (const QString& line : headingLines(job, layout))
        written = written && files.writeLine(line);
    written = written && writeTextRows(job, layout, runningNumbers, matrix, files);
    if (written && !findings.notFound.isEmpty()) {
        written = files.writeLine(QString()) && files.writeLine(QString())
                  && files.writeLine(QStringLiteral("The following names were found in the log file but have been "
                                                    "changed or deleted in the names file"));
        for (const QString& name : std::as_const(findings.notFound))
            written = written && files.writeLine(name);
    }
    if (!written) {
        status.failure = writeFailure(textFile, job.files.txtPath, fileError(files.errorNumber(), WriterName));
        return status;
    }

    written = files.openCsv()
              && files.writeLine(SignedNumberText(month) + QStringLiteral(", =Month, ") + SignedNumberText(layout.year)
                                 + QStringLiteral(", =Year, as of ") + layout.moment);
    written = written && writeCsvRows(job, layout, runningNumbers, matrix, files);
    if (!written || !files.commit()) {
        status.failure = writeFailure(QStringLiteral("report .CSV file "), job.files.csvPath,
                                      fileError(files.errorNumber(), WriterName));
        return status;
    }
    status.written = true;
    return status;
}

ReportToRun MonthlyReportToRun(Program& program, const ReportParameters& parameters)
{
    const MonthlyReportJob job = PrepareMonthlyReport(program, parameters);
    return {QStringLiteral("Monthly report"), ReportKind::Monthly, job.previousYear,
            [job](const ReportProgress& progress) { return WriteMonthlyReport(job, progress); }};
}

}  // namespace korvale
