#include "reports/ExitTimesReport.h"

#include "common/ErrorDetail.h"
#include "common/LogLine.h"
#include "reports/EmployeeSelection.h"
#include "reports/ExitPairing.h"
#include "reports/LineSpool.h"
#include "reports/ListingLines.h"
#include "reports/LogReader.h"

#include <QHash>

#include <deque>

namespace korvale {

namespace {

const QString WriterName = QStringLiteral("WriteLogReportWithExitTimes");

// The messages name the daily report for both listings, as operators know them.
QString failure(const LogListingJob& job, const QString& message, int errorNumber)
{
    const QString detail = ErrorDetailText(fileError(errorNumber, WriterName));
    return job.adminUnlocked && detail.size() > 3 ? message + QStringLiteral("\r\n") + detail : message;
}

// A line the reader could not take as a record but that is no empty line or "*" line.
bool holdsSomething(QByteArrayView line)
{
    const QByteArrayView first = LogFields(line, 2)[0];
    return !first.isEmpty() && first != "*";
}

}  // namespace

ReportStatus WriteLogReportWithExitTimes(const LogListingJob& job, const ReportProgress& progress)
{
    ReportStatus status;
    ReportFileWriter files(job.files, job.codePage);
    if (!files.openText()) {
        status.failure = failure(job, QStringLiteral(" Error opening daily log file to write"), files.errorNumber());
        return status;
    }
    const ReportParameters& p = job.parameters;
    const QDate from = p.ReportStart.date();
    const QDate to = p.ReportStop.date();
    const WorkGroupList groups(p.ReportWorkGroup);
    const int currentYear = job.now.date().year();

    LogReader reader(job.logFilePath, job.codePage);
    LineSpool csv(job.codePage);
    QHash<QString, qint32> keys;
    std::deque<QByteArray> heldLines;
    LogLine record;
    bool listed = false;
    bool written = true;
    bool anyLine = false;
    ExitPairing pairing([&](const ExitPairing::Released& released) {
        const QByteArray line = std::move(heldLines.front());
        heldLines.pop_front();
        if (!released.listed || !written)
            return;
        reader.toLogLine(line, currentYear, record);
        if (released.hasExit) {
            const qint64 days = released.exitMoment / ExitPairing::DaySeconds;
            record.ExitDate = QDate::fromJulianDay(days);
            record.ExitTime = QTime(0, 0).addSecs(int(released.exitMoment - days * ExitPairing::DaySeconds));
        }
        const QString text = record.FillLine(job.formats);
        written = files.writeLine(text) && csv.add(SqueezeListingBlanks(text));
        listed = true;
    });

    const bool read = reader.read(
        [&](QByteArrayView line) {
            anyLine = true;
            if (!written)
                return;
            const QDate quick = StationsFormDate(line);
            if (quick.isValid() && ((from.isValid() && quick < from) || !(quick <= to)))
                return;
            if (!reader.toLogLine(line, currentYear, record) || !record.LogDate.isValid()
                || !record.LogTime.isValid()) {
                if (holdsSomething(line))
                    ++status.skippedLogLines;
                return;
            }
            if ((from.isValid() && record.LogDate < from) || !(record.LogDate <= to))
                return;
            if (!groups.all() && !groups.contains(record.Workgroup))
                return;
            if (!p.ReportEmployeeName.isEmpty()
                && p.ReportEmployeeName != record.LName + QStringLiteral(", ") + record.FName)
                return;
            const QString key = record.Workgroup + QLatin1Char('-') + record.ID;
            auto known = keys.constFind(key);
            if (known == keys.constEnd())
                known = keys.insert(key, qint32(keys.size()));
            if (pairing.add(*known, WholeSeconds(record.LogDate, record.LogTime), record.bExit != 0))
                heldLines.emplace_back(line.toByteArray());
        },
        progress);
    if (!read) {
        status.failure = anyLine ? failure(job, QStringLiteral(" Error Generating Daily Log"), reader.errorNumber())
                                 : failure(job, QStringLiteral(" Error opening Log file to read for daily report"),
                                           reader.errorNumber());
        return status;
    }
    pairing.finish();
    if (written && !listed)
        written = files.writeLine(QStringLiteral(" ")) && csv.add(QStringLiteral(" "));
    if (!written) {
        status.failure = failure(job, QStringLiteral(" Error Generating Daily Log"),
                                 files.errorNumber() != 0 ? files.errorNumber() : csv.errorNumber());
        return status;
    }
    if (!files.openCsv()) {
        status.failure = failure(job, QStringLiteral(" Error opening daily log .CSV file to write"),
                                 files.errorNumber());
        return status;
    }
    if (!csv.copyTo(files) || !files.commit()) {
        status.failure = failure(job, QStringLiteral(" Error Generating Daily Log"),
                                 files.errorNumber() != 0 ? files.errorNumber() : csv.errorNumber());
        return status;
    }
    status.written = true;
    return status;
}

}  // namespace korvale
