/*
 * Works out when a schedule entry falls due and what period its report covers. DueMomentsOf places
 * the entry's HHMM due time on the current date of the entry's zone, then shifts it back to the
 * local clock. IsDue checks that local moment against the entry's day bits, the current time and
 * its last-run date. ScheduledReportParameters ends the report period at the zone due moment.
 * Every moment is a wall-clock value labelled UTC, so shifting by hours is plain second
 * arithmetic.
 */
#include "mail/ScheduleTiming.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>

namespace korvale {

namespace {

qint64 wholeHours(double hours)
{
    // Shifts are whole hours: a fractional zone difference is rounded, not cut off.
    return static_cast<qint64>(RoundHalfEven(hours));
}

qint64 zoneShiftHours(const ScheduleLine& line, double gmtDiff)
{
    // An entry without its own zone uses the local difference rounded to whole hours, so its shift
    // is only the rounding remainder. With ZoneHours 1 and gmtDiff -5, the shift is 6 hours.
    const double zone = line.hasZone() ? line.ZoneHours : RoundHalfEven(gmtDiff);
    return wholeHours(zone - gmtDiff);
}

bool fallsOn(quint16 dayBits, QDate day)
{
    // Bits 0 to 6 stand for Monday to Sunday, because QDate::dayOfWeek counts 1 for Monday up to 7
    // for Sunday.
    if (dayBits & (1u << (day.dayOfWeek() - 1)))
        return true;
    if ((dayBits & ScheduleDay::FirstOfMonth) && day.day() == 1)
        return true;
    // The last day of a month is the one whose next day is the 1st, which covers short months and
    // leap years alike.
    return (dayBits & ScheduleDay::LastOfMonth) && day.addDays(1).day() == 1;
}

}  // namespace

QDateTime WallClock(const QDateTime& local)
{
    const QTime time = local.time();
    // Milliseconds are dropped and the time is relabelled UTC without converting it, so later
    // addSecs calls ignore daylight-saving jumps.
    return QDateTime(local.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
}

DueMoments DueMomentsOf(const ScheduleLine& line, const QDateTime& now, double gmtDiff)
{
    const qint64 shift = zoneShiftHours(line, gmtDiff);
    const QDate zoneDate = now.addSecs(shift * 3600).date();
    // DueTime is HHMM: 1730 gives 17*60+30 = 1050 minutes.
    const int minutes = (line.DueTime / 100) * 60 + line.DueTime % 100;
    const QDateTime zoneDue = QDateTime(zoneDate, QTime(0, 0), Qt::UTC).addSecs(qint64(minutes) * 60);
    // With shift 6 and DueTime 800, a local now of 23:00 is 05:00 of the next day in the zone. The
    // zone due is then 08:00 of that day, and the local due is 02:00 of the next local day.
    return {zoneDue, zoneDue.addSecs(-shift * 3600)};
}

bool IsDue(const ScheduleLine& line, const QDateTime& now, double gmtDiff)
{
    if (line.isComment())
        return false;
    const QDateTime due = DueMomentsOf(line, now, gmtDiff).localDue;
    // Days are checked on the local date of the due moment, not of now. Now must be strictly
    // later, so a tick at exactly the due second waits for the next one.
    if (!fallsOn(line.DayBits, due.date()) || !(now > due))
        return false;
    // An entry runs at most once per local due date: a stamp on that date or later blocks it.
    return !line.LastRunDate.isValid() || line.LastRunDate < due.date();
}

ReportParameters ScheduledReportParameters(const ScheduleLine& line, const QDateTime& now, double gmtDiff,
                                           ReportParameters parameters)
{
    parameters.ReportWorkGroup =
        line.WorkGroup.trimmed().compare(QLatin1StringView("all"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                             : line.WorkGroup;
    // With DueTime 0 the period ends at 00:00 of the previous local date rather than at the zone
    // due moment.
    const QDateTime base = line.DueTime == 0 ? QDateTime(now.date().addDays(-1), QTime(0, 0), Qt::UTC)
                                             : DueMomentsOf(line, now, gmtDiff).zoneDue;
    parameters.ReportDate = base.date();
    parameters.ReportMonth = static_cast<qint16>(base.date().month());
    parameters.ReportStop = base;
    // The table may hold any parameter; the period never reaches past what a report covers.
    const double hours = line.ReportParameter != 0 ? std::min(std::abs(line.ReportParameter), MaxReportHours) : 12.0;
    // Hours become whole minutes: 1.75 hours gives 105 minutes, so the start lies 1 h 45 min
    // before the stop. A zero parameter takes the 12-hour default, and a negative one counts as
    // its absolute value.
    parameters.ReportStart = base.addSecs(-static_cast<qint64>(RoundHalfEven(hours * 60)) * 60);
    parameters.ReportEmployeeName.clear();
    parameters.ReportEmployeeIndex = ReportParameters::AllEmployees;
    // A scheduled run selects by its period alone, which the report's title shows: no window
    // of the time of day is left over from a run of the Reports menu.
    parameters.ExceptionFromTime = QTime(0, 0, 0);
    parameters.ExceptionToTime = QTime(23, 59, 59);
    return parameters;
}

}  // namespace korvale
