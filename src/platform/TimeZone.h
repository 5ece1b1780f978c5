#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace korvale {

// The difference between local time and UTC, daylight saving included, which every test
// log line carries so that lines of stations in different zones can be ordered.

// Hours to add to UTC to get local time: 1 in a zone one hour ahead in winter, 2 in its
// summer time; 0 when the zone is unknown.
float GetGmtTimeDiff(const QDateTime& at, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The same for a time that carries its own offset from UTC, `offsetSeconds`.
float GmtTimeDiffOfOffset(int offsetSeconds);

}  // namespace korvale
