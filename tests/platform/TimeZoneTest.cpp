/*
 * Checks that GetGmtTimeDiff gives a zone's offset from GMT in hours at the given instant, with
 * summer time and fractional offsets included, and 0 for an invalid zone. Also checks that both
 * screen saver calls answer 0.
 */
#include "platform/ScreenSaver.h"
#include "platform/TimeZone.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(TimeZone, GmtDifferenceFollowsTheZoneAndItsSummerTime)
{
    // Noon UTC in mid-January and in mid-July falls in winter time and in summer time for Berlin
    // and New York.
    const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);
    const struct {
        const char* zone;
        QDateTime at;
        float gmtDiff;
    } cases[] = {
        {"Europe/Berlin", winter, 1.0f},
        {"Europe/Berlin", summer, 2.0f},
        {"America/New_York", winter, -5.0f},
        {"America/New_York", summer, -4.0f},
        {"Asia/Kolkata", summer, 5.5f},
        {"Asia/Kathmandu", winter, 5.75f},
        {"UTC", winter, 0.0f},
    };
    for (const auto& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        EXPECT_FLOAT_EQ(GetGmtTimeDiff(c.at, zone), c.gmtDiff) << c.zone;
    }
    EXPECT_EQ(GetGmtTimeDiff(winter, QTimeZone()), 0.0f);
}

TEST(ScreenSaver, TheSwitchChangesNothingAndSaysSo)
{
    EXPECT_EQ(IsScreenSaverActive(), 0);
    EXPECT_EQ(SetScreenSaverActive(FlagFalse), 0);
    EXPECT_EQ(SetScreenSaverActive(FlagTrue), 0);
}

}  // namespace
}  // namespace korvale
