#pragma once

#include "server/StationTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace korvale {

struct Settings;
struct TestOutcome;

// The meter of a station learns its result from the bytes sent after the evaluation and from
// the length of a pulse on the port's control line that follows them. Each station port has
// one timer; every tick stops it, and a state that needs another tick says so with the next
// interval. Nothing here touches a port or a timer: the station server carries out the steps.

// Sent every 500 ms to the meters of stations that wait for a test, to make them blink.
inline constexpr QByteArrayView StationOkToTestBlink{"BRENMOOR SYSTEMS INC "};

inline constexpr qint32 PulseDelayMilliseconds = 40;
// A reply that stops this long before it is complete is a communication failure.
inline constexpr qint32 FragmentTimeoutMilliseconds = 1000;

// How long an identified employee has for a test or a retest: RetestSeconds; 0 is no limit.
qint32 MeterTimerInterval(const Settings& settings);

// What the meter port of a station does after its reply was evaluated.
struct MeterResultStep {
    QByteArray bytes;        // sent in one write; empty: nothing is sent
    qint32 pulseWidth = 0;   // milliseconds the control line stays off
    PortState next = PortState::Idle;
    std::optional<qint32> interval;  // the timer's next interval; none: it stays stopped
};

// The result byte and the detail byte of the judged `outcome` (the detail byte only when
// `sendDetailByte`), then the pulse 40 ms later. A communication failure has no result byte:
// nothing is sent and the employee gets the retest time. Without an outcome (nobody was
// identified at the station) nothing is sent and the port rests.
MeterResultStep SendResultsBackToMeterMultiple(const TestOutcome* outcome, bool sendDetailByte,
                                               const Settings& settings);

// What a tick of a meter (or shared) port's timer asks of the station.
struct MeterTick {
    PortState next = PortState::Idle;
    std::optional<qint32> interval;      // the timer's next interval; none: it stays stopped
    std::optional<bool> controlLine;     // switch the control line on (true) or off (false)
    bool flushInput = false;             // drop what the port has received
    std::optional<QString> action;       // the new text of the station's "Action" cell
    std::optional<QString> message;      // shown for 2 seconds

    // The end of a turn.
    bool testEnded = false;      // StationTestEnded is set
    bool writeExitLine = false;  // the exit line of the station's employee, when there is one
    bool clearEmployee = false;  // nobody is identified at the station any more
    // The reply stopped half-way: the communication failure is set, the meter buffer emptied,
    // and the station's employee, when there is one, gets its communication-failure log line
    // and measurement log row. Nothing is sent to the meter.
    bool comFail = false;
};

// The tick in `state`. `actionCell` is the station's "Action" text: a test time that runs out
// after a failed test ("Fail") ends the turn without an exit line.
MeterTick MeterTimerTick(PortState state, const QString& actionCell, qint32 pulseWidth, const Settings& settings);

// Stopping a station's meter timer (a badge read at the station) in the middle of a pulse
// must put the control line back on, or the meter is left with it off.
bool StopLeavesControlLineOff(PortState state);

// Whether the blink tick sends the blink text to a station's meter port.
bool BlinksOkToTest(const Settings& settings, PortState meterPortState, bool portOpen);

}  // namespace korvale
