#include "TimerEvents.h"

#include "FakeClock.h"

#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale::test {

QTimer* namedTimer(const QObject& owner, QStringView name)
{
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
    while (timer.isActive()) {
        clock.advance(std::chrono::milliseconds(timer.interval()));
        // A single-shot timer is stopped when its event comes.
        if (timer.isSingleShot())
            timer.stop();
        QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    }
}

void finishResultPulse(const QObject& meterPort, FakeClock& clock)
{
    runTimerOut(meterPort, u"SendResultsTimer", clock);
}

}  // namespace korvale::test
