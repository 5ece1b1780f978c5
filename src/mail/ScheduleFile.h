#pragma once

#include "platform/CodePage.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace korvale {

// What a schedule entry runs.
enum class ScheduledReportType {
    None,
    Exception,
    Certificate,
    DailyLog,
    Monthly,
    Vacation,
    LogSort,
    GetNames,
    SendNames,
    M1Task,
    M2Task,
    M3Task,
    M4Task,
    M5Task,
    TwoException,
    Training,
    Update,
    BackupNames,
    DownloadLog,
    NDownloadNam,
    Occupancy,
    OperationMsg,
};

// The name the schedule writes for a type ("Exception", "2Exception"); "" for None.
QString ScheduledReportName(ScheduledReportType type);

// Days of an entry.
namespace ScheduleDay {
inline constexpr quint16 Monday = 1;
inline constexpr quint16 Tuesday = 2;
inline constexpr quint16 Wednesday = 4;
inline constexpr quint16 Thursday = 8;
inline constexpr quint16 Friday = 0x10;
inline constexpr quint16 Saturday = 0x20;
inline constexpr quint16 Sunday = 0x40;
inline constexpr quint16 FirstOfMonth = 0x80;
inline constexpr quint16 LastOfMonth = 0x100;
}  // namespace ScheduleDay

inline constexpr qint16 NoZone = -9999;

// The most hours a report's period may cover, a hundred years: a larger parameter cannot be a
// report period, and the schedule refuses it as it refuses a wrong time.
inline constexpr double MaxReportHours = 876600;

// One line of GENREPORTS.TXT: a comment (CommentText set) or an entry.
struct ScheduleLine {
    QString CommentText;
    quint16 DayBits = 0;
    qint16 DueTime = 0;        // hours * 100 + minutes
    qint16 ZoneHours = NoZone;  // hours to add to UTC; outside -9990..9990: none
    ScheduledReportType ReportType = ScheduledReportType::None;
    double ReportParameter = 0;
    // "ALL " and "no " when an entry gives none; empty on a line that was passed over.
    QString WorkGroup;
    QString EmailList;
    // The last run; a null date: never ran. Stored to the minute.
    QDate LastRunDate;
    QTime LastRunTime;

    bool isComment() const { return !CommentText.isEmpty(); }
    bool hasZone() const { return ZoneHours >= -9990 && ZoneHours <= 9990; }
};

using ScheduleTable = std::vector<ScheduleLine>;

// A line the schedule could not read: the message, which names the line.
struct ScheduleReadError {
    QString text;        // the message, ending with the line number
    int lineNumber = 0;  // 1-based
};

struct ScheduleRead {
    // The lines read; after an error, those up to and including the failing one.
    ScheduleTable table;
    std::optional<ScheduleReadError> error;
};

// Reads the file's bytes (text in the code page, lines ended by CR LF or LF alone) into a
// table, as ScheduleFileBytes writes them: a tab, other white space and the field separators
// are read as blanks, and any other control character (a bell, an escape) is dropped, so a
// token or a last-run stamp with one inside is read whole. Every line is read, however many
// there are. A last-run stamp that cannot be read stops the reading like any other error, so
// a table that lost lines is never taken for the file. Saved from its display, the table reads
// back as it was read.
ScheduleRead ReadScheduleText(const QByteArray& bytes, CodePage codePage);

// The schedule in fixed columns, each line ended by CR LF, the blanks at its very start
// removed. The stamp is written as month/day/year and 24-hour hours:minutes, which the reader
// reads back whatever the locale.
QString ScheduleDisplayText(const ScheduleTable& table);

// Where the fields of a displayed entry begin, in characters: the days at the start, then the
// time, the report, the work group (followed by the mail addresses) and, on a line short
// enough, the last run.
namespace ScheduleColumn {
constexpr int Time = 15;
constexpr int Report = 25;
constexpr int WorkGroup = 42;
constexpr int LastRun = 56;
}  // namespace ScheduleColumn

// The bytes of the file for the edited text, in the code page: its trailing blanks removed,
// then CR LF (nothing for a text that is then empty). Control characters other than the line
// breaks are dropped or become blanks as the reader reads them, and `cleaned` is then set.
QByteArray ScheduleFileBytes(const QString& text, CodePage codePage, bool* cleaned = nullptr);

}  // namespace korvale
