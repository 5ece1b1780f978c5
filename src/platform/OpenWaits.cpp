#include "platform/OpenWaits.h"

#include <QEventLoop>
#include <QPointer>

#include <utility>
#include <vector>

namespace korvale {

namespace {

// The waits open on this thread, and the work put off until none is. Process-wide by nature:
// a nested loop holds every loop below it on its thread, whoever opened them.
struct PutOff {
    QPointer<QObject> context;
    std::function<void()> work;
};
thread_local int openWaits = 0;
thread_local std::vector<PutOff> putOff;

}  // namespace

OpenWait::OpenWait()
{
    ++openWaits;
}

// Hands the work put off to the event loop once the last open wait has returned. Each one
// asks again when it runs, as a wait may have opened meanwhile.
OpenWait::~OpenWait()
{
    if (--openWaits > 0)
        return;
    for (PutOff& item : std::exchange(putOff, {})) {
        if (QObject* context = item.context)
            QMetaObject::invokeMethod(
                context, [context, work = std::move(item.work)]() mutable { WhenNoWaitOpen(context, std::move(work)); },
                Qt::QueuedConnection);
    }
}

int RunWaitLoop(QEventLoop& loop)
{
    const OpenWait wait;
    return loop.exec();
}

bool WaitOpen()
{
    return openWaits > 0;
}

void WhenNoWaitOpen(QObject* context, std::function<void()> work)
{
    if (openWaits == 0)
        work();
    else
        putOff.push_back({context, std::move(work)});
}

}  // namespace korvale
