// The threads that share out bulk work.
#include "common/WorkerThreads.h"

#include <atomic>
#include <latch>
#include <mutex>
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

}  // namespace
}  // namespace korvale
