#include "platform/TimeZone.h"

namespace korvale {

Flag IsDaylightTime(const QDateTime& at, const QTimeZone& zone)
{
    return toFlag(zone.isValid() && zone.isDaylightTime(at));
}

float GetGmtTimeDiff(const QDateTime& at, const QTimeZone& zone)
{
    if (!zone.isValid())
        return 0.0f;
    // Whole minutes, divided as a float, so half- and quarter-hour zones give fractions.
    return float(zone.offsetFromUtc(at) / 60) / 60.0f;
}

float GetZoneBiasHours(const QDateTime& at, const QTimeZone& zone)
{
    return 0.0f - GetGmtTimeDiff(at, zone);  // never -0 for UTC
}

}  // namespace korvale
