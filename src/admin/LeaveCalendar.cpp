/*
 * Edits and shows the one-letter-per-day leave calendar kept in an employee record.
 * LeaveCalendarCopy turns a stored calendar into a working text of fixed length.
 * UpdateLeaveCalendar checks the two date boxes and the status letter, then has WriteLeaveRange
 * write that letter over the range. YearlyLeaveSummary lays the calendar out month by month for
 * the viewer, and StoreLeaveStatus writes the result back into the record and flags the record as
 * changed.
 */
#include "admin/LeaveCalendar.h"

#include "common/EmployeeTable.h"
#include "platform/CodePage.h"
#include "platform/LocaleDateReading.h"
#include "platform/LocaleFormats.h"

#include <algorithm>

namespace korvale {

namespace {

// Caps how many days one range writes, so a stop date years away still ends the loop after a
// year's worth of days.
constexpr int DaysOfLongestYear = 366;

// The refusal message shows today's date in the locale's short form as a sample of the format
// expected.
QString illegalDate(const QString& which, const LocaleFormats& formats, QDate today)
{
    return QStringLiteral("The ") + which + QStringLiteral(" date is illegal.  Use ") + formats.shortDate(today)
           + QStringLiteral("  format.");
}

// Zero-pads to two digits, so 7 gives "07" and the ruler and month columns line up.
QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool IsLeaveLetter(QChar letter)
{
    return LeaveLetters.contains(letter);
}

QString LeaveCalendarCopy(const QByteArray& attendance)
{
    // At most AttendanceLength bytes are kept, read as Latin-1; a calendar of 300 stored letters
    // is padded with AttendanceLength - 300 letters "A".
    QString calendar = QString::fromLatin1(attendance.left(AttendanceLength));
    if (calendar.size() < AttendanceLength)
        calendar.append(QString(AttendanceLength - calendar.size(), QLatin1Char('A')));
    return calendar;
}

void WriteLeaveRange(QString& calendar, QChar letter, QDate start, QDate stop)
{
    // An invalid date writes nothing.
    if (!start.isValid() || !stop.isValid())
        return;
    // Days are counted inclusively: Dec 30 through Jan 2 gives 4, and a stop before the start
    // clamps to 1, the start day only.
    const qint64 days = std::clamp<qint64>(start.daysTo(stop) + 1, 1, DaysOfLongestYear);
    for (qint64 i = 0; i < days; ++i) {
        // Dec 31 and the following Jan 1 land at the calendar's end and start; a day of the year
        // beyond the calendar's length is skipped.
        const int position = start.addDays(i).dayOfYear();
        if (position <= calendar.size())
            calendar[position - 1] = letter;
    }
}

QString UpdateLeaveCalendar(QString& calendar, const QString& status, const QString& startText,
                            const QString& stopText, const LocaleFormats& formats, QDate today)
{
    // Both dates are checked before the status, so an illegal date is refused even when the status
    // box is empty.
    const QDate start = readLocaleDate(formats, startText, today.year());
    if (!start.isValid())
        return illegalDate(QStringLiteral("Start"), formats, today);
    const QDate stop = readLocaleDate(formats, stopText, today.year());
    if (!stop.isValid())
        return illegalDate(QStringLiteral("Stop"), formats, today);
    if (status.isEmpty())
        return {};
    // Any other character would stand for no leave at all, and a comma would split the
    // employee's line in the names file.
    const QChar letter = status.front();
    if (!IsLeaveLetter(letter)) {
        return QStringLiteral("The status must begin with one of the leave letters A, h, P, V, 4, D, M, T, S, N, U, "
                              "n or X.");
    }
    WriteLeaveRange(calendar, letter, start, stop);
    return {};
}

QString YearlyLeaveSummary(const QString& calendar, int year, const EmployeeRecord& employee)
{
    QString text = QString(28, QLatin1Char(' ')) + QStringLiteral("Leave Status in ") + QString::number(year)
                   + QStringLiteral(" for ") + employee.EmpFirstName + QLatin1Char(' ') + employee.EmpLastName
                   + QStringLiteral(" ID# ") + employee.EmpId + LineEnd;
    text += LineEnd;
    text += QString(42, QLatin1Char(' ')) + QStringLiteral("Day of Month") + LineEnd;
    text += QStringLiteral("Mo");
    for (int day = 1; day <= 31; ++day)
        text += QLatin1Char(' ') + twoDigits(day);
    text += LineEnd;
    text += QString(96, QLatin1Char('-')) + LineEnd;

    // Position runs on across months by this year's month lengths, so in a non-leap year March 1
    // reads position 60, matching dayOfYear.
    qsizetype position = 0;
    for (int month = 1; month <= 12; ++month) {
        text += twoDigits(month) + QStringLiteral("  ");
        const int days = QDate(year, month, 1).daysInMonth();
        // Each letter is followed by two blanks; with "mm" and two blanks in front, day 1's letter
        // sits in column 4, under the "1" of the ruler's "01".
        for (int day = 1; day <= days; ++day, ++position)
            text += calendar.mid(position, 1) + QStringLiteral("  ");
        text += LineEnd;
    }
    return text;
}

void StoreLeaveStatus(EmployeeRecord& record, const LeaveStatus& leave)
{
    record.EmpStatus = leave.status;
    record.EmpStatusStart = leave.start;
    record.EmpStatusStop = leave.stop;
    record.EmpAttendance = leave.calendar.toLatin1();  // leave letters are all Latin-1
    record.EmpUpdateFlag = FlagTrue;
}

}  // namespace korvale
