#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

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

}  // namespace
}  // namespace korvale
