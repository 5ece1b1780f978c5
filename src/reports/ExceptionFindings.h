#pragma once

#include "common/EmployeeTable.h"
#include "platform/CodePage.h"
#include "reports/ReportProgress.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <limits>
#include <span>
#include <vector>

namespace korvale {

// The two reports that list who has not shown good strap results in a period. They read the
// log alike; the not-tested-twice report also asks for two passing tests more than three hours
// apart and counts a line strictly inside the period only. Both read a line's time to the
// minute.
enum class ExceptionReportKind { Exceptions, NotTestedTwice };

// A moment as whole seconds of the wall clock, so that moments compare exactly.
using WallSeconds = qint64;

// The day a date or date-time that was never set stands for: 30 December 1899, the zero of
// the dates the prompts and files hold.
inline QDate OrZeroDate(QDate date)
{
    return date.isValid() ? date : QDate(1899, 12, 30);
}

WallSeconds ToWallSeconds(QDate date, int secondsOfDay);
// A null date-time is midnight of the zero date, as a cancelled prompt leaves it.
WallSeconds ToWallSeconds(const QDateTime& moment);
// The time of day of a moment, as "hh:mm" with `separator`.
QString HoursMinutes(WallSeconds moment, const QString& separator);
// The same added to the end of `text`, for a report that lays out many rows.
void AppendHoursMinutes(QString& text, WallSeconds moment, QStringView separator);

// Two passing tests must lie more than this apart.
inline constexpr WallSeconds TwiceTestedInterval = 3 * 60 * 60;

// What the log says of one employee: a mark per strap (wrist, left foot, right foot) and the
// first and last passing tests.
//
// Marks: "-" not assigned, "x" required and not measured, "g" good, "L" low, "H" high, "*" the
// last test line was a communication failure.
struct ExceptionFindings {
    static constexpr WallSeconds NoPass = std::numeric_limits<WallSeconds>::min();

    std::array<char, 3> marks{'-', '-', '-'};
    WallSeconds firstPass = NoPass;
    WallSeconds lastPass = NoPass;

    bool testedTwice() const { return firstPass != NoPass && lastPass - firstPass > TwiceTestedInterval; }
};

struct ExceptionLogRequest {
    ExceptionReportKind kind = ExceptionReportKind::Exceptions;
    WallSeconds start = 0;
    WallSeconds stop = 0;
    int currentYear = 0;  // for dates written with a two-digit year
    qint64 minimumPartBytes = 0;  // the least a part of the log read side by side holds; 0: the reader's own
};

struct ExceptionLogResult {
    std::vector<ExceptionFindings> employees;  // in table order
    qint64 skippedLines = 0;                   // lines cut short or damaged, passed over
};

// Reads the test log once (in parts side by side on worker threads) and returns each
// employee's findings: the marks start as the employee's required straps say, the log lines of
// the period lay their results over them (the last line in the file decides), and a high
// reading of a strap the employee need not test, while the other must be, is not assigned.
// A line's employee is the first in table order whose full name is the line's "last, first"
// in any letter case. False when the log cannot be read, with the system's error number.
bool ReadExceptionFindings(const QString& logPath, CodePage codePage, std::span<const EmployeeRecord> employees,
                           const ExceptionLogRequest& request, ExceptionLogResult& result,
                           const ReportProgress& progress, int& errorNumber);

}  // namespace korvale
