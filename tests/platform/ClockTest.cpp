#include "platform/Clock.h"

#include <QCoreApplication>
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

// Once the program is ending no loop runs: a wait still lasts its time (a lock held elsewhere
// is waited for as long as before) but runs no events, and does not spin.
TEST(SystemClock, AWaitAfterTheProgramsEndLastsItsTimeWithoutEvents)
{
    SystemClock clock;
    int fired = 0;
    qint64 waited = 0;
    QTimer::singleShot(0, [&] {
        QCoreApplication::exit(0);
        QTimer::singleShot(0, [&fired] { ++fired; });
        QElapsedTimer elapsed;
        elapsed.start();
        clock.waitLettingEventsRun(std::chrono::milliseconds(60));
        waited = elapsed.elapsed();
    });
    QCoreApplication::exec();
    EXPECT_GE(waited, 60);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace korvale
