#include "reports/EntireLog.h"

#include "common/LogLine.h"
#include "common/Program.h"
#include "reports/LogReader.h"
#include "reports/ReportFiles.h"

#include <QSaveFile>

namespace korvale {

namespace {

// Positions of the fields in a log line that each strap bit removes: its status and reading.
constexpr int TimeField = 4;

bool removedBy(int mask, int position)
{
    switch (position) {
    case 5:
    case 8:
        return mask & 4;
    case 6:
    case 9:
        return mask & 2;
    case 7:
    case 10:
        return mask & 1;
    default:
        return false;
    }
}

void appendTwoDigits(QByteArray& out, int number)
{
    out += char('0' + number / 10);
    out += char('0' + number % 10);
}

constexpr qsizetype FlushBytes = 1 << 20;

}  // namespace

LogColumnFilter::LogColumnFilter(qint16 disableStrapMask, bool twelveHour, const QLocale& locale, CodePage codePage)
    : m_mask(disableStrapMask & 7)
    , m_twelveHour(twelveHour)
    , m_am(EncodeReportText(locale.amText(), codePage))
    , m_pm(EncodeReportText(locale.pmText(), codePage))
{
}

QByteArray LogColumnFilter::filter(QByteArrayView line, bool* timeUnread) const
{
    if (m_mask == 0)
        return line.toByteArray();
    QByteArray out;
    out.reserve(line.size() + 4);
    qsizetype start = 0;
    for (int position = 0; start <= line.size(); ++position) {
        qsizetype end = line.indexOf(',', start);
        if (end < 0)
            end = line.size();
        const QByteArrayView field = line.sliced(start, end - start);
        start = end + 1;
        if (position == TimeField && m_twelveHour && field.contains(':')) {
            const QTime time = ParseTimeOfDay(QString::fromLatin1(field));
            if (time.isValid()) {
                const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
                out += ", ";
                appendTwoDigits(out, hour);
                out += ':';
                appendTwoDigits(out, time.minute());
                out += ':';
                appendTwoDigits(out, time.second());
                out += ' ';
                out += time.hour() < 12 ? m_am : m_pm;
                continue;
            }
            if (timeUnread)
                *timeUnread = true;
        }
        if (removedBy(m_mask, position))
            continue;
        if (position > 0)
            out += ',';
        out += field;
    }
    return out;
}

QString EntireLogHeading(const LogColumnFilter& filter)
{
    const QByteArray columns = filter.filter("LastName, FirstName,  ID#,                 Date, Time, WristStat, LeftStat, "
                                             "RightStat, WristMegs, LeftMegs, RightMegs, Station, GMTdif");
    return QString::fromLatin1(columns)
           + QStringLiteral("\r\n          Stat key: ok=in range, hi=resistance too high, lo=resistance too low, "
                            "-=not used\r\n                    Date is in mm-dd-yyyy format\r\n\r\n");
}

FormattedLogJob PrepareFormattedLog(const Program& program)
{
    FormattedLogJob job;
    job.logFilePath = program.files.LogFilePath;
    job.formattedLogPath = program.files.FormattedLogPath;
    job.disableStrapMask = program.settings.DisableStrapMask;
    job.use12HourFormat = program.settings.Use12HourFormat != 0;
    job.codePage = program.codePage();
    job.formats = program.formats;
    return job;
}

QString EntireLogShownFile(const FormattedLogJob& job)
{
    return (job.disableStrapMask & 7) == 0 ? job.logFilePath : job.formattedLogPath;
}

ReportStatus WriteFormattedLog(const FormattedLogJob& job, const ReportProgress& progress)
{
    ReportStatus status;
    const LogColumnFilter filter(job.disableStrapMask, job.use12HourFormat, job.formats.locale(), job.codePage);
    if (!filter.changesLines()) {
        status.written = true;
        return status;
    }
    status.failure = QStringLiteral(" Error opening ") + job.formattedLogPath;
    QSaveFile copy(job.formattedLogPath);
    if (!copy.open(QIODevice::WriteOnly))
        return status;
    LogReader reader(job.logFilePath, job.codePage);
    QByteArray buffer;
    bool written = true;
    const bool read = reader.read(
        [&](QByteArrayView line) {
            bool timeUnread = false;
            // A log in UTF-16 is handed out in UTF-8; its copy is in the code page like the reports.
            buffer += reader.linesInUtf8() ? filter.filter(EncodeReportText(reader.decode(line), job.codePage), &timeUnread)
                                           : filter.filter(line, &timeUnread);
            buffer += "\r\n";
            if (timeUnread)
                ++status.skippedLogLines;
            if (buffer.size() >= FlushBytes) {
                written = written && copy.write(buffer) == buffer.size();
                buffer.clear();
            }
        },
        progress);
    written = written && copy.write(buffer) == buffer.size();
    if (!read || !written || !copy.commit())
        return status;
    status.written = true;
    status.failure.clear();
    return status;
}

}  // namespace korvale
