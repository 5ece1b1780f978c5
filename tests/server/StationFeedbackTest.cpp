/*
 * Checks what the server does at a meter port with a judged outcome and with timer ticks.
 * SendResultsBackToMeterMultiple turns the outcome into the bytes to send, a pulse width, the next
 * port state and the wait before it. MeterTimerTick then moves the port on: a pulse delay switches
 * the control line off for the pulse width, and the pulse end switches it on again. That end
 * leaves a passed turn Idle and sends a failed one back to AwaitingTest for the retest time.
 * Further helpers decide whether stopping leaves the line off and whether an LED blinks.
 */
#include "server/StationFeedback.h"

#include "common/Settings.h"
#include "common/TestOutcome.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Retest seconds become the millisecond intervals the cases expect, so 10 gives 10000.
Settings retestIn(qint16 seconds)
{
    Settings s;
    SetSettingsDefaults(s);
    s.RetestSeconds = seconds;
    return s;
}

// Only the statuses are set, so the outcome is no communication failure.
TestOutcome judged(const char* wrist, const char* left, const char* right)
{
    TestOutcome outcome;
    outcome.WristStatus = QLatin1String(wrist);
    outcome.LeftStatus = QLatin1String(left);
    outcome.RightStatus = QLatin1String(right);
    return outcome;
}

TEST(StationFeedback, ResultBytesAndPulseFollowTheStatuses)
{
    const Settings s = retestIn(10);
    struct Case {
        const char* wrist;
        const char* left;
        const char* right;
        const char* bytes;
        qint32 pulse;
        PortState next;
    };
    // Every passing combination, exempt ones included, gets the pulse width 41 and goes to
    // PassPulseDelay. A failing status gives another width and FailPulseDelay.
    const Case cases[] = {
        {"Wok", "Lok", "Rok", "FF7E", 41, PortState::PassPulseDelay},
        {"Whi", "Llo", "Rok", "F837", 218, PortState::FailPulseDelay},  // the left foot before the wrist
        {"Wlo", "Lhi", "Rlo", "E04B", 328, PortState::FailPulseDelay},
        {"Wlo", "Lok", "Rhi", "C06D", 383, PortState::FailPulseDelay},
        {"Wok", "Lhi", "Rok", "F05F", 273, PortState::FailPulseDelay},
        {"Wlo", "Lok", "Rok", "FE6F", 108, PortState::FailPulseDelay},
        {"Whi", "Lok", "Rok", "FC77", 163, PortState::FailPulseDelay},
        {"W- ", "L- ", "R- ", "FF00", 41, PortState::PassPulseDelay},  // exempt
        {"Wok", "L- ", "R- ", "FF18", 41, PortState::PassPulseDelay},
    };
    for (const Case& c : cases) {
        const TestOutcome outcome = judged(c.wrist, c.left, c.right);
        const MeterResultStep step = SendResultsBackToMeterMultiple(&outcome, true, s);
        EXPECT_EQ(step.bytes.toHex().toUpper(), QByteArray(c.bytes)) << c.wrist << c.left << c.right;
        EXPECT_EQ(step.pulseWidth, c.pulse) << c.wrist << c.left << c.right;
        EXPECT_EQ(step.next, c.next);
        EXPECT_EQ(step.interval, PulseDelayMilliseconds);
    }
    const TestOutcome pass = judged("Wok", "Lok", "Rok");
    // With the second argument false, a pass sends the single byte FF instead of two bytes.
    EXPECT_EQ(SendResultsBackToMeterMultiple(&pass, false, s).bytes, QByteArray::fromHex("FF"));
}

TEST(StationFeedback, NothingIsSentWithoutAJudgedReply)
{
    const Settings s = retestIn(12);
    // A communication failure after a passed test at another station: its statuses are stale.
    TestOutcome comFail = judged("Wok", "Lok", "Rok");
    comFail.ComFailFlag = FlagTrue;
    // With ComFailFlag set nothing is sent, whatever the statuses. The port then waits the retest
    // time, 12 seconds, for a new test.
    const MeterResultStep retest = SendResultsBackToMeterMultiple(&comFail, true, s);
    EXPECT_TRUE(retest.bytes.isEmpty());
    EXPECT_EQ(retest.next, PortState::AwaitingTest);
    EXPECT_EQ(retest.interval, 12000);

    // No outcome sends nothing and leaves the port Idle with no timer.
    const MeterResultStep nobody = SendResultsBackToMeterMultiple(nullptr, true, s);
    EXPECT_TRUE(nobody.bytes.isEmpty());
    EXPECT_EQ(nobody.next, PortState::Idle);
    EXPECT_EQ(nobody.interval, std::nullopt);
}

TEST(StationFeedback, PulseTicksSwitchTheControlLineAndEndPassedAndFailedTurnsApart)
{
    const Settings s = retestIn(10);
    struct Case {
        PortState state;
        bool lineOn;
        PortState next;
        std::optional<qint32> interval;
    };
    const Case cases[] = {
        {PortState::PassPulseDelay, false, PortState::PassPulseLow, 41},
        {PortState::PassPulseLow, true, PortState::Idle, std::nullopt},
        {PortState::FailPulseDelay, false, PortState::FailPulseLow, 41},
        {PortState::FailPulseLow, true, PortState::AwaitingTest, 10000},
    };
    for (const Case& c : cases) {
        // The pulse width 41 passed in comes back as the interval after each delay state. The
        // retest interval of a failed turn is RetestSeconds times 1000.
        const MeterTick tick = MeterTimerTick(c.state, QString(), 41, s);
        EXPECT_EQ(tick.controlLine, c.lineOn) << int(c.state);
        EXPECT_TRUE(tick.flushInput);
        EXPECT_EQ(tick.next, c.next);
        EXPECT_EQ(tick.interval, c.interval);
        EXPECT_FALSE(tick.clearEmployee);
        EXPECT_FALSE(tick.action);
    }
}

TEST(StationFeedback, TheTestTimeRunningOutEndsTheTurn)
{
    Settings s = retestIn(10);
    s.LogExitTime = FlagTrue;

    // The action and flags follow the message in place when time runs out. A waiting employee did
    // not test, which ends the test and, with LogExitTime set, writes an exit line. After "Fail"
    // neither happens. Both cases clear the employee and leave the port Idle.
    const MeterTick waited = MeterTimerTick(PortState::AwaitingTest, QStringLiteral("Found name - waiting for test"), 0, s);
    EXPECT_EQ(waited.action, QStringLiteral("Time up - employee did not test"));
    EXPECT_TRUE(waited.testEnded);
    EXPECT_TRUE(waited.writeExitLine);
    EXPECT_TRUE(waited.clearEmployee);
    EXPECT_EQ(waited.next, PortState::Idle);
    EXPECT_EQ(waited.interval, std::nullopt);

    const MeterTick failed = MeterTimerTick(PortState::AwaitingTest, QStringLiteral("Fail"), 0, s);
    EXPECT_EQ(failed.action, QStringLiteral("Time up - employee failed test"));
    EXPECT_FALSE(failed.testEnded);
    EXPECT_FALSE(failed.writeExitLine);
    EXPECT_TRUE(failed.clearEmployee);
    EXPECT_EQ(failed.next, PortState::Idle);

    s.LogExitTime = FlagFalse;
    EXPECT_FALSE(MeterTimerTick(PortState::AwaitingTest, QString(), 0, s).writeExitLine);
}

TEST(StationFeedback, AReplyThatStopsIsACommunicationFailureAndARetest)
{
    // A reply that stops before it is complete counts as a communication failure. The line stays
    // off and the port waits the retest time, 7 seconds.
    const MeterTick tick = MeterTimerTick(PortState::ReplyArriving, QString(), 0, retestIn(7));
    EXPECT_TRUE(tick.comFail);
    EXPECT_EQ(tick.action, QStringLiteral("ComFail - button released too soon"));
    EXPECT_EQ(tick.next, PortState::AwaitingTest);
    EXPECT_EQ(tick.interval, 7000);
    EXPECT_FALSE(tick.controlLine);
}

TEST(StationFeedback, TheHoldEndsAndAnUnexpectedTickOnlySaysSo)
{
    const Settings s = retestIn(10);
    const MeterTick held = MeterTimerTick(PortState::RelayHeld, QString(), 0, s);
    // The end of a relay hold sets an empty action. An unexpected tick on an Idle port sets no
    // action and only gives a message.
    EXPECT_EQ(held.action, QString());
    EXPECT_EQ(held.next, PortState::Idle);
    EXPECT_EQ(held.interval, std::nullopt);

    const MeterTick idle = MeterTimerTick(PortState::Idle, QString(), 0, s);
    EXPECT_EQ(idle.message, QStringLiteral("Problem getting meter RS232 reading"));
    EXPECT_EQ(idle.next, PortState::Idle);
    EXPECT_EQ(idle.interval, std::nullopt);
    EXPECT_FALSE(idle.action);
}

TEST(StationFeedback, StoppingDuringAPulseLeavesTheLineOff)
{
    // Only the pulse-low states, where the next tick would switch the line back on, leave it off
    // when stopped.
    for (PortState state : {PortState::PassPulseLow, PortState::FailPulseLow})
        EXPECT_TRUE(StopLeavesControlLineOff(state));
    for (PortState state : {PortState::Idle, PortState::AwaitingTest, PortState::PassPulseDelay,
                            PortState::FailPulseDelay, PortState::RelayHeld, PortState::ReplyArriving})
        EXPECT_FALSE(StopLeavesControlLineOff(state));
}

TEST(StationFeedback, OnlyWaitingOpenMetersBlink)
{
    Settings s = retestIn(10);
    s.NumberOfRemoteMeters = 2;
    s.BlinkLedIfOkToTest = FlagTrue;
    EXPECT_EQ(StationOkToTestBlink.size(), 21);
    // Blinking needs the setting on, the port in AwaitingTest and the third argument true; any one
    // of them missing stops it.
    EXPECT_TRUE(BlinksOkToTest(s, PortState::AwaitingTest, true));
    EXPECT_FALSE(BlinksOkToTest(s, PortState::AwaitingTest, false));
    EXPECT_FALSE(BlinksOkToTest(s, PortState::Idle, true));
    EXPECT_FALSE(BlinksOkToTest(s, PortState::ReplyArriving, true));
    s.BlinkLedIfOkToTest = FlagFalse;
    EXPECT_FALSE(BlinksOkToTest(s, PortState::AwaitingTest, true));
}

}  // namespace
}  // namespace korvale
