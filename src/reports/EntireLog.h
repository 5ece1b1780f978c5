#pragma once

#include "platform/CodePage.h"
#include "platform/LocaleFormats.h"
#include "reports/ReportProgress.h"
#include "reports/ReportStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>

namespace korvale {

class Program;

// Leaves the columns of disabled straps out of test-log lines, as the log view shows them:
// the status and reading of each strap whose bit is set in the strap mask (4 wrist, 2 left
// foot, 1 right foot), and, on a 12-hour clock, writes the time field as "hh:mm:ss AM". With no
// strap disabled a line stays as it is, its time too.
//
// A line is split at every comma; the fields kept are joined again with their own leading
// blanks, so a kept field reads as it did in the log.
class LogColumnFilter {
public:
    LogColumnFilter(qint16 disableStrapMask, bool twelveHour, const QLocale& locale, CodePage codePage);

    bool changesLines() const { return m_mask != 0; }

    // The filtered line, in the code page as the line is. `timeUnread`, when given, is set when
    // the time field holds a ":" but is no time of day: it is then kept as written.
    QByteArray filter(QByteArrayView line, bool* timeUnread = nullptr) const;
    // The same, written at `to`, which has room for the line and mostAdded() bytes more; returns
    // the end of what it wrote.
    char* writeFiltered(QByteArrayView line, char* to, bool* timeUnread = nullptr) const;
    // The most bytes that filtering adds to a line: a time on a 12-hour clock can be longer.
    qsizetype mostAdded() const { return 8 + std::max(m_am.size(), m_pm.size()); }

private:
    int m_mask;
    bool m_twelveHour;
    QByteArray m_am;
    QByteArray m_pm;
    // The fields that filtering drops or rewrites, in line order: a line is looked at there only.
    std::array<int, 7> m_changed{};
    int m_changedCount = 0;
};

// The heading of the log view: the column line (filtered like the lines under it), the status
// key and the date form, each line ended with CR LF, then an empty line.
QString EntireLogHeading(const LogColumnFilter& filter);

// What the log view shows from a run: the file shown under the heading (the log itself, or its
// filtered copy) and the outcome.
struct FormattedLogJob {
    QString logFilePath;
    QString formattedLogPath;
    qint16 disableStrapMask = 0;
    bool use12HourFormat = false;
    CodePage codePage = CodePage::Windows1252;
    LocaleFormats formats;
};

FormattedLogJob PrepareFormattedLog(const Program& program);

// Writes the filtered copy of the log line by line (one line in memory at a time) to
// FormattedLog.TXT, which takes the place of the previous copy only when complete; the lines
// whose time could not be read are counted in skippedLogLines and kept as written. Nothing to
// do when no strap is disabled: the log is shown as it is. Runs on any thread.
ReportStatus WriteFormattedLog(const FormattedLogJob& job, const ReportProgress& progress = {});

// The file that the log view shows for this job.
QString EntireLogShownFile(const FormattedLogJob& job);

}  // namespace korvale
