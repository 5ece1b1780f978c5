#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace korvale {

// Work that takes long or waits on a peer (a remote database, a mail server, a report over a
// large log) runs as a job: on a worker thread of its own, over inputs it owns, while the
// event loop goes on serving the meters, badge readers, timers and windows. The caller waits
// in a loop of events that it leaves as soon as the worker hands the result back by a queued
// call, the job's deadline passes, the person waiting chooses Cancel, or the program is ending.
// In the last three cases the work is told to stop and left to end alone: its result, whenever
// it comes, is dropped. The caller's thread never waits on the worker itself, so nothing the
// worker does can hold it.
//
// Because the caller may leave before the worker has ended, the work holds nothing of the
// caller's: it takes its inputs by value and hands back what it found as its result.
//
// The caller's wait is one of the program's open waits (platform/OpenWaits.h): work that
// starts on its own or at a user's command while it is open starts once it has returned. What
// answers the station's meters and badge readers is served at once, as it must be: its waits
// are remote calls, each bounded by its deadline, and a call of a kind still out is refused,
// not nested.

enum class JobEnd {
    Finished,      // the work returned: its result is there
    TimedOut,      // the deadline passed first, or the work made no progress for too long
    Cancelled,     // the program is ending: the job was stopped, or never started
    CancelChosen,  // the person waiting chose Cancel: the job was stopped
    Refused,       // a job of the same kind was still out: nothing ran
};

// What the work and its waiting caller share.
class JobControl {
public:
    // Set once the caller has stopped waiting. Long work looks now and then and stops early;
    // whatever it returns then is dropped anyway.
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    void cancel() { m_cancelled.store(true, std::memory_order_release); }

    // From the work: how far it has got, `done` of `total` (0 while the total is not known).
    void setProgress(qint64 done, qint64 total = 0)
    {
        m_total.store(total, std::memory_order_relaxed);
        m_done.store(done, std::memory_order_relaxed);
    }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
};

// The control of the job whose work runs on this thread, for code deep inside the work (a log
// reader) that is not handed it: it may pass it on to helper threads of its own. None on any
// other thread; it lives as long as the work runs.
const JobControl* CurrentJob();

struct JobOptions;

// A kind of job that runs one at a time: a job of the kind asked for while another one is out
// is refused. One is out from its start until its work has returned, also after its caller
// gave up on it, so abandoned work never piles up behind a silent peer.
class JobKind {
public:
    bool busy() const { return m_out->load(std::memory_order_acquire); }
    // Whether the one out is one whose caller gave up on it: no one waits for its end.
    bool abandoned() const { return busy() && m_abandoned->load(std::memory_order_acquire); }

private:
    friend JobEnd RunJobBody(const std::shared_ptr<JobControl>&, std::function<void()>, const JobOptions&);
    // Shared with the worker, which may outlive the kind's owner.
    std::shared_ptr<std::atomic<bool>> m_out = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_abandoned = std::make_shared<std::atomic<bool>>(false);
};

struct JobOptions {
    // How long the caller waits at most; none: as long as the work takes.
    std::optional<std::chrono::milliseconds> deadline;
    // For work that goes on for as long as it has something to do (a transfer): how long the
    // caller waits at most for the work's progress to move on, so a peer that goes silent
    // midway ends the wait as a deadline does.
    std::optional<std::chrono::milliseconds> stallLimit;
    JobKind* kind = nullptr;
    // Called on the caller's thread every tenth of a second while it waits, to show progress.
    std::function<void(const JobControl& control)> whileWaiting;
    // Asked on the caller's thread after each of those calls: true once the person waiting has
    // chosen Cancel, which ends the wait.
    std::function<bool()> cancelChosen;
};

template <typename Result>
struct JobOutcome {
    JobEnd end = JobEnd::Refused;
    std::optional<Result> result;  // when Finished

    bool finished() const { return end == JobEnd::Finished; }
};

// Runs `body` as a job (see RunJob); how the wait ended. Without an application object there
// is no event loop to keep, and `body` runs on this thread.
JobEnd RunJobBody(const std::shared_ptr<JobControl>& control, std::function<void()> body, const JobOptions& options);

// Runs `work(control)` as a job and returns how the wait ended, with the work's result when
// it finished in time.
template <typename Work>
auto RunJob(Work work, const JobOptions& options = {})
{
    using Result = std::invoke_result_t<Work&, JobControl&>;
    static_assert(!std::is_void_v<Result>, "a job hands back a result");
    auto control = std::make_shared<JobControl>();
    // Written by the worker before it hands back, read here only once it has.
    auto slot = std::make_shared<std::optional<Result>>();
    JobOutcome<Result> outcome;
    outcome.end = RunJobBody(
        control, [control, slot, work = std::move(work)]() mutable { slot->emplace(work(*control)); }, options);
    if (outcome.end == JobEnd::Finished)
        outcome.result = std::move(*slot);
    return outcome;
}

// Waits up to `bound` until every worker has ended, also the abandoned ones; whether none is
// left. The program's end waits here before it takes down what the workers may still use.
bool WaitForJobWorkers(std::chrono::milliseconds bound);

}  // namespace korvale
