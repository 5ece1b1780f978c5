#include "platform/TimeZone.h"

namespace korvale {

float GetGmtTimeDiff(const QDateTime& at, const QTimeZone& zone)
{
    if (!zone.isValid())
        return 0.0f;
    // Whole minutes, divided as a float, so half- and quarter-hour zones give fractions.
    return float(zone.offsetFromUtc(at) / 60) / 60.0f;
}

}  // namespace korvale
