/*
 * Runs the Qt event loop in short passes until a condition holds or a deadline passes;
 * waitUntilIdle applies it to the zero-interval timers among the owner's children.
 */
#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

namespace korvale::test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition that became true during the last pass still counts.
    return done();
}

bool waitUntilIdle(const QObject& owner, std::chrono::milliseconds timeout)
{
    return waitUntil(
        [&owner] {
            // findChildren searches recursively by default, so timers of grandchildren count as
            // well.
            const QList<QTimer*> timers = owner.findChildren<QTimer*>();
            return std::none_of(timers.begin(), timers.end(),
                                [](const QTimer* timer) { return timer->isActive() && timer->interval() == 0; });
        },
        timeout);
}

}  // namespace korvale::test
