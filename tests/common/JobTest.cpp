#include "common/Job.h"

#include "platform/OpenWaits.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

// Work that stays in its job until the test lets it go: a peer that never answers.
class Gate {
public:
    void open() { m_open.set_value(); }
    void wait() const { m_opened.wait(); }
    // Whether it opened within `bound`, which only a fault exceeds.
    bool waitFor(std::chrono::seconds bound) const
    {
        return m_opened.wait_for(bound) == std::future_status::ready;
    }

private:
    std::promise<void> m_open;
    std::shared_future<void> m_opened = m_open.get_future().share();
};

TEST(Job, TheResultComesBackWhileTheEventLoopRunsAndShowsTheWorksProgress)
{
    auto started = std::make_shared<Gate>();
    auto shownOnce = std::make_shared<Gate>();
    bool eventRan = false;
    // An event that comes while the job runs is served; the work goes on after it.
    QTimer::singleShot(0, [&eventRan, started] {
        eventRan = true;
        started->open();
    });
    bool shown = false;
    JobOptions options;
    options.whileWaiting = [&shown, shownOnce](const JobControl& control) {
        if (control.done() == 7 && control.total() == 10 && !std::exchange(shown, true))
            shownOnce->open();
    };
    const JobOutcome<QString> outcome = RunJob(
        [started, shownOnce](JobControl& control) {
            started->wait();
            control.setProgress(7, 10);
            shownOnce->wait();
            return QStringLiteral("answer");
        },
        options);
    EXPECT_TRUE(eventRan);
    EXPECT_TRUE(shown);
    ASSERT_EQ(outcome.end, JobEnd::Finished);
    EXPECT_EQ(outcome.result, QStringLiteral("answer"));
    EXPECT_TRUE(WaitForJobWorkers(10s));
}

// The caller stops waiting at the job's deadline, or when the person waiting chooses Cancel
// (asked after each look at the progress): it goes on at once, and the work, told to stop, is
// left to end alone.
TEST(Job, AtItsDeadlineOrItsCancelTheCallerGoesOnAndTheLateResultChangesNothing)
{
    const struct Case {
        const char* what;
        JobEnd end;
    } cases[] = {{"deadline", JobEnd::TimedOut}, {"cancel", JobEnd::CancelChosen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto gate = std::make_shared<Gate>();
        auto sawCancel = std::make_shared<std::atomic<bool>>(false);
        auto late = std::make_shared<std::atomic<int>>(0);
        JobKind kind;
        JobOptions options;
        options.kind = &kind;
        int looks = 0;
        if (c.end == JobEnd::TimedOut) {
            options.deadline = 50ms;
        } else {
            options.whileWaiting = [&looks](const JobControl&) { ++looks; };
            options.cancelChosen = [&looks] { return looks == 2; };
        }
        const JobOutcome<int> outcome = RunJob(
            [gate, sawCancel, late](JobControl& control) {
                gate->wait();
                sawCancel->store(control.cancelled());
                late->store(42);
                return 42;
            },
            options);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_FALSE(outcome.result.has_value());
        if (c.end == JobEnd::CancelChosen) {
            EXPECT_EQ(looks, 2) << "the wait ended at the look that found Cancel chosen";
        }

        // The abandoned work is still out: the next job of its kind is refused and runs nothing.
        bool ran = false;
        const JobOutcome<int> refused = RunJob(
            [&ran](JobControl&) {
                ran = true;
                return 1;
            },
            options);
        EXPECT_EQ(refused.end, JobEnd::Refused);
        EXPECT_FALSE(ran);
        EXPECT_TRUE(kind.busy());
        EXPECT_TRUE(kind.abandoned());
        EXPECT_FALSE(WaitForJobWorkers(0ms));

        gate->open();
        ASSERT_TRUE(WaitForJobWorkers(10s));
        EXPECT_TRUE(sawCancel->load());
        EXPECT_EQ(late->load(), 42);
        // Its late hand-back reaches no one.
        QCoreApplication::processEvents();
        EXPECT_FALSE(kind.busy());
        EXPECT_FALSE(kind.abandoned());
        // The next one is waited for again, so not abandoned while it runs.
        options.cancelChosen = {};
        const JobOutcome<int> next = RunJob([&kind](JobControl&) { return kind.abandoned() ? -1 : 2; }, options);
        EXPECT_EQ(next.end, JobEnd::Finished);
        EXPECT_EQ(next.result, 2);
    }
}

// The program's end leaves the loop of every waiting caller, however deep, and no job starts
// after it.
TEST(Job, TheProgramsEndCancelsTheJobsWaitedForAndStartsNoOther)
{
    auto gate = std::make_shared<Gate>();
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    JobOutcome<int> outer;
    JobOutcome<int> inner;
    JobOutcome<int> after;
    bool startedAfter = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            // A second job of another kind, waited for inside the first one's wait.
            QTimer::singleShot(20ms, [] { QCoreApplication::exit(0); });
            inner = RunJob([gate](JobControl&) {
                gate->wait();
                return 2;
            });
        });
        outer = RunJob([gate, sawCancel](JobControl& control) {
            gate->wait();
            sawCancel->store(control.cancelled());
            return 1;
        });
        after = RunJob([&startedAfter](JobControl&) {
            startedAfter = true;
            return 3;
        });
    });
    // The program's own loop, which the end leaves too.
    QCoreApplication::exec();
    EXPECT_EQ(inner.end, JobEnd::Cancelled);
    EXPECT_EQ(outer.end, JobEnd::Cancelled);
    EXPECT_EQ(after.end, JobEnd::Cancelled);
    EXPECT_FALSE(startedAfter);
    gate->open();
    ASSERT_TRUE(WaitForJobWorkers(10s));
    EXPECT_TRUE(sawCancel->load());
}

// A long job asked for from the events served during a short job's wait, as a scheduler tick
// or another window's command asks, starts only once no wait is open: the short job's caller
// goes on at its deadline, also when it waits for a second job at once, and the long job runs
// whole after them.
TEST(Job, WorkAskedForDuringAWaitStartsOnlyOnceEveryWaitHasReturned)
{
    QObject context;
    std::vector<std::string> steps;
    auto longWork = std::make_shared<Gate>();
    JobOutcome<bool> longOutcome;
    QTimer::singleShot(0, [&] {
        WhenNoWaitOpen(&context, [&] {
            steps.push_back("long job starts");
            // Held until the test lets it go: nested in the short job's wait, it would hold
            // that wait until this bound.
            longOutcome = RunJob([longWork](JobControl&) { return longWork->waitFor(60s); });
            steps.push_back("long job returned");
        });
        steps.push_back("long job asked for");
    });
    auto silentPeer = std::make_shared<Gate>();
    JobOptions bounded;
    bounded.deadline = 50ms;
    const JobOutcome<bool> shortOutcome = RunJob([silentPeer](JobControl&) { return silentPeer->waitFor(60s); }, bounded);
    steps.push_back("short job returned");
    EXPECT_EQ(shortOutcome.end, JobEnd::TimedOut);
    EXPECT_FALSE(WaitOpen());
    // The work put off is handed to the event loop, which this wait serves: it is put off again.
    const JobOutcome<int> next = RunJob([](JobControl&) { return 2; });
    steps.push_back("next job returned");
    EXPECT_EQ(next.result, 2);

    longWork->open();
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (std::vector<std::string>{"long job asked for", "short job returned", "next job returned",
                                               "long job starts", "long job returned"}));
    EXPECT_EQ(longOutcome.result, true);

    // Work whose context is gone by the time the waits have returned is dropped.
    bool ranWithoutContext = false;
    QTimer::singleShot(0, [&] {
        auto gone = std::make_unique<QObject>();
        WhenNoWaitOpen(gone.get(), [&ranWithoutContext] { ranWithoutContext = true; });
    });
    EXPECT_EQ(RunJob([](JobControl&) { return 3; }).result, 3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranWithoutContext);

    silentPeer->open();
    EXPECT_TRUE(WaitForJobWorkers(10s));
}

// A command the user chose during a wait runs neither there nor in a question that the work
// asks once its wait has returned (a notice before it writes what it found): only once every
// wait and question has returned. Scheduled work waits for the waits alone, as a question may
// stay open for as long as nobody answers it.
TEST(Job, ACommandChosenDuringAWaitRunsOnlyOnceTheQuestionsAfterItHaveClosedToo)
{
    QObject context;
    std::vector<std::string> steps;
    QTimer::singleShot(0, [&] {
        WhenNothingOpen(&context, [&] { steps.push_back("command runs"); });
        WhenNoWaitOpen(&context, [&] { steps.push_back("tick runs"); });
        steps.push_back("chosen");
    });
    EXPECT_EQ(RunJob([](JobControl&) { return 1; }).result, 1);
    steps.push_back("wait returned");
    {
        // The work's notice, whose loop serves the events meanwhile.
        const OpenQuestion notice;
        EXPECT_FALSE(WaitOpen());
        EXPECT_TRUE(WaitOrQuestionOpen());
        QCoreApplication::processEvents();
        // A wait inside the question puts nothing off for longer.
        EXPECT_EQ(RunJob([](JobControl&) { return 2; }).result, 2);
        QCoreApplication::processEvents();
        steps.push_back("notice closed");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (std::vector<std::string>{"chosen", "wait returned", "tick runs", "notice closed", "command runs"}));
    EXPECT_FALSE(WaitOrQuestionOpen());
    EXPECT_TRUE(WaitForJobWorkers(10s));
}

TEST(Job, DeepCodeOfTheWorkSeesTheCancelThroughItsThread)
{
    auto gate = std::make_shared<Gate>();
    auto seen = std::make_shared<std::atomic<int>>(0);
    JobOptions options;
    options.deadline = 20ms;
    EXPECT_EQ(CurrentJob(), nullptr);
    const JobOutcome<bool> outcome = RunJob(
        [gate, seen](JobControl& control) {
            const JobControl* job = CurrentJob();
            gate->wait();
            seen->store(job == &control && job->cancelled() ? 3 : 4);
            return true;
        },
        options);
    EXPECT_EQ(outcome.end, JobEnd::TimedOut);
    gate->open();
    ASSERT_TRUE(WaitForJobWorkers(10s));
    EXPECT_EQ(seen->load(), 3);
    EXPECT_EQ(CurrentJob(), nullptr);
}

}  // namespace
}  // namespace korvale
