#pragma once

#include <chrono>
#include <functional>

namespace korvale {

class Clock;

// What one attempt of a retried step says.
enum class Attempt {
    Done,
    Again,   // worth another attempt after the pause
    GiveUp,  // whatever stopped it stays; no more attempts
};

// Makes up to `attempts` attempts (numbered from 1), `pause` apart, while events run; true
// when one was Done. Nothing is waited for inside the system: a lock or file that another
// program keeps must not freeze the station, so the wait is always bounded. A program that is
// ending makes no more attempts: false, after the attempt before.
//
// Re-entry: timers, serial events and windows run during the pauses, and one of them may call
// the same writer again. Writers of shared files are guarded against that: each holds a
// ReentryGuard on its own flag while it runs, and a nested call, finding the flag set, returns
// false (or Busy) at once instead of writing inside the outer one's work.
bool retryLettingEventsRun(Clock& clock, int attempts, std::chrono::milliseconds pause,
                           const std::function<Attempt(int attempt)>& attempt);

// Sets `busy` for its lifetime when it was clear; granted() is false for a nested call.
class ReentryGuard {
public:
    explicit ReentryGuard(bool& busy)
        : m_busy(busy)
        , m_granted(!busy)
    {
        m_busy = true;
    }
    ~ReentryGuard()
    {
        if (m_granted)
            m_busy = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

    bool granted() const { return m_granted; }

private:
    bool& m_busy;
    bool m_granted;
};

}  // namespace korvale
