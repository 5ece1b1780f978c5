/*
 * Computes, without touching ports or timers, what a station's meter port does after its reply is
 * judged and on each tick of its timer. A judged result moves to PassPulseDelay or FailPulseDelay
 * with a 40 ms interval. That tick switches the control line off for pulseWidth, and the next
 * switches it back on; a pass then rests in Idle, while a fail returns to AwaitingTest with the
 * retest time. A tick while the reply is still arriving counts as a communication failure.
 */
#include "server/StationFeedback.h"

#include "common/Settings.h"
#include "common/TestOutcome.h"
#include "station/MeterFeedback.h"

namespace korvale {

namespace {

constexpr quint8 PassByte = 0xFF;

MeterTick rest(MeterTick tick)
{
    // Idle with no interval leaves the timer stopped after this tick.
    tick.next = PortState::Idle;
    tick.interval.reset();
    return tick;
}

}  // namespace

qint32 MeterTimerInterval(const Settings& settings)
{
    // RetestSeconds of 30 gives 30000 ms.
    return qint32(settings.RetestSeconds) * 1000;
}

MeterResultStep SendResultsBackToMeterMultiple(const TestOutcome* outcome, bool sendDetailByte,
                                               const Settings& settings)
{
    MeterResultStep step;
    // The default step sends nothing, rests in Idle and leaves the timer stopped.
    if (!outcome)
        return step;
    if (outcome->ComFailFlag != 0) {
        // The meter has no byte for a reply it sent badly; the employee simply tests again.
        step.next = PortState::AwaitingTest;
        step.interval = MeterTimerInterval(settings);
        return step;
    }
    const MeterResult result = MeterResultCode(outcome->WristStatus, outcome->LeftStatus, outcome->RightStatus);
    step.bytes = MeterResultBytes(outcome->WristStatus, outcome->LeftStatus, outcome->RightStatus, sendDetailByte);
    step.pulseWidth = qint32(ResultPulseInterval(result.width).count());
    // Only a result byte of 0xFF takes the pass pulse; any other byte takes the fail pulse, which
    // leads back to a retest.
    step.next = result.byte == PassByte ? PortState::PassPulseDelay : PortState::FailPulseDelay;
    step.interval = PulseDelayMilliseconds;
    return step;
}

MeterTick MeterTimerTick(PortState state, const QString& actionCell, qint32 pulseWidth, const Settings& settings)
{
    MeterTick tick;
    switch (state) {
    case PortState::AwaitingTest:
        // After a failed test the employee is cleared without setting testEnded or writing an exit
        // line. Otherwise both follow, the exit line only when LogExitTime is non-zero.
        if (actionCell == QLatin1String("Fail")) {
            tick.action = QStringLiteral("Time up - employee failed test");
        } else {
            tick.action = QStringLiteral("Time up - employee did not test");
            tick.testEnded = true;
            tick.writeExitLine = settings.LogExitTime != 0;
        }
        tick.clearEmployee = true;
        return rest(tick);
    case PortState::ReplyArriving:
        tick.comFail = true;
        tick.action = QStringLiteral("ComFail - button released too soon");
        tick.next = PortState::AwaitingTest;
        tick.interval = MeterTimerInterval(settings);
        return tick;
    case PortState::PassPulseDelay:
    case PortState::FailPulseDelay:
        tick.controlLine = false;
        tick.flushInput = true;
        tick.next = state == PortState::PassPulseDelay ? PortState::PassPulseLow : PortState::FailPulseLow;
        tick.interval = pulseWidth;
        return tick;
    case PortState::PassPulseLow:
        tick.controlLine = true;
        tick.flushInput = true;
        return rest(tick);
    case PortState::FailPulseLow:
        tick.controlLine = true;
        tick.flushInput = true;
        tick.next = PortState::AwaitingTest;
        tick.interval = MeterTimerInterval(settings);
        return tick;
    case PortState::RelayHeld:
        tick.action = QString();
        return rest(tick);
    // An Idle tick keeps its state, leaves the timer stopped and reports the message below.
    case PortState::Idle:
        break;
    }
    tick.next = state;
    tick.message = QStringLiteral("Problem getting meter RS232 reading");
    return tick;
}

bool StopLeavesControlLineOff(PortState state)
{
    // In the Low states the control line is off until their tick switches it on again.
    return state == PortState::PassPulseLow || state == PortState::FailPulseLow;
}

bool BlinksOkToTest(const Settings& settings, PortState meterPortState, bool portOpen)
{
    return settings.BlinkLedIfOkToTest != 0 && settings.NumberOfRemoteMeters > 0
           && meterPortState == PortState::AwaitingTest && portOpen;
}

}  // namespace korvale
