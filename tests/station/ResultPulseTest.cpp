/*
 * Checks ResultPulse, which after start(width) on an open port lets the pending bytes settle,
 * clears the port's input, turns the line off for the pulse and on again, and emits finished once.
 * Each step runs from SendResultsTimer. FakeClock and FakeSerialPort record every line change with
 * its time, so runPulse can turn the changes into offsets from the start. A timer event that comes
 * early re-arms the timer for the time still left. A closed port gets no pulse, and a new start
 * replaces a pulse that is still running.
 */
#include "station/ResultPulse.h"

#include "FakeClock.h"
#include "FakeSerialPort.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using std::chrono::milliseconds;

// Steps the pulse as its timer would, the clock moving with it; the line's changes in
// milliseconds after the start.
std::vector<std::pair<qint64, bool>> runPulse(ResultPulse& pulse, test::FakeClock& clock, test::FakeSerialPort& port)
{
    // The start is taken before any step, and the index skips changes recorded earlier, so only
    // this run's changes are reported, as offsets from this moment.
    const QDateTime start = clock.now();
    const size_t before = port.lineChanges.size();
    while (pulse.running()) {
        EXPECT_TRUE(pulse.SendResultsTimer->isActive());
        // The clock moves by exactly the timer's interval before each event, as it would with a
        // real timer.
        clock.advance(milliseconds(pulse.SendResultsTimer->interval()));
        pulse.SendResultsTimer_Timer();
    }
    std::vector<std::pair<qint64, bool>> changes;
    for (size_t i = before; i < port.lineChanges.size(); ++i)
        changes.emplace_back(start.msecsTo(port.lineChanges[i].at), port.lineChanges[i].on);
    return changes;
}

TEST(ResultPulse, TheLineGoesOffAfterTheBytesSettleAndOnAgainAfterThePulse)
{
    // Each pair gives a pulse width and the expected time the line stays off, which differs from
    // the width itself.
    for (const auto& [width, interval] : {std::pair{55, 41}, std::pair{110, 108}, std::pair{385, 383}}) {
        SCOPED_TRACE(width);
        test::FakeClock clock;
        test::FakeSerialPort port(clock);
        port.open();
        ResultPulse pulse(port, clock);
        int finished = 0;
        QObject::connect(&pulse, &ResultPulse::finished, [&] { ++finished; });

        pulse.start(milliseconds(width));
        EXPECT_TRUE(pulse.running());
        EXPECT_TRUE(port.lineChanges.empty()) << "nothing happens before the bytes have settled";
        port.pending = "noise";
        // At 40 ms the line is turned on and then off. It comes on again `interval` later, for
        // example at 40 + 41 = 81 ms for a 55 ms pulse.
        const std::vector<std::pair<qint64, bool>> expected{{40, true}, {40, false}, {40 + interval, true}};
        EXPECT_EQ(runPulse(pulse, clock, port), expected);
        EXPECT_TRUE(port.dtr());
        EXPECT_EQ(port.inputClears, 2);
        EXPECT_TRUE(port.pending.isEmpty());
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(pulse.SendResultsTimer->isActive());

        // A finished pulse ignores a late timer event and emits nothing more.
        pulse.SendResultsTimer_Timer();  // a late event of the timer does nothing
        EXPECT_EQ(finished, 1);
    }
}

// On a busy machine the timer's event may come while the program's clock says the step is not
// due yet (a test's clock has not moved): the step waits for the rest of its time.
TEST(ResultPulse, ATimerEventBeforeTheStepIsDueWaitsForTheRest)
{
    test::FakeClock clock;
    test::FakeSerialPort port(clock);
    port.open();
    ResultPulse pulse(port, clock);
    pulse.start(milliseconds(110));
    clock.advance(milliseconds(15));
    pulse.SendResultsTimer_Timer();
    EXPECT_TRUE(port.lineChanges.empty());
    EXPECT_TRUE(pulse.SendResultsTimer->isActive());
    // At 15 ms the 40 ms settling step is not yet due, so the timer is set for the remaining 25
    // ms.
    EXPECT_EQ(pulse.SendResultsTimer->interval(), 25);

    clock.advance(milliseconds(25));
    pulse.SendResultsTimer_Timer();
    ASSERT_EQ(port.lineChanges.size(), 2u);
    // An event during the pulse, with the clock unmoved, changes nothing.
    pulse.SendResultsTimer_Timer();
    EXPECT_EQ(port.lineChanges.size(), 2u) << "the line stays off for the pulse";
    clock.advance(milliseconds(108));
    pulse.SendResultsTimer_Timer();
    EXPECT_EQ(port.lineChanges.size(), 3u);
    EXPECT_FALSE(pulse.running());
}

// Starting on a port that was never opened neither runs the pulse nor arms its timer.
TEST(ResultPulse, AClosedPortGetsNoPulse)
{
    test::FakeClock clock;
    test::FakeSerialPort port(clock);
    ResultPulse pulse(port, clock);
    pulse.start(milliseconds(55));
    EXPECT_FALSE(pulse.running());
    EXPECT_FALSE(pulse.SendResultsTimer->isActive());
    EXPECT_TRUE(port.lineChanges.empty());
}

TEST(ResultPulse, ANewPulseTakesThePlaceOfOneStillRunning)
{
    test::FakeClock clock;
    test::FakeSerialPort port(clock);
    port.open();
    ResultPulse pulse(port, clock);
    int finished = 0;
    QObject::connect(&pulse, &ResultPulse::finished, [&] { ++finished; });
    pulse.start(milliseconds(385));
    clock.advance(milliseconds(40));
    pulse.SendResultsTimer_Timer();
    EXPECT_FALSE(port.dtr());

    pulse.start(milliseconds(55));
    // Offsets count from the second start. It settles for its own 40 ms and then, as with any 55
    // ms pulse, keeps the line off for 41 ms.
    const std::vector<std::pair<qint64, bool>> expected{{40, true}, {40, false}, {81, true}};
    EXPECT_EQ(runPulse(pulse, clock, port), expected);
    // The replaced pulse never finishes, so only one finished signal comes.
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace korvale
