#pragma once

#include "platform/Clock.h"

namespace korvale::test {

// A clock that stands still until a test moves it; waits move it and let events run once,
// counted as an open wait as the system clock's are.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5)))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void advance(std::chrono::milliseconds by)
    {
        m_now = m_now.addMSecs(by.count());
        m_monotonic += by;
    }

    void waitLettingEventsRun(std::chrono::milliseconds duration) override;
    // Moves with advance() and the waits only, not with set().
    std::chrono::milliseconds monotonic() const override { return m_monotonic; }

    std::chrono::milliseconds waited{0};

private:
    QDateTime m_now;
    std::chrono::milliseconds m_monotonic{0};
};

}  // namespace korvale::test
