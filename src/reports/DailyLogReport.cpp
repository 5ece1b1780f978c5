#include "reports/DailyLogReport.h"

#include "common/ErrorDetail.h"
#include "common/Program.h"
#include "platform/UserInteraction.h"
#include "reports/EmployeeSelection.h"
#include "reports/EntireLog.h"
#include "reports/ExitTimesReport.h"
#include "reports/LineSpool.h"
#include "reports/ListingLines.h"
#include "reports/LogReader.h"
#include "reports/ReportText.h"

namespace korvale {

namespace {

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
    const QString message = QString::fromLatin1(text);
    return messages.withDetail ? message + ErrorDetailText(fileError(errorNumber, messages.writerName)) : message;
}

// Which log lines a listing takes.
struct LineSelection {
    QDate from;  // null: from the first
    QDate to;
    WorkGroupList groups;
    QString employee;

    bool datesMayHold(QDate date) const { return (!from.isValid() || date >= from) && date <= to; }
};

QStringList dailyHeading(const LogListingJob& job, const LogColumnFilter& filter)
{
    QString columns = QString::fromLatin1(filter.filter(
        "LastName,  FirstName,       ID#,           Date, Time, WristStat, LeftStat, RightStat, WristMegs, "
        "LeftMegs, RightMegs"));
    if (!job.testStationId.isEmpty())
        columns += QStringLiteral(", Station, GmtDiff");
    return {QStringLiteral("ISO-9000 ESD Protection Daily Log Report   ") + job.companyName + QStringLiteral(" as of ")
                + ReportMoment(job.formats, job.now, job.use12HourFormat),
            QStringLiteral("          Stat key: ok=in range, hi=resistance too high, lo=resistance too low, -=not used"),
            columns, QString()};
}

ReportStatus writeListing(const LogListingJob& job, const LineSelection& selection, const ListingMessages& messages,
                          bool daily, const ReportProgress& progress)
{
    ReportStatus status;
    ReportFileWriter files(job.files, job.codePage);
    if (!files.openText()) {
        status.failure = failure(messages, messages.openText, files.errorNumber());
        return status;
    }
    const LogColumnFilter filter(job.disableStrapMask, job.use12HourFormat, job.formats.locale(), job.codePage);
    bool written = true;
    if (daily) {
        for (const QString& line : dailyHeading(job, filter))
            written = written && files.writeLine(line);
    }
    const int currentYear = job.now.date().year();
    LogReader reader(job.logFilePath, job.codePage);
    LineSpool csv(job.codePage);
    DailyLogLine split;
    QString textLine;
    QString csvLine;
    bool anyLine = false;
    const bool read = reader.read(
        [&](QByteArrayView line) {
            anyLine = true;
            if (!written)
                return;
            const QDate quick = StationsFormDate(line);
            if (quick.isValid() && !selection.datesMayHold(quick))
                return;
            switch (split.split(reader.decode(line), currentYear)) {
            case DailyLogLine::Split::NoRecord:
                return;
            case DailyLogLine::Split::Malformed:
                ++status.skippedLogLines;
                return;
            case DailyLogLine::Split::Line:
                break;
            }
            if (!selection.datesMayHold(split.date))
                return;
            if (!selection.groups.all() && !selection.groups.contains(split.workGroup()))
                return;
            if (!selection.employee.isEmpty()
                && selection.employee != split.lastName + QStringLiteral(", ") + split.firstName)
                return;
            if (!split.restIsComplete()) {
                ++status.skippedLogLines;
                return;
            }
            BuildDailyListingLines(split, job.formats.shortDate(split.date), textLine, csvLine);
            written = files.writeEncodedLines(filter.filter(EncodeReportText(textLine, job.codePage)) + "\r\n")
                      && csv.addEncoded(filter.filter(EncodeReportText(csvLine, job.codePage)));
        },
        progress);
    if (!read) {
        status.failure = failure(messages, anyLine ? messages.generating : messages.openLog, reader.errorNumber());
        return status;
    }
    if (written && daily && csv.isEmpty())
        written = csv.add(QStringLiteral(" "));
    if (!written) {
        status.failure = failure(messages, messages.generating,
                                 files.errorNumber() != 0 ? files.errorNumber() : csv.errorNumber());
        return status;
    }
    if (!files.openCsv()) {
        status.failure = failure(messages, messages.openCsv, files.errorNumber());
        return status;
    }
    if (!csv.copyTo(files) || !files.commit()) {
        status.failure = failure(messages, messages.generating,
                                 files.errorNumber() != 0 ? files.errorNumber() : csv.errorNumber());
        return status;
    }
    status.written = true;
    return status;
}

ReportStatus runListing(Program& program, const ReportParameters& parameters, ReportKind kind,
                        ReportAudience audience)
{
    const LogListingJob job = PrepareLogListing(program, parameters, kind);
    ReportStatus status;
    {
        BusyCursor busy(program.ui);
        status = kind == ReportKind::DailyLog ? WriteDailyLogReport(job) : WriteIndividualLogReport(job);
    }
    TellReportStatus(status, kind == ReportKind::DailyLog ? QStringLiteral("Daily log report")
                                                          : QStringLiteral("Individual log report"),
                     audience, program.ui, program.operationsLog());
    return status;
}

}  // namespace

ReportParameters DailyExitTimesParameters(const ReportParameters& parameters)
{
    ReportParameters handed = parameters;
    handed.ReportEmployeeName.clear();
    handed.ReportStart = QDateTime(parameters.ReportDate, QTime(0, 0), Qt::UTC);
    handed.ReportStop = handed.ReportStart;
    return handed;
}

ReportStatus WriteDailyLogReport(const LogListingJob& job, const ReportProgress& progress)
{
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
    const LineSelection selection{p.ReportStart.date(), p.ReportStop.date(), WorkGroupList(QString()),
                              p.ReportEmployeeName};
    return writeListing(job, selection, IndividualMessages, false, progress);
}

ReportStatus RunDailyLogReport(Program& program, const ReportParameters& parameters, ReportAudience audience)
{
    return runListing(program, parameters, ReportKind::DailyLog, audience);
}

ReportStatus RunIndividualLogReport(Program& program, const ReportParameters& parameters, ReportAudience audience)
{
    return runListing(program, parameters, ReportKind::IndividualLog, audience);
}

}  // namespace korvale
