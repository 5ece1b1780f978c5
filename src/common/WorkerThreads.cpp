#include "common/WorkerThreads.h"

#include <algorithm>
#include <exception>
#include <sched.h>
#include <utility>
#include <system_error>

namespace korvale {

WorkerThreads::WorkerThreads(int count)
{
    try {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started do the work, or the giver does.
    }
}

WorkerThreads::~WorkerThreads()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        // The work that gave the jobs has failed: what they would add to it is not wanted.
        if (std::uncaught_exceptions() > 0)
            m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerThreads::add(std::function<void()> job)
{
    if (m_threads.empty()) {
        job();
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_unfinished;
    }
    m_wake.notify_one();
}

void WorkerThreads::waitUntilAtMost(int unfinished)
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_unfinished <= unfinished; });
    throwFailure();
}

void WorkerThreads::throwFailure()
{
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void WorkerThreads::helpUntilAtMost(int unfinished)
{
    std::unique_lock lock(m_mutex);
    while (m_unfinished > unfinished) {
        if (m_jobs.empty()) {
            // Only the giver adds jobs, so none comes while it waits here.
            m_done.wait(lock);
            continue;
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --m_unfinished;
        if (failure && !m_failure)
            m_failure = failure;
    }
    throwFailure();
}

namespace {

// The processors this process may run on: on a PC or in a container limited to a few of the
// machine's (taskset, cpuset), threads beyond these would only take turns on them.
unsigned usableProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return unsigned(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

int WorkerThreads::forBulkWork()
{
    // One processor stays with the thread that reads or writes the file. Bulk work over a
    // file in memory waits on the memory more than on the processors: past three workers a
    // report takes no less time, and its threads only spend processor time waiting, which a
    // station shares with its other work.
    return int(std::min(3u, usableProcessors() - 1));
}

void WorkerThreads::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            --m_unfinished;
            if (failure && !m_failure)
                m_failure = failure;
        }
        m_done.notify_all();
    }
}

}  // namespace korvale
