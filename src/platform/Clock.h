#pragma once

#include <QDate>
#include <QDateTime>

#include <chrono>

namespace korvale {

// The time of day and the waits that let pending events run. Logic takes "now" from here so
// that tests can set it; a test clock also makes waits instantaneous.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }

    // The local date, time and offset from UTC of now, for a record made while a meter waits for
    // its answer: without the looks at the system's time zone file that now() takes. A time at
    // the offset of that moment, which arithmetic keeps at that offset.
    virtual QDateTime nowAtLocalOffset() const { return now(); }

    // Waits `duration` while timers, serial events and windows keep running, as an open wait
    // (OpenWaits.h). The wait is measured on a monotonic clock, so it does not end early at
    // midnight.
    virtual void waitLettingEventsRun(std::chrono::milliseconds duration) = 0;

    // Time that only moves forward, for measuring intervals (a test clock's moves as the test
    // moves it); its origin is arbitrary.
    virtual std::chrono::milliseconds monotonic() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QDateTime nowAtLocalOffset() const override;
    void waitLettingEventsRun(std::chrono::milliseconds duration) override;
    std::chrono::milliseconds monotonic() const override;
};

}  // namespace korvale
