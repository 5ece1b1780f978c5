/*
 * Writes the daily and individual log listings: each selected test-log line laid out as a text
 * line and a CSV line. writeListing opens both parts, writes the daily heading, and reads the log
 * through ReadListing with an Examiner that parses, selects and lays out each line. It writes each
 * listed pair as it arrives and commits at the end. The entry points build a LineSelection from
 * the parameters, or hand the job to the exit-times listing when logExitTime is set; the ToRun
 * functions prepare the job at call time and capture it for RunReport.
 */
#include "reports/DailyLogReport.h"

#include "common/ErrorDetail.h"
#include "common/Program.h"
#include "reports/EmployeeSelection.h"
#include "reports/EntireLog.h"
#include "reports/ExitTimesReport.h"
#include "reports/ListingLines.h"
#include "reports/ListingPass.h"
#include "reports/LogReader.h"
#include "reports/ReportText.h"

namespace korvale {

namespace {

// 192 MiB, handed to ReadListing as its bound on the bytes of listed lines held at once, counted
// by Examiner::bytes.
constexpr qint64 MaxHeldBytes = 192 << 20;

// The failure texts of the two listings: the daily one adds the system's error detail, the
// individual one shows its texts alone (some of which name the daily report, as operators
// know them).
struct ListingMessages {
    const char* openText;
    const char* openCsv;
    const char* openLog;
    const char* generating;
    bool withDetail;
    QString writerName;
};

const ListingMessages DailyMessages{" Error opening daily log file to write: ",
                                    " Error opening daily log .CSV file to write: ",
                                    " Error opening Log file to read for daily report: ",
                                    " Error Generating Daily Log: ",
                                    true,
                                    QStringLiteral("WriteDailyLogReport")};
const ListingMessages IndividualMessages{" Error opening daily log file to write",
                                         " Error opening individual log .CSV file to write",
                                         " Error opening Log file to read for daily report",
                                         " Error Generating Individual Log",
                                         false,
                                         QStringLiteral("WriteIndividualLogReport")};

QString failure(const ListingMessages& messages, const char* text, int errorNumber)
{
    // With the daily texts, the message is followed by ErrorDetailText for the error number under
    // WriteDailyLogReport; the individual text is returned as it stands and the error number is
    // not used.
    const QString message = QString::fromLatin1(text);
    return messages.withDetail ? message + ErrorDetailText(fileError(errorNumber, messages.writerName)) : message;
}

// Which log lines a listing takes.
struct LineSelection {
    QDate from;  // null: from the first
    QDate to;
    WorkGroupList groups;
    QString employee;

    // A null from sets no lower bound; to is always compared, so the daily selection, with from
    // equal to to, keeps only the report day.
    bool datesMayHold(QDate date) const { return (!from.isValid() || date >= from) && date <= to; }
};

QStringList dailyHeading(const LogListingJob& job, const LogColumnFilter& filter)
{
    QString columns = QString::fromLatin1(filter.filter(
        "LastName,  FirstName,       ID#,           Date, Time, WristStat, LeftStat, RightStat, WristMegs, "
        "LeftMegs, RightMegs"));
    // The station and GMT columns are appended after filtering, and only when a test station ID is
    // set.
    if (!job.testStationId.isEmpty())
        columns += QStringLiteral(", Station, GmtDiff");
    // Four heading lines: the title with the moment, the status key, the columns and a blank line.
    return {QStringLiteral("ISO-9000 ESD Protection Daily Log Report   ") + job.companyName + QStringLiteral(" as of ")
                + ReportMoment(job.formats, job.now, job.use12HourFormat),
            QStringLiteral("          Stat key: ok=in range, hi=resistance too high, lo=resistance too low, -=not used"),
            columns, QString()};
}

// A listed line, both ways, in the code page without line ends.
struct Listed {
    QByteArray text;
    QByteArray csv;
};

// Takes apart, selects and lays out log lines; one for each thread reading the log.
struct Examiner {
    const LogListingJob* job;
    const LogReader* reader;
    const LineSelection* selection;
    const LogColumnFilter* filter;
    // Built from the selection's from and to.
    StationsDateRange days;  // the reading passes over the lines of other days
    DailyLogLine split;
    // text and csv are reused from line to line.
    QString text;
    QString csv;
    qint64 skipped = 0;

    // The size a listed pair counts for: its two arrays plus a fixed 64.
    static qint64 bytes(const Listed& l) { return 64 + l.text.size() + l.csv.size(); }

    bool examine(QByteArrayView line, Listed& listed)
    {
        // A line with no record is dropped without counting; a malformed one counts as skipped.
        switch (split.split(reader->decode(line), job->now.date().year())) {
        case DailyLogLine::Split::NoRecord:
            return false;
        case DailyLogLine::Split::Malformed:
            ++skipped;
            return false;
        case DailyLogLine::Split::Line:
            break;
        }
        // The selection checks come before restIsComplete, so an incomplete line of another day,
        // group or employee is dropped without being counted as skipped.
        if (!selection->datesMayHold(split.date))
            return false;
        if (!selection->groups.all() && !selection->groups.contains(split.workGroup()))
            return false;
        // The name compared is "Last, First", built from the split line.
        if (!selection->employee.isEmpty()
            && selection->employee != split.lastName + QStringLiteral(", ") + split.firstName)
            return false;
        if (!split.restIsComplete()) {
            ++skipped;
            return false;
        }
        BuildDailyListingLines(split, job->formats.shortDate(split.date), text, csv);
        // The same filter as the heading's, applied to the encoded bytes.
        listed.text = filter->filter(EncodeReportText(text, job->codePage));
        listed.csv = filter->filter(EncodeReportText(csv, job->codePage));
        return true;
    }
};

ReportStatus writeListing(const LogListingJob& job, const LineSelection& selection, const ListingMessages& messages,
                          bool daily, const ReportProgress& progress)
{
    ReportStatus status;
    ReportFileWriter files(job.files, job.codePage);
    // Both parts are opened before the log is checked, so a log that cannot be opened fails after
    // the files were opened, and nothing is committed.
    if (!files.openText()) {
        status.failure = failure(messages, messages.openText, files.errorNumber());
        return status;
    }
    if (!files.openCsv()) {
        status.failure = failure(messages, messages.openCsv, files.errorNumber());
        return status;
    }
    const LogColumnFilter filter(job.disableStrapMask, job.use12HourFormat, job.formats.locale(), job.codePage);
    bool written = true;
    if (daily) {
        for (const QString& line : dailyHeading(job, filter))
            written = written && files.writeLine(ReportFileWriter::Part::Text, line);
    }
    // Checked before the reader is made, so a log that cannot be opened gives the openLog text and
    // not the generating one.
    if (const int error = LogOpenError(job.logFilePath)) {
        status.failure = failure(messages, messages.openLog, error);
        return status;
    }
    LogReader reader(job.logFilePath, job.codePage);
    bool listedAny = false;
    // The examiner points at job, reader, selection and filter, so these locals must outlive the
    // read.
    const Examiner examiner{&job, &reader, &selection, &filter, StationsDateRange(selection.from, selection.to), {}, {}, {}, 0};
    const bool read = ReadListing<Examiner, Listed>(
        reader, examiner,
        [&](const Listed& listed) {
            listedAny = true;
            // Each pair is written as already-encoded bytes with "\r\n" added; after a failed
            // write no further writes run.
            written = written && files.writeEncodedLines(ReportFileWriter::Part::Text, listed.text + "\r\n")
                && files.writeEncodedLines(ReportFileWriter::Part::Csv, listed.csv + "\r\n");
        },
        status.skippedLogLines, MaxHeldBytes, progress);
    if (!read) {
        status.failure = failure(messages, messages.generating, reader.errorNumber());
        return status;
    }
    // A daily listing that listed nothing still gets a CSV holding one blank line.
    if (written && daily && !listedAny)
        written = files.writeLine(ReportFileWriter::Part::Csv, QStringLiteral(" "));
    if (!written || !files.commit()) {
        status.failure = failure(messages, messages.generating, files.errorNumber());
        return status;
    }
    status.written = true;
    return status;
}

}  // namespace

ReportParameters DailyExitTimesParameters(const ReportParameters& parameters)
{
    ReportParameters handed = parameters;
    handed.ReportEmployeeName.clear();
    // No employee name, and start and stop both set to midnight UTC of the report day.
    handed.ReportStart = QDateTime(parameters.ReportDate, QTime(0, 0), Qt::UTC);
    handed.ReportStop = handed.ReportStart;
    return handed;
}

ReportStatus WriteDailyLogReport(const LogListingJob& job, const ReportProgress& progress)
{
    // With logExitTime set, the exit-times listing writes the report instead, over the report day
    // for every employee.
    if (job.logExitTime) {
        LogListingJob handed = job;
        handed.parameters = DailyExitTimesParameters(job.parameters);
        return WriteLogReportWithExitTimes(handed, progress);
    }
    const ReportParameters& p = job.parameters;
    const LineSelection selection{p.ReportDate, p.ReportDate, WorkGroupList(p.ReportWorkGroup), QString()};
    // No report day lists nothing, as no line has that date.
    return writeListing(job, selection, DailyMessages, true, progress);
}

ReportStatus WriteIndividualLogReport(const LogListingJob& job, const ReportProgress& progress)
{
    if (job.logExitTime)
        return WriteLogReportWithExitTimes(job, progress);
    const ReportParameters& p = job.parameters;
    // From ReportStart's date to ReportStop's, one employee by name, with no heading.
    const LineSelection selection{p.ReportStart.date(), p.ReportStop.date(), WorkGroupList(QString()),
                              p.ReportEmployeeName};
    return writeListing(job, selection, IndividualMessages, false, progress);
}

ReportToRun DailyLogReportToRun(const Program& program, const ReportParameters& parameters)
{
    // The job is prepared when this is called, and the lambda holds a copy of it.
    const LogListingJob job = PrepareLogListing(program, parameters, ReportKind::DailyLog);
    return {QStringLiteral("Daily log report"), ReportKind::DailyLog, false,
            [job](const ReportProgress& progress) { return WriteDailyLogReport(job, progress); }};
}

ReportToRun IndividualLogReportToRun(const Program& program, const ReportParameters& parameters)
{
    const LogListingJob job = PrepareLogListing(program, parameters, ReportKind::IndividualLog);
    return {QStringLiteral("Individual log report"), ReportKind::IndividualLog, false,
            [job](const ReportProgress& progress) { return WriteIndividualLogReport(job, progress); }};
}

}  // namespace korvale
