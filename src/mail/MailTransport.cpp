/*
 * Runs blocking work on a new thread while the calling thread keeps handling Qt events in a local
 * loop until that work finishes.
 */
#include "mail/MailTransport.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

namespace korvale {

void RunOffEventLoop(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
}

}  // namespace korvale
