// Bounded retries with events running in the pauses, and the guard against a nested call.
#include "platform/Retry.h"

#include "FakeClock.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace korvale {
namespace {

TEST(Retry, AttemptsStopAtTheFirstDoneOrGiveUpOrTheLimitWithPausesOnlyBetween)
{
    const struct {
        const char* what;
        std::vector<Attempt> answers;  // Again after the end
        int attempts;
        bool done;
        int made;
    } cases[] = {
        {"done at once", {Attempt::Done}, 13, true, 1},
        {"done at the third", {Attempt::Again, Attempt::Again, Attempt::Done}, 13, true, 3},
        {"done at the last", {Attempt::Again, Attempt::Again, Attempt::Done}, 3, true, 3},
        {"never done", {}, 13, false, 13},
        {"given up", {Attempt::Again, Attempt::GiveUp}, 13, false, 2},
        {"one attempt", {}, 1, false, 1},
    };
    for (const auto& c : cases) {
        test::FakeClock clock;
        std::vector<int> numbers;
        const bool done = retryLettingEventsRun(clock, c.attempts, 250ms, [&](int attempt) {
            numbers.push_back(attempt);
            return size_t(attempt) <= c.answers.size() ? c.answers[size_t(attempt - 1)] : Attempt::Again;
        });
        EXPECT_EQ(done, c.done) << c.what;
        ASSERT_EQ(int(numbers.size()), c.made) << c.what;
        for (int i = 0; i < c.made; ++i)
            EXPECT_EQ(numbers[size_t(i)], i + 1) << c.what;
        // A pause after the last attempt would only delay the answer.
        EXPECT_EQ(clock.waited, (c.made - 1) * 250ms) << c.what;
    }
}

// An event that runs in a pause and calls the same writer again is turned away; the writer's
// own attempt goes on.
TEST(Retry, AWriterCalledAgainFromAnEventInItsPauseIsTurnedAway)
{
    test::FakeClock clock;
    bool busy = false;
    std::vector<bool> nested;
    const auto writer = [&](auto& self) -> bool {
        const ReentryGuard guard(busy);
        if (!guard.granted())
            return false;
        return retryLettingEventsRun(clock, 3, 250ms, [&](int attempt) {
            if (attempt == 1)
                QTimer::singleShot(0, [&] { nested.push_back(self(self)); });
            return attempt == 2 ? Attempt::Done : Attempt::Again;
        });
    };
    EXPECT_TRUE(writer(writer));
    EXPECT_EQ(nested, std::vector<bool>{false});
    EXPECT_FALSE(busy);
    EXPECT_TRUE(writer(writer));  // free again once the first has returned
}

}  // namespace
}  // namespace korvale
