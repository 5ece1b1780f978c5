#pragma once

#include <QStringView>

#include <chrono>

class QObject;
class QTimer;

namespace korvale::test {

class FakeClock;

// A timer `owner` keeps to itself, found by its name as a user's tools find it; null when it
// has none of that name.
QTimer* namedTimer(const QObject& owner, QStringView name);

// Runs the timer `name` of `owner` until it stays stopped, as the event loop would on the
// program's clock: each time the clock moves by the timer's interval and its event comes at
// once. A test fails when `owner` has no such timer.
void runTimerOut(const QObject& owner, QStringView name, FakeClock& clock);

// The events of a repeating `timer` for `span` of the program's clock: each time the clock
// moves by the timer's interval and its event comes at once, as long as the timer runs.
void runTimerFor(QTimer& timer, FakeClock& clock, std::chrono::milliseconds span);

// The result pulse of a station's meter port runs its course.
void finishResultPulse(const QObject& meterPort, FakeClock& clock);

}  // namespace korvale::test
