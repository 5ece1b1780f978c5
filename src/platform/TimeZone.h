#pragma once

#include "platform/Flag.h"

#include <QDateTime>
#include <QTimeZone>

namespace korvale {

// The difference between local time and UTC, daylight saving included, which every test
// log line carries so that lines of stations in different zones can be ordered.

Flag IsDaylightTime(const QDateTime& at, const QTimeZone& zone = QTimeZone::systemTimeZone());

// Hours to add to local time to get UTC (negative east of Greenwich): -5.5 for a zone
// 5 hours 30 minutes ahead of UTC.
float GetZoneBiasHours(const QDateTime& at, const QTimeZone& zone = QTimeZone::systemTimeZone());

// Hours to add to UTC to get local time: 1 in a zone one hour ahead in winter, 2 in its
// summer time; 0 when the zone is unknown.
float GetGmtTimeDiff(const QDateTime& at, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace korvale
