#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace korvale::test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}  // namespace korvale::test
