#include "platform/Clock.h"

#include "platform/OpenWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>
#include <thread>

namespace korvale {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

// The zone as the program last read it: localtime_r does not look at the zone file, which
// costs a meter's answer more than the rest of its record, while every now() does, and each
// test reads it as it starts (the test window's date and time, a station server's badge), so a
// zone set on the machine is taken by the next test.
QDateTime SystemClock::nowAtLocalOffset() const
{
    const QDateTime instant = QDateTime::currentDateTimeUtc();
    const time_t seconds = time_t(instant.toSecsSinceEpoch());
    struct tm local {};
    if (!::localtime_r(&seconds, &local))
        return instant.toLocalTime();
    return instant.toOffsetFromUtc(int(local.tm_gmtoff));
}

std::chrono::milliseconds SystemClock::monotonic() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::waitLettingEventsRun(std::chrono::milliseconds duration)
{
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(duration);
        return;
    }
    const QDeadlineTimer deadline(duration, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // An open wait like a job's: work asked for meanwhile starts once the pause is over.
        // A program that is ending enters no loop any more, and the wait ends at once: the
        // program ends within its bound, and a retry that waited stops (ProgramEnding).
        if (RunWaitLoop(loop) < 0)
            return;
    }
}

}  // namespace korvale
