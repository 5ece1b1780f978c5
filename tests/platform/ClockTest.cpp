#include "platform/Clock.h"
#include "platform/OpenWaits.h"
#include "platform/Retry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(SystemClock, AWaitLetsTimersRunAndLastsItsTime)
{
    SystemClock clock;
    int fired = 0;
    QTimer::singleShot(10, [&fired] { ++fired; });
    QElapsedTimer elapsed;
    elapsed.start();
    clock.waitLettingEventsRun(std::chrono::milliseconds(60));
    EXPECT_EQ(fired, 1);
    EXPECT_GE(elapsed.elapsed(), 60);
}

// The time a record takes while the meter waits: the date, time and offset that now() gives,
// in zones east and west of UTC, at half and three quarter hours, and in summer time (December
// is summer in Sydney). A zone set on the machine is taken once now() has read it.
TEST(SystemClock, NowAtLocalOffsetIsNowsDateTimeAndOffset)
{
    // The zone the other tests run in comes back whatever this one finds.
    struct ZoneRestored {
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        const QByteArray zone = qgetenv("TZ");
        ~ZoneRestored()
        {
            if (wasSet)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            SystemClock().now();  // the zone read again
        }
    } restored;
    SystemClock clock;
    for (const char* zone :
         {"Europe/Berlin", "America/St_Johns", "Asia/Kathmandu", "Australia/Sydney", "America/Los_Angeles", "UTC"}) {
        SCOPED_TRACE(zone);
        ASSERT_TRUE(QTimeZone(zone).isValid());
        qputenv("TZ", zone);
        const QDateTime before = clock.now();
        const QDateTime at = clock.nowAtLocalOffset();
        const QDateTime after = clock.now();
        EXPECT_LE(before, at);
        EXPECT_LE(at, after);
        EXPECT_EQ(at.offsetFromUtc(), before.offsetFromUtc());
        EXPECT_EQ(at.offsetFromUtc(), QTimeZone(zone).offsetFromUtc(at));
        // The local date and time of that very moment.
        EXPECT_EQ(QDateTime(at.date(), at.time()), at);
    }
}

// Once the program is ending no loop runs: a wait ends at once without events, and a retry
// makes no more attempts, so the end is not held by pauses for a lock or a file that cannot
// come in time (the line waiting for the log is already on disk).
TEST(SystemClock, AWaitAfterTheProgramsEndEndsAtOnceAndARetryStops)
{
    SystemClock clock;
    int fired = 0;
    int attempts = 0;
    bool retried = true;
    QTimer::singleShot(0, [&] {
        QCoreApplication::exit(0);
        QTimer::singleShot(0, [&fired] { ++fired; });
        retried = retryLettingEventsRun(clock, 13, std::chrono::milliseconds(250), [&](int) {
            ++attempts;
            return Attempt::Again;
        });
    });
    QCoreApplication::exec();
    EXPECT_FALSE(retried);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(fired, 0);
    clock.waitLettingEventsRun(std::chrono::milliseconds(1));
    EXPECT_FALSE(ProgramEnding()) << "once a loop runs again, the program goes on";
}

}  // namespace
}  // namespace korvale
