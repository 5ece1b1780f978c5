#include "platform/TimeZone.h"

namespace korvale {

float GetGmtTimeDiff(const QDateTime& at, const QTimeZone& zone)
{
    if (!zone.isValid())
        return 0.0f;
    return GmtTimeDiffOfOffset(zone.offsetFromUtc(at));
}

float GmtTimeDiffOfOffset(int offsetSeconds)
{
    // Whole minutes, divided as a float, so half- and quarter-hour zones give fractions.
    return float(offsetSeconds / 60) / 60.0f;
}

}  // namespace korvale
