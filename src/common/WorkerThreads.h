#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvale {

// A few threads that run jobs, oldest first, while the thread that gives them goes on: the
// bulk work on a large names file or test log is shared out this way and joined before the
// call that started it returns. Without threads a job runs as it is given.
//
// A job that throws (memory that cannot be had) throws on the giver's thread instead, at its
// next wait, so that the work that gave it ends as the giver's own failure would.
class WorkerThreads {
public:
    // Starts up to `count` threads: as many as the system grants, maybe none.
    explicit WorkerThreads(int count);
    ~WorkerThreads();  // finishes the jobs given, unless the giver is leaving by an exception
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    int count() const { return int(m_threads.size()); }

    void add(std::function<void()> job);

    // Returns once no more than `unfinished` jobs are waiting or running.
    void waitUntilAtMost(int unfinished);

    // The same, but the thread that gives the jobs runs waiting ones itself rather than wait:
    // bulk work leaves that thread a core of its own, which would otherwise stand idle while
    // the threads are behind (on two cores, half of the machine).
    void helpUntilAtMost(int unfinished);

    // How many threads bulk work gets from the processors this process may use: none on a
    // single one.
    static int forBulkWork();

private:
    void work();
    void throwFailure();  // with the lock held

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    int m_unfinished = 0;
    bool m_stopping = false;
    std::exception_ptr m_failure;  // the first a job threw on a thread, not yet thrown again
    std::vector<std::thread> m_threads;
};

}  // namespace korvale
