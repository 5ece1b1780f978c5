#pragma once

#include <QDate>
#include <QLatin1StringView>
#include <QString>

namespace korvale {

class LocaleFormats;
struct EmployeeRecord;

// An employee's leave calendar holds one letter per day of the year: position p (counted
// from 1) is the p-th day of the year, whatever the year. The calendar rolls on from year to
// year, so January's letters written in December stand for the coming January.

// The leave letters: available, holiday, personal, vacation, four hours, disabled,
// miscellaneous absence, training, sick, no report, unplanned, not tested, ID expired (the
// stations refuse the employee on such a day). Compared exactly: "n" and "N" differ.
inline constexpr QLatin1StringView LeaveLetters{"AhPV4DMTSNUnX"};

// The leave editors' two date boxes, by their captions.
inline const QString LeaveStartBox = QStringLiteral("Leave date from");
inline const QString LeaveStopBox = QStringLiteral("through date");

bool IsLeaveLetter(QChar letter);

// A working copy of a stored calendar with exactly as many letters as the names file keeps;
// missing letters are "A".
QString LeaveCalendarCopy(const QByteArray& attendance);

// Puts `letter` at the day of the year of every day from `start` through `stop` (only
// `start` when `stop` is earlier). A range across New Year writes the end of the one year and
// the start of the next; a range of a year or more writes every day once.
void WriteLeaveRange(QString& calendar, QChar letter, QDate start, QDate stop);

// The "Update" of the leave editors: the first letter of the status box over the range of
// the two date boxes (read by the locale's rules, see readLocaleDate). Returns the message to
// show when the dates or the letter are refused, else the empty text; an empty status box
// changes nothing.
QString UpdateLeaveCalendar(QString& calendar, const QString& status, const QString& startText,
                            const QString& stopText, const LocaleFormats& formats, QDate today);

// The yearly summary of a calendar for the viewer: a heading with the employee's stored names
// and ID, a day-of-month ruler and one line per month of `year` with the letter of each day
// under the second digit of its day.
QString YearlyLeaveSummary(const QString& calendar, int year, const EmployeeRecord& employee);

// What the leave editor stores into an employee's record.
struct LeaveStatus {
    QString status;
    QDate start;
    QDate stop;
    QString calendar;
};

// Stores the leave into the record and marks the record as changed at this station.
void StoreLeaveStatus(EmployeeRecord& record, const LeaveStatus& leave);

}  // namespace korvale
