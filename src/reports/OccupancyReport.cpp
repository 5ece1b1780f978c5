#include "reports/OccupancyReport.h"

#include "common/ErrorDetail.h"
#include "common/LogLine.h"
#include "common/Program.h"
#include "reports/EmployeeSelection.h"
#include "reports/ListingLines.h"
#include "reports/ListingPass.h"
#include "reports/LogReader.h"

#include <QHash>

#include <limits>
#include <vector>

namespace korvale {

namespace {

const QString WriterName = QStringLiteral("WriteOccupancyReport");
constexpr qint64 MaxHeldBytes = 192 << 20;

QString failure(const QString& message, int errorNumber)
{
    return message + fileError(errorNumber, WriterName).description;
}

// A moment of the heading: the short date, a blank, hours and minutes. No date is the zero
// date, as a period without a start shows it.
QString headingMoment(const LocaleFormats& formats, const QDateTime& moment)
{
    if (!moment.isValid())
        return formats.shortDate(QDate(1899, 12, 30)) + QStringLiteral(" 00:00");
    return formats.shortDate(moment.date()) + QLatin1Char(' ') + moment.time().toString(QStringLiteral("hh:mm"));
}

// The newest selected entry of each employee, in log order. A line of the employee takes the
// earlier one off; the list is packed now and then, so it holds about one line per employee.
class PresentList {
public:
    void remove(const QString& key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd())
            return;
        m_lines[size_t(*found)].clear();
        m_index.erase(found);
    }

    void append(const QString& key, QByteArrayView line)
    {
        if (m_lines.size() > 1024 && m_lines.size() > 2 * size_t(m_index.size()))
            pack();
        m_index.insert(key, qsizetype(m_lines.size()));
        m_lines.emplace_back(line.toByteArray());
    }

    // The lines present, in log order (taken-off ones are empty).
    const std::vector<QByteArray>& lines() const { return m_lines; }

private:
    void pack()
    {
        std::vector<QByteArray> kept;
        kept.reserve(size_t(m_index.size()) * 2);
        std::vector<qsizetype> moved(m_lines.size(), -1);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (!m_lines[i].isEmpty()) {
                moved[i] = qsizetype(kept.size());
                kept.push_back(std::move(m_lines[i]));
            }
        }
        for (qsizetype& position : m_index)
            position = moved[size_t(position)];
        m_lines = std::move(kept);
    }

    std::vector<QByteArray> m_lines;
    QHash<QString, qsizetype> m_index;
};

// A selected log line: whose it is, when, and whether it is an exit.
struct Selected {
    qint64 moment = 0;
    bool exit = false;
    QString employee;  // work group and ID
    QByteArray line;   // as logged
};

// Takes apart and selects log lines; one for each thread reading the log.
struct Examiner {
    const LogListingJob* job;
    const LogReader* reader;
    const WorkGroupList* groups;
    StationsDateRange days;  // the period's days and the day after; the reading passes over the rest
    // Worked out once rather than on every line read: the current year, for dates logged
    // without it, and the first and last moments read, in whole seconds.
    int currentYear;
    qint64 earliest;
    qint64 latest;
    LogLine record;
    qint64 skipped = 0;

    static qint64 bytes(const Selected& s) { return 96 + s.line.size() + 2 * s.employee.size(); }

    bool examine(QByteArrayView line, Selected& selected)
    {
        // Lines from the start of the period to a day after its end are read.
        const ReportParameters& p = job->parameters;
        if (!p.ReportStop.isValid())
            return false;
        if (!reader->toTimedLogLine(line, currentYear, record, skipped))
            return false;
        const qint64 moment = WholeSeconds(record.LogDate, record.LogTime);
        if (moment < earliest || moment > latest)
            return false;
        if (!groups->all() && !groups->contains(record.Workgroup))
            return false;
        if (!p.ReportEmployeeName.isEmpty() && p.ReportEmployeeName != record.LName + QStringLiteral(", ") + record.FName)
            return false;
        selected.moment = moment;
        selected.exit = record.bExit != 0;
        selected.employee = record.Workgroup + QLatin1Char('-') + record.ID;
        selected.line = line.toByteArray();
        return true;
    }
};

}  // namespace

QString ExitFeatureOffMessage()
{
    return QStringLiteral("The Exit feature is not enabled in the General Configuration Setup Window.  Please refer "
                          "to the online manual");
}

ReportStatus WriteOccupancyReport(const LogListingJob& job, const ReportProgress& progress)
{
    ReportStatus status;
    if (!job.logExitTime) {
        status.failure = ExitFeatureOffMessage();
        return status;
    }
    ReportFileWriter files(job.files, job.codePage);
    if (const int error = LogOpenError(job.logFilePath)) {
        status.failure = failure(QStringLiteral(" Error opening Log file to read for Occupancy report. "), error);
        return status;
    }
    const ReportParameters& p = job.parameters;
    const WorkGroupList groups(p.ReportWorkGroup);
    const qint64 stop = WholeSeconds(p.ReportStop.date(), p.ReportStop.time());
    const int currentYear = job.now.date().year();
    LogReader reader(job.logFilePath, job.codePage);
    PresentList present;
    const Examiner examiner{&job,
                            &reader,
                            &groups,
                            StationsDateRange(p.ReportStart.date(), p.ReportStop.date().addDays(1)),
                            currentYear,
                            p.ReportStart.isValid() ? WholeSeconds(p.ReportStart.date(), p.ReportStart.time())
                                                    : std::numeric_limits<qint64>::min(),
                            stop + 86400,
                            {},
                            0};
    const bool read = ReadListing<Examiner, Selected>(
        reader, examiner,
        [&](Selected& selected) {
            present.remove(selected.employee);
            if (!selected.exit && selected.moment <= stop)
                present.append(selected.employee, selected.line);
        },
        status.skippedLogLines, MaxHeldBytes, progress);
    if (!read) {
        status.failure = failure(QStringLiteral(" Error Generating Occupancy Log. "), reader.errorNumber());
        return status;
    }

    if (!files.openText()) {
        status.failure = failure(QStringLiteral(" Error opening occupancy log file to write. "), files.errorNumber());
        return status;
    }
    const QString csvFailure = QStringLiteral(" Error opening occupancy log .CSV file to write. ");
    if (!files.openCsv()) {
        status.failure = failure(csvFailure, files.errorNumber());
        return status;
    }
    using Part = ReportFileWriter::Part;
    bool written = files.writeLine(Part::Text, job.companyName + QStringLiteral(" Occupancy report - (lists who is still in the area) from ")
                                   + headingMoment(job.formats, p.ReportStart) + QStringLiteral(" to ")
                                   + headingMoment(job.formats, p.ReportStop) + QStringLiteral("   as of ")
                                   + headingMoment(job.formats, job.now))
                   && files.writeLine(Part::Text, QStringLiteral(
                       "       USER                    ID#                 DATE       TIME  STATION  Gmtdiff"));
    bool listed = false;
    LogLine record;
    for (const QByteArray& line : present.lines()) {
        if (line.isEmpty() || !written)
            continue;
        reader.toLogLine(line, currentYear, record);
        const QString text = record.FillOccupancyLine(job.formats);
        listed = true;
        written = files.writeLine(Part::Text, text) && files.writeLine(Part::Csv, SqueezeListingBlanks(text));
    }
    if (written && !listed)
        written = files.writeLine(Part::Text, QStringLiteral(" ")) && files.writeLine(Part::Csv, QStringLiteral(" "));
    if (!written || !files.commit()) {
        status.failure = failure(csvFailure, files.errorNumber());
        return status;
    }
    status.written = true;
    return status;
}

ReportToRun OccupancyReportToRun(const Program& program, const ReportParameters& parameters)
{
    const LogListingJob job = PrepareLogListing(program, parameters, ReportKind::Occupancy);
    return {QStringLiteral("Occupancy report"), ReportKind::Occupancy, false,
            [job](const ReportProgress& progress) { return WriteOccupancyReport(job, progress); }};
}

}  // namespace korvale
