/*
 * Drives QTimers by hand on a FakeClock: each event moves the clock by the interval and emits
 * timeout directly, so the timer's slots run at once without the event loop.
 */
#include "TimerEvents.h"

#include "FakeClock.h"

#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale::test {

QTimer* namedTimer(const QObject& owner, QStringView name)
{
    // findChild searches recursively by object name, so a timer held by a child object is found
    // too.
    return owner.findChild<QTimer*>(name.toString());
}

void runTimerOut(const QObject& owner, QStringView name, FakeClock& clock)
{
    QTimer* const found = namedTimer(owner, name);
    if (!found) {
        ADD_FAILURE() << "no timer named " << name.toString().toStdString();
        return;
    }
    QTimer& timer = *found;
    // Ends only once a slot or the single-shot stop leaves the timer inactive.
    while (timer.isActive()) {
        clock.advance(std::chrono::milliseconds(timer.interval()));
        // A single-shot timer is stopped when its event comes.
        if (timer.isSingleShot())
            timer.stop();
        QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    }
}

void runTimerFor(QTimer& timer, FakeClock& clock, std::chrono::milliseconds span)
{
    const std::chrono::milliseconds interval(timer.interval());
    if (interval.count() <= 0) {
        ADD_FAILURE() << "a timer without an interval never lets the clock move";
        return;
    }
    // Only whole intervals within span run: with an interval of 300 and a span of 1000, three
    // events come and the clock moves 900 ms.
    for (std::chrono::milliseconds run{0}; timer.isActive() && run + interval <= span; run += interval) {
        clock.advance(interval);
        QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    }
}

void finishResultPulse(const QObject& meterPort, FakeClock& clock)
{
    runTimerOut(meterPort, u"SendResultsTimer", clock);
}

}  // namespace korvale::test
