#pragma once

#include "FakeClock.h"
#include "platform/Clock.h"

#include <QString>

namespace korvale {
class Program;
}

namespace korvale::test {

// The clock of a station process in the tests of stations sharing files: its lines carry the
// moments of a test clock, a second apart, so that each line is a record of its own and keeps
// its station's order; the waits for a lock that another station holds are real, as those
// stations run meanwhile.
class StationClock final : public Clock {
public:
    QDateTime now() const override { return m_moments.now(); }
    void waitLettingEventsRun(std::chrono::milliseconds duration) override { m_waits.waitLettingEventsRun(duration); }
    std::chrono::milliseconds monotonic() const override { return m_waits.monotonic(); }
    void nextSecond() { m_moments.advance(std::chrono::seconds(1)); }

private:
    FakeClock m_moments;
    SystemClock m_waits;
};

// Makes the one employee of `program` the current one, named "Station" + `number`, `firstName`,
// with a passed test of all three straps.
void setUpStationTests(Program& program, const QString& number, const QString& firstName);

}  // namespace korvale::test
