#include "admin/ui/BackgroundWork.h"

#include <QEventLoop>
#include <QTimer>

#include <thread>

namespace korvale {

namespace {

constexpr int TickInterval = 100;  // ms

}  // namespace

Outcome RunOffEventLoop(const std::function<Outcome()>& work, const std::function<void()>& tick)
{
    Outcome outcome;
    QEventLoop loop;
    QTimer ticks;
    ticks.setInterval(TickInterval);
    QObject::connect(&ticks, &QTimer::timeout, tick);
    ticks.start();
    std::thread worker([&] {
        outcome = work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    ticks.stop();
    tick();
    return outcome;
}

}  // namespace korvale
