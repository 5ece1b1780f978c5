#include "platform/OpenWaits.h"

#include "platform/Diagnostics.h"

#include <QEventLoop>
#include <QPointer>

#include <utility>
#include <vector>

namespace korvale {

namespace {

// What a run put off waits for.
enum class Until {
    NoWait,      // no wait open
    NothingOpen  // no wait and no question open
};

// The waits and questions open on this thread, and the work put off until none is.
// Process-wide by nature: a nested loop holds every loop below it on its thread, whoever
// opened them.
struct PutOff {
    QPointer<QObject> context;
    Until until;
    std::function<void()> work;
};
thread_local int openWaits = 0;
thread_local bool ending = false;
thread_local int openQuestions = 0;
thread_local std::vector<PutOff> putOff;

bool holds(Until until)
{
    return openWaits > 0 || (until == Until::NothingOpen && openQuestions > 0);
}

void whenFree(QObject* context, Until until, std::function<void()> work)
{
    if (!holds(until))
        work();
    else
        putOff.push_back({context, until, std::move(work)});
}

// Hands the work that nothing holds any more to the event loop. Each one asks again when it
// runs, as a wait or a question may have opened meanwhile.
void handOn()
{
    std::vector<PutOff> ready;
    std::vector<PutOff> held;
    for (PutOff& item : std::exchange(putOff, {}))
        (holds(item.until) ? held : ready).push_back(std::move(item));
    putOff = std::move(held);
    for (PutOff& item : ready) {
        if (QObject* context = item.context)
            QMetaObject::invokeMethod(
                context,
                [context, until = item.until, work = std::move(item.work)]() mutable {
                    whenFree(context, until, std::move(work));
                },
                Qt::QueuedConnection);
    }
}

}  // namespace

OpenWait::OpenWait()
{
    ++openWaits;
    qCDebug(lcSteps, "wait opened");
}

OpenWait::~OpenWait()
{
    if (--openWaits == 0)
        handOn();
}

OpenQuestion::OpenQuestion()
{
    ++openQuestions;
}

OpenQuestion::~OpenQuestion()
{
    if (--openQuestions == 0 && openWaits == 0)
        handOn();
}

int RunWaitLoop(QEventLoop& loop)
{
    const OpenWait wait;
    const int returned = loop.exec();
    ending = returned < 0;
    return returned;
}

bool ProgramEnding()
{
    return ending;
}

bool WaitOpen()
{
    return openWaits > 0;
}

bool WaitOrQuestionOpen()
{
    return holds(Until::NothingOpen);
}

void WhenNoWaitOpen(QObject* context, std::function<void()> work)
{
    whenFree(context, Until::NoWait, std::move(work));
}

void WhenNothingOpen(QObject* context, std::function<void()> command)
{
    whenFree(context, Until::NothingOpen, std::move(command));
}

}  // namespace korvale
