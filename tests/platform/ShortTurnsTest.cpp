/*
 * Checks that AskForShortTurns gives the calling thread the turn ShortTurn, as read from the
 * kernel's per-thread scheduler report, and leaves its policy and niceness as they were set.
 * sliceNanoseconds reads that turn from the report's se.slice line. Each case sets its policy and
 * niceness on a fresh thread, skips when the report has no such line, then asks and compares.
 */
#include "platform/ShortTurns.h"

#include <QFile>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The turn the kernel gives the calling thread, as its scheduler's report says.
std::optional<qint64> sliceNanoseconds()
{
    QFile report(QStringLiteral("/proc/thread-self/sched"));
    if (!report.open(QIODevice::ReadOnly))
        return std::nullopt;
    // readLine gives an empty array only at the end or on failure; a blank line still holds its
    // newline.
    for (QByteArray line = report.readLine(); !line.isEmpty(); line = report.readLine()) {
        if (line.startsWith("se.slice"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return std::nullopt;
}

// Each case runs on a thread of its own, whose scheduling the case sets up first.
TEST(ShortTurns, TheThreadGetsShortTurnsAndKeepsItsPolicyAndNiceness)
{
    const struct {
        const char* what;
        int policy;
        int nice;
    } cases[] = {
        {"a thread under the normal policy", SCHED_OTHER, 0},
        {"a niced thread", SCHED_OTHER, 5},
        {"a batch thread", SCHED_BATCH, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::thread([&] {
            const sched_param none{};
            // A zeroed sched_param, because the normal and batch policies accept only priority 0.
            ASSERT_EQ(pthread_setschedparam(pthread_self(), c.policy, &none), 0);
            ASSERT_EQ(setpriority(PRIO_PROCESS, id_t(gettid()), c.nice), 0);
            if (!sliceNanoseconds())
                GTEST_SKIP() << "this kernel does not report a thread's turn";

            ASSERT_TRUE(AskForShortTurns());
            EXPECT_EQ(sliceNanoseconds(), std::chrono::nanoseconds(ShortTurn).count());
            EXPECT_EQ(sched_getscheduler(0), c.policy);
            EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), c.nice);
        }).join();
    }
}

}  // namespace
}  // namespace korvale
