// The threads that share out bulk work.
#include "common/WorkerThreads.h"

#include <atomic>
#include <latch>
#include <mutex>
#include <new>
#include <sched.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The giver that helps runs the jobs still waiting itself, and returns as soon as no more than
// the number asked for are unfinished, leaving the ones the threads are running to them.
TEST(WorkerThreads, AGiverThatHelpsRunsTheWaitingJobsItself)
{
    WorkerThreads workers(2);
    ASSERT_EQ(workers.count(), 2);
    std::latch busy(2);
    std::latch release(1);
    for (int i = 0; i < 2; ++i) {
        workers.add([&] {
            busy.count_down();
            release.wait();
        });
    }
    busy.wait();  // both threads are held by a job

    std::mutex lock;
    std::vector<std::thread::id> ranOn;
    for (int i = 0; i < 3; ++i) {
        workers.add([&] {
            const std::lock_guard hold(lock);
            ranOn.push_back(std::this_thread::get_id());
        });
    }
    workers.helpUntilAtMost(2);
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));

    release.count_down();
    workers.helpUntilAtMost(0);
}

TEST(WorkerThreads, EveryJobRunsOnceWhetherThreadsOrTheGiverRunIt)
{
    for (const int threads : {0, 1, 3}) {
        WorkerThreads workers(threads);
        std::vector<std::atomic<int>> runs(500);
        for (auto& run : runs) {
            workers.add([&run] { ++run; });
            workers.helpUntilAtMost(workers.count() + 1);
        }
        workers.helpUntilAtMost(0);
        for (size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i], 1) << threads << " threads, job " << i;
    }
}

// A process pinned to a few processors (taskset, a container's cpuset) shares bulk work among
// those, whatever the machine has; the thread that asks keeps one of them, and more than three
// workers would only wait on the memory.
TEST(WorkerThreads, BulkWorkGetsTheProcessorsThisProcessMayUseLessOneUpToThree)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            processors.push_back(cpu);
    }

    const struct {
        int processors;
        int threads;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 3}};
    for (const auto& c : cases) {
        if (size_t(c.processors) > processors.size())
            continue;  // the test runs on fewer
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int i = 0; i < c.processors; ++i)
            CPU_SET(processors[size_t(i)], &pinned);
        ASSERT_EQ(::sched_setaffinity(0, sizeof pinned, &pinned), 0);
        EXPECT_EQ(WorkerThreads::forBulkWork(), c.threads) << c.processors << " processors";
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

// A job that cannot get its memory ends the work that gave it, not the program: its failure
// comes back on the giver's thread at its next wait, whoever ran the job, once every job
// given has ended; the threads then serve the next jobs.
TEST(WorkerThreads, AJobThatThrowsThrowsOnTheGiverAtItsNextWait)
{
    for (const bool helping : {false, true}) {
        SCOPED_TRACE(helping ? "the giver helps" : "the giver waits");
        WorkerThreads workers(2);
        std::atomic<int> ran{0};
        for (int i = 0; i < 6; ++i) {
            workers.add([&ran, i] {
                if (i == 2)
                    throw std::bad_alloc();
                ++ran;
            });
        }
        if (helping) {
            EXPECT_THROW(workers.helpUntilAtMost(0), std::bad_alloc);
        } else {
            EXPECT_THROW(workers.waitUntilAtMost(0), std::bad_alloc);
        }
        EXPECT_EQ(ran, 5);
        workers.add([&ran] { ++ran; });
        EXPECT_NO_THROW(workers.waitUntilAtMost(0));
        EXPECT_EQ(ran, 6);
    }
}

}  // namespace
}  // namespace korvale
