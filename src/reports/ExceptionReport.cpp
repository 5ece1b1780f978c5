/*
 * Writes the exception report and its not-tested-twice variant as a text file and a CSV twin.
 * PrepareExceptionReport gathers everything the writer reads from the program into a job, and
 * ExceptionReportToRun captures that job by value in a closure, so writing can happen later
 * without the program. WriteExceptionReport reads the log once into per-employee findings and
 * decides once which employees the parameters select. It then writes the text file (heading lines,
 * numbered rows) and the CSV file (one heading line, its own numbering) through one RowBlock that
 * batches rows before encoding. The first failed read or write ends the job with a failure
 * message, and the file pair is committed only after both files are written.
 */
#include "reports/ExceptionReport.h"

#include "common/ErrorDetail.h"
#include "common/NamesFile.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "reports/EmployeeSelection.h"
#include "reports/ReportText.h"
#include "reports/UserColumn.h"

#include <QStringList>

#include <charconv>

namespace korvale {

namespace {

// The writer's name goes into the error detail of a failure, so the two kinds of report show
// different names.
const QString WriterName = QStringLiteral("WriteExceptionReport");
const QString TwiceWriterName = QStringLiteral("WriteTwiceTestedReport");

bool isTwice(const ExceptionReportJob& job)
{
    return job.kind == ExceptionReportKind::NotTestedTwice;
}

// A date-time of the heading: the short date, a blank, hours and minutes.
QString headingMoment(const ExceptionReportJob& job, const QDateTime& moment)
{
    return job.formats.shortDate(OrZeroDate(moment.date())) + QLatin1Char(' ') + HoursMinutes(ToWallSeconds(moment), job.formats.timeSeparator());
}

// The twice report states the three-hour rule in its heading; the other report states the
// time-of-day window instead. The leave-letter legend is left out when only failed employees are
// shown.
QStringList headingLines(const ExceptionReportJob& job)
{
    const ReportParameters& p = job.parameters;
    const QString period = QStringLiteral(" from ") + headingMoment(job, p.ReportStart) + QStringLiteral(" to ")
                           + headingMoment(job, p.ReportStop);
    const QString asOf = headingMoment(job, job.now);
    const QString straps = QStringLiteral("For Wrist strap, Left Heel, and Right Heel");
    QStringList heading;
    if (isTwice(job)) {
        heading << QLatin1Char(' ') + job.companyName + QStringLiteral(" ESD Protection Twice Tested Exception Report")
                       + period + QStringLiteral("  as of ") + asOf
                << QStringLiteral(" Lists employees who have not tested twice within this period, but requires > 3 "
                                  "hour interval between tests.     ")
                << straps + QStringLiteral("    ");
    } else {
        heading << QLatin1Char(' ') + job.companyName + QStringLiteral(" ESD Protection Test Exception Report") + period
                       + QStringLiteral("   as of ") + asOf;
        // A time that was never set is midnight, as the prompts' zero leaves it.
        const QTime from = p.ExceptionFromTime.isValid() ? p.ExceptionFromTime : QTime(0, 0);
        const QTime to = p.ExceptionToTime.isValid() ? p.ExceptionToTime : QTime(0, 0);
        QString window;
        // The window is shown only when it narrows the whole day. For example, from 6:30 to 18:45
        // with ":" as the separator gives "  from 6:30 - 18:45". The times are built from plain
        // hour and minute numbers.
        if (from > QTime(0, 0) || to < QTime(23, 59, 59)) {
            const QString separator = job.formats.timeSeparator();
            window = QStringLiteral("  from ") + QString::number(from.hour()) + separator
                     + QString::number(from.minute()) + QStringLiteral(" - ") + QString::number(to.hour()) + separator
                     + QString::number(to.minute());
        }
        heading << straps + window + QStringLiteral("    ");
    }
    heading << QStringLiteral("g=good, H=high, L=Low, x=not measured today, -=not assigned, *=comfail ");
    if (!job.showFailedOnly) {
        heading << QStringLiteral("S=Sick, T=Training, V=Vacation, D=Disabled, h= Holiday, M=MiscAbs ")
                << QStringLiteral("N=NoReport, n= notTested, P=Personal, U=Unplanned, X=eXpired, 4=4hours ");
    }
    // A blank line, then the column titles above the rows.
    heading << QString() << QStringLiteral("  #         USER                ID#           WLR");
    return heading;
}

// The employees the parameters ask for: the table position, and the listed work groups, or
// every work group but the ignored one when none is listed.
class ExceptionSelection {
public:
    ExceptionSelection(const ReportParameters& parameters, const QString& ignoreWorkGroup)
        : m_index(parameters.ReportEmployeeIndex)
        , m_groups(parameters.ReportWorkGroup)
        , m_ignored(ignoreWorkGroup)
    {
    }

    bool selects(qint32 position, const EmployeeRecord& employee) const
    {
        // NoSuchEmployee selects nobody. Any other negative index selects every position, and a
        // non-negative index selects only that position.
        if (m_index == ReportParameters::NoSuchEmployee || (m_index >= 0 && m_index != position))
            return false;
        const QString group = GetWorkGroup(employee.EmpId);
        // When the list holds all groups, every group passes except the ignored one; otherwise
        // only the listed groups pass.
        return m_groups.all() ? group != m_ignored : m_groups.contains(group);
    }

private:
    qint32 m_index;
    WorkGroupList m_groups;
    QString m_ignored;
};

enum class ListedIn { Text, Csv };

// Decides whether a selected employee gets a row. The text file lists failures; the CSV twin also
// lists unmeasured or out-of-range straps. For example, wrist required, feet not, and marks g,L,g:
// no required strap fails and the wrist is good, so the exceptions report leaves the employee out
// of the text file but lists them in the CSV file because of the 'L'.
bool isListed(const ExceptionReportJob& job, const EmployeeRecord& employee, const ExceptionFindings& findings,
              ListedIn file)
{
    const char w = findings.marks[0];
    const char l = findings.marks[1];
    const char r = findings.marks[2];
    const bool wrist = employee.EmpWristRequired != 0;
    const bool feet = employee.EmpFootRequired != 0;
    // With nothing measured on any strap (only '-' or 'x'), the employee is dropped when only
    // failed employees are shown.
    if (job.showFailedOnly && (w == '-' || w == 'x') && (l == '-' || l == 'x') && (r == '-' || r == 'x'))
        return false;
    // Listed when a required strap is not good, or when neither the wrist nor both feet are good.
    // Marks '-','g','g' with nothing required are not listed by this test.
    if ((wrist && w != 'g') || (feet && (l != 'g' || r != 'g')) || (w != 'g' && (l != 'g' || r != 'g')))
        return true;
    // An otherwise good employee still fails the twice report without two passes more than three
    // hours apart.
    if (isTwice(job) && !findings.testedTwice())
        return true;
    if (file == ListedIn::Text)
        return false;
    const auto any = [&](char mark) { return w == mark || l == mark || r == mark; };
    // A low or high strap the employee need not test lists the employee in the twin only, and
    // in the not-tested-twice twin not even there.
    return any('x') || (!isTwice(job) && (any('L') || any('H')));
}

// The three letters of a row: the leave letter of the report day three times when it is not
// "A", else the marks.
void appendRowLetters(QString& row, qsizetype dayOfYear, const EmployeeRecord& employee,
                      const ExceptionFindings& findings)
{
    const QByteArray& calendar = employee.EmpAttendance;
    // The calendar is indexed from day 1. For example, 1 February is day 32 and reads
    // calendar[31]; a 'V' there gives "VVV". A day outside the calendar, or an 'A', shows the
    // marks instead.
    if (dayOfYear >= 1 && dayOfYear <= calendar.size() && calendar[dayOfYear - 1] != 'A') {
        row.resize(row.size() + 3, QLatin1Char(calendar[dayOfYear - 1]));
        return;
    }
    for (const char mark : findings.marks)
        row += QLatin1Char(mark);
}

// `number` in at least `width` characters, blanks before it.
void appendNumber(QString& row, qint64 number, qsizetype width)
{
    // 24 characters hold any qint64 in decimal, sign included, so to_chars cannot run out of room
    // here.
    char digits[24];
    const qsizetype size = std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
    // With width 5 the number 42 becomes "   42". A width of 0, as in the CSV, adds no blanks.
    if (size < width)
        row.resize(row.size() + width - size, u' ');
    row += QLatin1StringView(digits, size);
}

// What every row of a report takes from the job, worked out once.
struct RowContext {
    explicit RowContext(const ExceptionReportJob& job)
        : twice(isTwice(job))
        , dayOfYear(OrZeroDate(job.reportDate).dayOfYear())
        , start(ToWallSeconds(job.parameters.ReportStart))
        , stop(ToWallSeconds(job.parameters.ReportStop))
        , separator(job.formats.timeSeparator())
    {
    }

    // The time of a passing test is shown only when it lies inside the period.
    bool inside(WallSeconds moment) const { return moment != ExceptionFindings::NoPass && start < moment && moment < stop; }
    // The last passing test is shown only when it is also later than the first.
    bool showsLast(const ExceptionFindings& findings) const
    {
        // Keeps a single passing test from being shown in both time columns.
        return inside(findings.lastPass) && findings.lastPass > findings.firstPass;
    }

    bool twice;
    qsizetype dayOfYear;
    WallSeconds start;
    WallSeconds stop;
    QString separator;
};

void appendTextRow(QString& row, const RowContext& context, qint64 number, const EmployeeRecord& employee,
                   const ExceptionFindings& findings)
{
    appendNumber(row, number, 5);
    row += QLatin1Char(' ');
    row += FormatEmployeeColumn(employee);
    appendRowLetters(row, context.dayOfYear, employee, findings);
    if (!context.twice)
        return;
    // A hidden time still takes 7 blanks, the width of two blanks and "hh:mm" with a one-character
    // separator, so later columns stay aligned.
    const auto column = [&](bool shown, WallSeconds moment) {
        if (!shown) {
            row.resize(row.size() + 7, u' ');
            return;
        }
        row += QLatin1StringView("  ");
        AppendHoursMinutes(row, moment, context.separator);
    };
    column(context.inside(findings.firstPass), findings.firstPass);
    column(context.showsLast(findings), findings.lastPass);
}

// Unlike the text row, a hidden time is left out rather than blanked. When the first pass lies
// outside the period but the last lies inside, the row's only time is the last pass.
void appendCsvRow(QString& row, const RowContext& context, qint64 number, const EmployeeRecord& employee,
                  const ExceptionFindings& findings)
{
    row += QLatin1Char(' ');
    appendNumber(row, number, 0);
    row += QLatin1StringView(", ");
    row += employee.EmpFullName;
    row += QLatin1StringView(", ");
    row += employee.EmpId;
    row += QLatin1StringView(", ");
    appendRowLetters(row, context.dayOfYear, employee, findings);
    if (!context.twice)
        return;
    if (context.inside(findings.firstPass)) {
        row += QLatin1StringView(",  ");
        AppendHoursMinutes(row, findings.firstPass, context.separator);
    }
    if (context.showsLast(findings)) {
        row += QLatin1StringView(",  ");
        AppendHoursMinutes(row, findings.lastPass, context.separator);
    }
}

// The rows of a file laid out in one text and encoded a block at a time: a report may list
// the whole table, where a text and an encoding for each row cost more than the row.
class RowBlock {
public:
    RowBlock(ReportFileWriter& files, CodePage codePage)
        : m_files(files)
        , m_codePage(codePage)
    {
        // Leaves room for the row that takes the block past its limit before it is flushed.
        m_rows.reserve(BlockChars + 1024);
    }

    QString& rows() { return m_rows; }

    // Ends the row just added; false once writing failed.
    bool endRow()
    {
        m_rows += QLatin1StringView("\r\n");
        // Below the limit the short-circuit returns true without writing; at 65536 characters or
        // more the block is encoded and written.
        return m_rows.size() < BlockChars || flush();
    }

    bool flush()
    {
        // An empty block writes nothing and counts as written. The text is cleared even when
        // writing fails.
        const bool written = m_rows.isEmpty() || m_files.writeEncodedLines(EncodeReportText(m_rows, m_codePage));
        m_rows.clear();
        return written;
    }

private:
    static constexpr qsizetype BlockChars = 64 << 10;

    ReportFileWriter& m_files;
    CodePage m_codePage;
    QString m_rows;
};

QString csvHeading(const ExceptionReportJob& job)
{
    return job.formats.shortDate(OrZeroDate(job.reportDate)) + QStringLiteral(" ,   as of ") + ReportMoment(job.formats, job.now, false);
}

}  // namespace

ExceptionReportJob PrepareExceptionReport(Program& program, const ReportParameters& parameters,
                                          ExceptionReportKind kind)
{
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    ExceptionReportJob job;
    job.kind = kind;
    job.parameters = parameters;
    // Uses the report date when it is set, otherwise the date of the stop moment. When neither is
    // valid, the invalid report date stays, and OrZeroDate later turns it into the zero date.
    job.reportDate = parameters.ReportDate.isValid() || !parameters.ReportStop.isValid() ? parameters.ReportDate
                                                                                         : parameters.ReportStop.date();
    job.employees = SnapshotEmployees(program.employees);
    job.companyName = program.settings.CompanyName;
    job.showFailedOnly = program.settings.ShowFailedOnly != 0;
    job.ignoreWorkGroup = program.settings.IgnoreWorkGroup;
    job.logFilePath = program.files.LogFilePath;
    job.files = reportFilePair(program.files, ReportKind::Exceptions);
    job.codePage = program.codePage();
    job.formats = program.formats;
    // The heading's "as of" moment and the year for two-digit log dates both come from this one
    // reading of the clock.
    job.now = program.clock.now();
    return job;
}

ReportStatus WriteExceptionReport(const ExceptionReportJob& job, const ReportProgress& progress)
{
    const QString& writer = isTwice(job) ? TwiceWriterName : WriterName;
    ReportStatus status;
    // Made first, so that every failure takes the previous pair away.
    ReportFileWriter files(job.files, job.codePage);
    const EmployeeSnapshot& employees = *job.employees;
    ExceptionLogRequest request;
    request.kind = job.kind;
    request.start = ToWallSeconds(job.parameters.ReportStart);
    request.stop = ToWallSeconds(job.parameters.ReportStop);
    request.currentYear = job.now.date().year();
    ExceptionLogResult found;
    int errorNumber = 0;
    // minimumPartBytes stays 0, so the reader chooses its own part size.
    if (!ReadExceptionFindings(job.logFilePath, job.codePage, employees, request, found, progress, errorNumber)) {
        status.failure = QStringLiteral(" Error opening ") + job.logFilePath + QStringLiteral(" to read: ")
                         + ErrorDetailText(fileError(errorNumber, writer));
        return status;
    }
    status.skippedLogLines = found.skippedLines;

    // Told once for both files: it reads each employee's work group.
    const ExceptionSelection selection(job.parameters, job.ignoreWorkGroup);
    // One char per employee rather than vector<bool>. It is read by both file loops.
    std::vector<char> selected(employees.size());
    for (size_t e = 0; e < employees.size(); ++e)
        selected[e] = selection.selects(qint32(e), employees[e]);
    // Each write is chained on written, so nothing more is written after the first failure.
    bool written = files.openText();
    for (const QString& line : headingLines(job))
        written = written && files.writeLine(line);
    const RowContext rowContext(job);
    RowBlock block(files, job.codePage);
    qint64 number = 0;
    // Numbering counts only the rows actually listed, starting at 1.
    for (size_t e = 0; e < employees.size() && written; ++e) {
        if (selected[e] && isListed(job, employees[e], found.employees[e], ListedIn::Text)) {
            appendTextRow(block.rows(), rowContext, ++number, employees[e], found.employees[e]);
            written = block.endRow();
        }
    }
    // Writes the last partial block. The flush leaves the block empty, ready for the CSV rows.
    written = written && block.flush();
    if (!written) {
        status.failure = QStringLiteral(" Error opening exception report file to write: ")
                         + ErrorDetailText(fileError(files.errorNumber(), writer));
        return status;
    }

    written = files.openCsv() && files.writeLine(csvHeading(job));
    // The CSV numbers its own rows, and it may list more employees than the text file because of
    // 'x', 'L' and 'H' marks.
    number = 0;
    for (size_t e = 0; e < employees.size() && written; ++e) {
        if (selected[e] && isListed(job, employees[e], found.employees[e], ListedIn::Csv)) {
            appendCsvRow(block.rows(), rowContext, ++number, employees[e], found.employees[e]);
            written = block.endRow();
        }
    }
    written = written && block.flush();
    // A failed commit reports the same CSV message as a failed write.
    if (!written || !files.commit()) {
        status.failure = QStringLiteral(" Error opening exception report .CSV file to write: ")
                         + ErrorDetailText(fileError(files.errorNumber(), writer));
        return status;
    }
    status.written = true;
    return status;
}

// The job is prepared when this is called, so the report later uses the parameters, employees and
// clock reading of this moment. Both kinds share the Exceptions file pair; only the title differs.
ReportToRun ExceptionReportToRun(Program& program, const ReportParameters& parameters, ExceptionReportKind kind)
{
    const ExceptionReportJob job = PrepareExceptionReport(program, parameters, kind);
    const QString title = kind == ExceptionReportKind::NotTestedTwice ? QStringLiteral("Not-tested-twice report")
                                                                      : QStringLiteral("Exception report");
    return {title, ReportKind::Exceptions, false,
            [job](const ReportProgress& progress) { return WriteExceptionReport(job, progress); }};
}

}  // namespace korvale
