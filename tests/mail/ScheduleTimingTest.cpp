#include "mail/ScheduleTiming.h"

#include "platform/TimeZone.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

ScheduleLine entry(quint16 days, qint16 due, qint16 zone = NoZone)
{
    ScheduleLine line;
    line.DayBits = days;
    line.DueTime = due;
    line.ZoneHours = zone;
    line.ReportType = ScheduledReportType::Exception;
    line.WorkGroup = QStringLiteral("ALL ");
    line.EmailList = QStringLiteral("no ");
    return line;
}

// 16 March 2026 is a Monday.
TEST(ScheduleTiming, DueRules)
{
    using D = QDate;
    const struct {
        const char* what;
        quint16 days;
        qint16 due;
        qint16 zone;
        QDateTime now;
        double gmt;
        QDate lastRun;
        bool due_;
    } cases[] = {
        {"at the due second, not yet", ScheduleDay::Monday, 700, NoZone, at(2026, 3, 16, 7, 0, 0), 0, {}, false},
        {"a second later", ScheduleDay::Monday, 700, NoZone, at(2026, 3, 16, 7, 0, 1), 0, {}, true},
        {"later the same day", ScheduleDay::Monday, 700, NoZone, at(2026, 3, 16, 10, 0), 0, {}, true},
        {"ran today already", ScheduleDay::Monday, 700, NoZone, at(2026, 3, 16, 9, 0), 0, D(2026, 3, 16), false},
        {"ran last week", ScheduleDay::Monday, 700, NoZone, at(2026, 3, 16, 9, 0), 0, D(2026, 3, 9), true},
        {"another weekday", ScheduleDay::Monday, 700, NoZone, at(2026, 3, 17, 9, 0), 0, {}, false},
        {"first of the month", ScheduleDay::FirstOfMonth, 100, NoZone, at(2026, 4, 1, 1, 1), 0, {}, true},
        {"not the first", ScheduleDay::FirstOfMonth, 100, NoZone, at(2026, 4, 2, 1, 1), 0, {}, false},
        {"last of February", ScheduleDay::LastOfMonth, 100, NoZone, at(2026, 2, 28, 1, 1), 0, {}, true},
        {"last of a leap February", ScheduleDay::LastOfMonth, 100, NoZone, at(2028, 2, 29, 1, 1), 0, {}, true},
        {"30 April", ScheduleDay::LastOfMonth, 100, NoZone, at(2026, 4, 30, 1, 1), 0, {}, true},
        {"30 March is not the last", ScheduleDay::LastOfMonth, 100, NoZone, at(2026, 3, 30, 1, 1), 0, {}, false},
        {"midnight entry at 00:00:01", ScheduleDay::Monday, 0, NoZone, at(2026, 3, 16, 0, 0, 1), 0, {}, true},
        {"midnight entry ran at 00:00", ScheduleDay::Monday, 0, NoZone, at(2026, 3, 16, 0, 5), 0, D(2026, 3, 16), false},
        // UTC-5, an entry at 14:00 in zone +1 is due at 08:00 local.
        {"zoned, before", ScheduleDay::Monday, 1400, 1, at(2026, 3, 16, 7, 59), -5, {}, false},
        {"zoned, after", ScheduleDay::Monday, 1400, 1, at(2026, 3, 16, 8, 0, 1), -5, {}, true},
        // UTC+5.5: an unzoned entry rounds the zone to +6 and stays on the local clock.
        {"half-hour zone", ScheduleDay::Monday, 700, NoZone, at(2026, 3, 16, 7, 0, 1), 5.5, {}, true},
        // 23:30 Sunday at UTC-5 is Monday 05:30 at +1: Monday's 05:00 there is due at 23:00
        // local, and the local weekday of that moment is the day that counts.
        {"zone a day ahead", ScheduleDay::Sunday, 500, 1, at(2026, 3, 15, 23, 30), -5, {}, true},
        {"zone a day ahead, its day", ScheduleDay::Monday, 500, 1, at(2026, 3, 15, 23, 30), -5, {}, false},
    };
    for (const auto& c : cases) {
        ScheduleLine line = entry(c.days, c.due, c.zone);
        line.LastRunDate = c.lastRun;
        line.LastRunTime = c.lastRun.isValid() ? QTime(0, 0) : QTime();
        EXPECT_EQ(IsDue(line, c.now, c.gmt), c.due_) << c.what;
    }
}

TEST(ScheduleTiming, ReportPeriods)
{
    ReportParameters parameters;
    parameters.ReportEmployeeName = QStringLiteral("Kept, From Before");
    // A time-of-day window that a run of the Reports menu left.
    parameters.ExceptionFromTime = QTime(6, 0);
    parameters.ExceptionToTime = QTime(18, 30);
    ScheduleLine line = entry(ScheduleDay::Monday, 700);
    ReportParameters p = ScheduledReportParameters(line, at(2026, 3, 16, 7, 0, 1), 0, parameters);
    EXPECT_EQ(p.ExceptionFromTime, QTime(0, 0));
    EXPECT_EQ(p.ExceptionToTime, QTime(23, 59, 59));
    EXPECT_EQ(p.ReportStop, at(2026, 3, 16, 7, 0));
    EXPECT_EQ(p.ReportStart, at(2026, 3, 15, 19, 0));
    EXPECT_EQ(p.ReportDate, QDate(2026, 3, 16));
    EXPECT_EQ(p.ReportMonth, 3);
    EXPECT_EQ(p.ReportWorkGroup, QString());
    EXPECT_EQ(p.ReportEmployeeName, QString());
    EXPECT_EQ(p.ReportEmployeeIndex, ReportParameters::AllEmployees);

    line.ReportParameter = 1.5;
    line.WorkGroup = QStringLiteral("SALES");
    p = ScheduledReportParameters(line, at(2026, 3, 16, 7, 0, 1), 0, parameters);
    EXPECT_EQ(p.ReportStart, at(2026, 3, 16, 5, 30));
    EXPECT_EQ(p.ReportWorkGroup, QStringLiteral("SALES"));
    line.ReportParameter = -24;
    EXPECT_EQ(ScheduledReportParameters(line, at(2026, 3, 16, 7, 0, 1), 0, parameters).ReportStart,
              at(2026, 3, 15, 7, 0));
    // However large a parameter the table holds, the period covers at most a hundred years.
    line.ReportParameter = 1e20;
    EXPECT_EQ(ScheduledReportParameters(line, at(2026, 3, 16, 7, 0, 1), 0, parameters).ReportStart,
              at(2026, 3, 16, 7, 0).addSecs(-qint64(MaxReportHours) * 3600));

    // At 0:00 the report is of the day before: the first of the month reports the last month.
    ScheduleLine midnight = entry(ScheduleDay::FirstOfMonth, 0);
    p = ScheduledReportParameters(midnight, at(2026, 4, 1, 0, 0, 1), 0, parameters);
    EXPECT_EQ(p.ReportDate, QDate(2026, 3, 31));
    EXPECT_EQ(p.ReportMonth, 3);
    EXPECT_EQ(p.ReportStop, at(2026, 3, 31, 0, 0));
    EXPECT_EQ(p.ReportStart, at(2026, 3, 30, 12, 0));

    // A zoned entry's period ends on the zone's clock, as the zone's stations log it.
    ScheduleLine zoned = entry(ScheduleDay::Monday, 1400, 1);
    EXPECT_EQ(ScheduledReportParameters(zoned, at(2026, 3, 16, 8, 0, 1), -5, parameters).ReportStop,
              at(2026, 3, 16, 14, 0));
}

TEST(ScheduleTiming, LocalClockAcrossDaylightSaving)
{
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(newYork.isValid());
    // 8 March 2026, 03:00:01 EDT: the clocks skipped 02:00 to 03:00 an hour earlier.
    const QDateTime local(QDate(2026, 3, 8), QTime(3, 0, 1), newYork);
    EXPECT_EQ(GetGmtTimeDiff(local, newYork), -4.0f);
    ScheduleLine line = entry(ScheduleDay::Sunday, 230);
    // The skipped 02:30 is due at the first tick after the change.
    EXPECT_TRUE(IsDue(line, WallClock(local), GetGmtTimeDiff(local, newYork)));
    EXPECT_EQ(WallClock(local), at(2026, 3, 8, 3, 0, 1));
}

}  // namespace
}  // namespace korvale
