#include "common/Job.h"

#include "platform/Diagnostics.h"
#include "platform/OpenWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace korvale {

namespace {

constexpr int WhileWaitingInterval = 100;  // ms

// How the caller's loop was left, besides the program's own exit.
constexpr int HandedBack = 1;
constexpr int DeadlinePassed = 2;
constexpr int CancelWasChosen = 3;

thread_local const JobControl* currentJob = nullptr;

// The workers still running, abandoned ones too: the program's end waits for them.
struct Workers {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Workers& workers()
{
    static Workers instance;
    return instance;
}

// Between the worker and its caller: where the result goes back to, while anyone waits.
struct Handback {
    std::mutex mutex;
    QEventLoop* waiter = nullptr;  // null once the caller has stopped waiting
    bool done = false;
};

void workerBody(const std::shared_ptr<JobControl>& control, std::function<void()>& body,
                const std::shared_ptr<std::atomic<bool>>& kindOut, const std::shared_ptr<Handback>& handback)
{
    currentJob = control.get();
    body();
    currentJob = nullptr;
    // The work's inputs go here, on the worker, whether anyone still waits or not.
    body = nullptr;
    // Free before the caller resumes, so it can ask for the next job of the kind at once.
    if (kindOut)
        kindOut->store(false, std::memory_order_release);
    const std::lock_guard lock(handback->mutex);
    handback->done = true;
    if (QEventLoop* waiter = handback->waiter)
        QMetaObject::invokeMethod(waiter, [waiter] { waiter->exit(HandedBack); }, Qt::QueuedConnection);
}

// Starts the worker on `body`; false, with `body` left as it was, when no thread could be had.
bool startWorker(const std::shared_ptr<JobControl>& control, std::function<void()>& body,
                 const std::shared_ptr<std::atomic<bool>>& kindOut, const std::shared_ptr<Handback>& handback)
{
    Workers& w = workers();
    {
        const std::lock_guard lock(w.mutex);
        ++w.running;
    }
    auto owned = std::make_shared<std::function<void()>>(std::move(body));
    try {
        std::thread([control, owned, kindOut, handback] {
            workerBody(control, *owned, kindOut, handback);
            Workers& all = workers();
            const std::lock_guard lock(all.mutex);
            --all.running;
            all.ended.notify_all();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        body = std::move(*owned);
        const std::lock_guard lock(w.mutex);
        --w.running;
        return false;
    }
}

}  // namespace

const JobControl* CurrentJob()
{
    return currentJob;
}

JobEnd RunJobBody(const std::shared_ptr<JobControl>& control, std::function<void()> body, const JobOptions& options)
{
    std::shared_ptr<std::atomic<bool>> kindOut;
    if (options.kind) {
        bool out = false;
        if (!options.kind->m_out->compare_exchange_strong(out, true, std::memory_order_acq_rel))
            return JobEnd::Refused;
        kindOut = options.kind->m_out;
        options.kind->m_abandoned->store(false, std::memory_order_release);
    }
    const auto runHere = [&] {
        body();
        if (kindOut)
            kindOut->store(false, std::memory_order_release);
        return JobEnd::Finished;
    };
    if (!QCoreApplication::instance())
        return runHere();

    QEventLoop loop;
    auto handback = std::make_shared<Handback>();
    handback->waiter = &loop;
    bool started = false;
    // Started from inside the loop: a program that is ending never enters it, and so starts
    // no work it would only abandon.
    QTimer::singleShot(0, &loop, [&] {
        started = true;
        qCDebug(lcSteps, "job started");
        // Without a thread to be had the work runs here, as it would without an event loop.
        if (!startWorker(control, body, kindOut, handback))
            workerBody(control, body, kindOut, handback);
    });
    QTimer deadline;
    if (options.deadline) {
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&loop] { loop.exit(DeadlinePassed); });
        deadline.start(*options.deadline);
    }
    QTimer ticks;
    if (options.whileWaiting || options.stallLimit || options.cancelChosen) {
        QDeadlineTimer stall = options.stallLimit ? QDeadlineTimer(*options.stallLimit) : QDeadlineTimer(QDeadlineTimer::Forever);
        qint64 lastDone = control->done();
        QObject::connect(&ticks, &QTimer::timeout, &loop, [&, stall, lastDone]() mutable {
            if (options.whileWaiting)
                options.whileWaiting(*control);
            if (options.cancelChosen && options.cancelChosen()) {
                loop.exit(CancelWasChosen);
                return;
            }
            if (!options.stallLimit)
                return;
            if (const qint64 done = control->done(); done != lastDone) {
                lastDone = done;
                stall.setRemainingTime(*options.stallLimit);
            } else if (stall.hasExpired()) {
                loop.exit(DeadlinePassed);
            }
        });
        ticks.start(WhileWaitingInterval);
    }
    const int left = RunWaitLoop(loop);
    bool done = false;
    {
        const std::lock_guard lock(handback->mutex);
        handback->waiter = nullptr;
        done = handback->done;
    }
    if (!started) {
        if (kindOut)
            kindOut->store(false, std::memory_order_release);
        return JobEnd::Cancelled;
    }
    if (done)
        return JobEnd::Finished;
    control->cancel();
    // Told only while the work is still out: the kind is free again once it has returned.
    if (options.kind)
        options.kind->m_abandoned->store(true, std::memory_order_release);
    switch (left) {
    case DeadlinePassed:
        return JobEnd::TimedOut;
    case CancelWasChosen:
        return JobEnd::CancelChosen;
    default:
        return JobEnd::Cancelled;
    }
}

bool WaitForJobWorkers(std::chrono::milliseconds bound)
{
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    return w.ended.wait_for(lock, bound, [&w] { return w.running == 0; });
}

}  // namespace korvale
