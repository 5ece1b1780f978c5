#include "reports/MonthlyReport.h"

#include "common/ErrorDetail.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "common/WorkerThreads.h"
#include "platform/Clock.h"
#include "reports/EmployeeIndex.h"
#include "reports/EmployeeSelection.h"
#include "reports/LogReader.h"
#include "reports/ReportText.h"
#include "reports/UserColumn.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <cstring>
#include <string>
#include <unordered_set>

namespace korvale {

namespace {

constexpr int Days = 31;
constexpr int Straps = 3;  // wrist, left foot, right foot
constexpr qsizetype MaxNotFound = 1000;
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

// Letters of every employee for every day, three per day: the matrix of the report.
class Matrix {
public:
    explicit Matrix(size_t employees, char fill = 0)
        : m_letters(employees * Days * Straps, fill)
    {
    }

    char* at(size_t employee, int day) { return &m_letters[(employee * Days + size_t(day - 1)) * Straps]; }

    // Takes every letter that `later`, read from later lines, has set.
    void overlay(const Matrix& later)
    {
        for (size_t i = 0; i < m_letters.size(); ++i) {
            if (later.m_letters[i] != 0)
                m_letters[i] = later.m_letters[i];
        }
    }

private:
    std::vector<char> m_letters;
};

void setStartLetters(const std::vector<EmployeeRecord>& employees, Matrix& matrix)
{
    for (size_t e = 0; e < employees.size(); ++e) {
        const char wrist = employees[e].EmpWristRequired ? '-' : '.';
        const char foot = employees[e].EmpFootRequired ? '-' : '.';
        for (int day = 1; day <= Days; ++day) {
            char* cell = matrix.at(e, day);
            cell[0] = wrist;
            cell[1] = foot;
            cell[2] = foot;
        }
    }
}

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

// What one part of the log gave: the letters its lines set (0 where none), the lines passed
// over, and the names of the month's lines that no employee has, in the order first met.
struct PartFindings {
    explicit PartFindings(size_t employees)
        : letters(employees)
    {
    }

    Matrix letters;
    qint64 skippedLines = 0;
    std::unordered_set<std::string> notFoundSeen;
    std::vector<std::string> notFound;
    EmployeeIndex::Scratch scratch;
};

// What the report takes from the test log: the matrix with the results of the report month
// laid over the start letters, the lines passed over and the names found in no employee.
struct LogFindings {
    qint64 skippedLines = 0;
    QStringList notFound;
};

void readLine(QByteArrayView line, int month, int year, const EmployeeIndex& index, const LogReader& reader,
              PartFindings& part)
{
    LogTestRecord record;
    switch (record.readHead(line)) {
    case LogTestRecord::Read::NoRecord:
        return;
    case LogTestRecord::Read::Malformed:
        ++part.skippedLines;
        return;
    case LogTestRecord::Read::Record:
        break;
    }
    // The stations write the date as mm-dd-yyyy; month, day and year are read where that
    // form has them.
    const QByteArrayView date = record.date;
    if (LeadingWholeNumber(date.first(std::min<qsizetype>(2, date.size()))) != month)
        return;
    if (date.size() < 7 || LeadingWholeNumber(date.sliced(6, std::min<qsizetype>(4, date.size() - 6))) != year)
        return;
    if (record.readTail() != LogTestRecord::Read::Record) {
        ++part.skippedLines;
        return;
    }
    const int day = date.size() < 4 ? 0 : LeadingWholeNumber(date.sliced(3, std::min<qsizetype>(2, date.size() - 3)));
    const qint32 employee = index.findByName(record.lastName, record.firstName, reader, part.scratch);
    if (employee == EmployeeIndex::NotFound) {
        std::string name(record.lastName.data(), size_t(record.lastName.size()));
        name += ", ";
        name.append(record.firstName.data(), size_t(record.firstName.size()));
        if (part.notFoundSeen.insert(name).second)
            part.notFound.push_back(std::move(name));
        return;
    }
    if (day < 1 || day > Days)
        return;
    char* cell = part.letters.at(size_t(employee), day);
    const std::array<QByteArrayView, Straps> statuses{record.wristStatus, record.leftStatus, record.rightStatus};
    const char strapLetters[Straps] = {'W', 'L', 'R'};
    for (int s = 0; s < Straps; ++s) {
        if (const char letter = resultLetter(statuses[size_t(s)], strapLetters[s]))
            cell[s] = letter;
    }
}

// Reads the log in parts side by side, then lays the parts' letters over the start letters in
// file order, so that of several lines the last in the file decides, as one pass would.
bool readLog(const MonthlyReportJob& job, Matrix& matrix, LogFindings& findings, const ReportProgress& progress,
             int& errorNumber)
{
    const std::vector<EmployeeRecord>& employees = *job.employees;
    const EmployeeIndex index(employees, job.codePage);
    LogReader reader(job.logFilePath, job.codePage);
    const int parts = WorkerThreads::forBulkWork() + 1;
    // Each part's findings are made by the thread that reads the part, when it first needs them.
    std::vector<std::unique_ptr<PartFindings>> found(static_cast<size_t>(parts));
    const int month = job.parameters.ReportMonth;
    const bool read = reader.readInParts(
        parts,
        [&](int part, QByteArrayView line) {
            std::unique_ptr<PartFindings>& partFindings = found[size_t(part)];
            if (!partFindings)
                partFindings = std::make_unique<PartFindings>(employees.size());
            readLine(line, month, job.reportYear, index, reader, *partFindings);
        },
        progress);
    errorNumber = reader.errorNumber();
    if (!read)
        return false;
    setStartLetters(employees, matrix);
    QSet<QString> listed;
    for (const std::unique_ptr<PartFindings>& part : found) {
        if (!part)
            continue;
        const PartFindings& p = *part;
        matrix.overlay(p.letters);
        findings.skippedLines += p.skippedLines;
        for (const std::string& name : p.notFound) {
            if (findings.notFound.size() >= MaxNotFound)
                break;
            const QString decoded = reader.decode(QByteArrayView(name.data(), qsizetype(name.size())));
            if (!listed.contains(decoded)) {
                listed.insert(decoded);
                findings.notFound.append(decoded);
            }
        }
    }
    return true;
}

// The rewrites made once the log is read: a high reading of a strap the employee need not
// test shows as not measured, and a leave letter stands for the whole day.
void finishEmployee(const EmployeeRecord& employee, Matrix& matrix, size_t position, int firstDayOfYear,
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
        const qsizetype dayOfYear = firstDayOfYear + day - 1;
        const QByteArray& calendar = employee.EmpAttendance;
        if (dayOfYear <= calendar.size() && calendar[dayOfYear - 1] != 'A')
            cell[0] = cell[1] = cell[2] = calendar[dayOfYear - 1];
    }
}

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

// The rows of a run of employees, for the text file and for its twin, in the code page, each
// row ended with CR LF.
struct RowBlock {
    QByteArray text;
    QByteArray csv;
};

constexpr size_t EmployeesPerBlock = 2048;

// Finishes every employee's letters and writes the selected employees' rows, in blocks of
// employees built side by side on worker threads.
std::vector<RowBlock> buildRows(const MonthlyReportJob& job, const MonthLayout& layout, Matrix& matrix)
{
    const std::vector<EmployeeRecord>& employees = *job.employees;
    // Running numbers count the selected employees in table order; 0: not selected.
    std::vector<qint64> runningNumbers(employees.size(), 0);
    const EmployeeSelection selection(job.parameters);
    qint64 selected = 0;
    for (size_t position = 0; position < employees.size(); ++position) {
        if (selection.selects(qint32(position), employees[position]))
            runningNumbers[position] = ++selected;
    }
    std::vector<RowBlock> blocks((employees.size() + EmployeesPerBlock - 1) / EmployeesPerBlock);
    WorkerThreads workers(blocks.size() > 1 ? WorkerThreads::forBulkWork() : 0);
    for (size_t b = 0; b < blocks.size(); ++b) {
        workers.add([&, b] {
            RowBlock& block = blocks[b];
            const size_t end = std::min(employees.size(), (b + 1) * EmployeesPerBlock);
            for (size_t position = b * EmployeesPerBlock; position < end; ++position) {
                const EmployeeRecord& employee = employees[position];
                finishEmployee(employee, matrix, position, layout.firstDayOfYear, layout.daysInMonth);
                if (runningNumbers[position] == 0)
                    continue;
                const char* days = matrix.at(position, 1);
                block.text += EncodeReportText(RunningNumber(runningNumbers[position], 5) + FormatEmployeeColumn(employee),
                                               job.codePage);
                appendDays(block.text, days, layout.daysInMonth, layout.straps, {}, job.codePage);
                block.text += "\r\n";
                block.csv += EncodeReportText(SignedNumberText(qint64(position) + 1) + QLatin1StringView(", ")
                                                  + employee.EmpFullName + QLatin1StringView(", ") + employee.EmpId
                                                  + QLatin1StringView(", "),
                                              job.codePage);
                appendDays(block.csv, days, layout.daysInMonth, layout.straps, ", ", job.codePage);
                block.csv += "\r\n";
            }
        });
    }
    workers.waitUntilAtMost(0);
    return blocks;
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
    Matrix matrix(employees.size());
    LogFindings findings;
    int errorNumber = 0;
    if (!readLog(job, matrix, findings, progress, errorNumber)) {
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
        status.failure = writeFailure(textFile, job.files.txtPath,
                                      {9, WriterName,
                                       QStringLiteral("The month ") + QString::number(month)
                                           + QStringLiteral(" is not a month from 1 to 12.")});
        return status;
    }
    const MonthLayout layout(job, month);
    const std::vector<RowBlock> rows = buildRows(job, layout, matrix);

    bool written = true;
    for (const QString& line : headingLines(job, layout))
        written = written && files.writeLine(line);
    for (const RowBlock& block : rows)
        written = written && files.writeEncodedLines(block.text);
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
    for (const RowBlock& block : rows)
        written = written && files.writeEncodedLines(block.csv);
    if (!written || !files.commit()) {
        status.failure = writeFailure(QStringLiteral("report .CSV file "), job.files.csvPath,
                                      fileError(files.errorNumber(), WriterName));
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
