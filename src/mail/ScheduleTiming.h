#pragma once

#include "common/ReportParameters.h"
#include "mail/ScheduleFile.h"

#include <QDateTime>

namespace korvale {

// The due-time rules of the schedule. All moments are wall-clock values held in UTC, so that
// hours are added without the daylight-saving rules of the local zone getting in the way;
// `now` is the local time to the second and `gmtDiff` the hours to add to UTC for it.

// The wall clock of a local date-time, to the second.
QDateTime WallClock(const QDateTime& local);

struct DueMoments {
    QDateTime zoneDue;   // on the clock of the entry's zone, on that zone's current date
    QDateTime localDue;  // the same moment on the local clock
};

DueMoments DueMomentsOf(const ScheduleLine& line, const QDateTime& now, double gmtDiff);

// The entry falls on the local day of its due moment, that moment has passed, and it has not
// run on that day yet.
bool IsDue(const ScheduleLine& line, const QDateTime& now, double gmtDiff);

// The report parameters of a run: the work group ("all" in any case is every group), the day
// and month, and the period that ends at the due moment on the entry's clock (for an entry at
// 0:00, at the start of the previous local day) and covers 12 hours or the entry's parameter
// (at most MaxReportHours). The exception report's time-of-day window is the whole day.
ReportParameters ScheduledReportParameters(const ScheduleLine& line, const QDateTime& now, double gmtDiff,
                                           ReportParameters parameters);

}  // namespace korvale
