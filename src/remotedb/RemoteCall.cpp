#include "remotedb/RemoteCall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

namespace korvale {

void RunOffEventLoop(const std::function<void()>& work, const std::function<void()>& whileWaiting)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
    // Queued to this thread, so the quit cannot come before the loop runs.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer ticks;
    if (whileWaiting) {
        QObject::connect(&ticks, &QTimer::timeout, &loop, whileWaiting);
        ticks.start(250);
    }
    worker->start();
    loop.exec();
    worker->wait();
}

}  // namespace korvale
