#include "admin/ui/BackgroundWork.h"

#include "admin/ProgressLabels.h"

#include <QEventLoop>
#include <QLabel>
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

Outcome RunShowingProgress(ProgressLabels& progress, const std::vector<QLabel*>& labels,
                           const std::function<Outcome()>& work,
                           const std::function<void(const QStringList& texts)>& tick)
{
    return RunOffEventLoop(work, [&] {
        const QStringList texts = progress.texts();
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i] && !texts[qsizetype(i)].isNull())
                labels[i]->setText(texts[qsizetype(i)]);
        }
        if (tick)
            tick(texts);
    });
}

}  // namespace korvale
