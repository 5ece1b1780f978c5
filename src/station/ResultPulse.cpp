/*
 * Runs a control-line pulse after result bytes as a chain of single-shot timer steps: start() arms
 * the settle step, each timeout moves from Settling to LineOff to Idle, and finished() is emitted
 * when the line is back on. Each step is timed against the injected clock, not only the timer, so
 * an early timeout waits out what is left. The port is lent by the owner and must outlive the
 * pulse.
 */
#include "station/ResultPulse.h"

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "station/MeterFeedback.h"

#include <QTimer>

namespace korvale {

ResultPulse::ResultPulse(AbstractSerialPort& port, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_clock(clock)
{
    SendResultsTimer = new QTimer(this);
    SendResultsTimer->setObjectName(QStringLiteral("SendResultsTimer"));
    // Single-shot because each step re-arms the timer with its own length through startStep().
    SendResultsTimer->setSingleShot(true);
    SendResultsTimer->setTimerType(Qt::PreciseTimer);
    connect(SendResultsTimer, &QTimer::timeout, this, &ResultPulse::SendResultsTimer_Timer);
}

void ResultPulse::start(std::chrono::milliseconds width)
{
    // Captured before the reset so a pulse cut short on a closed port still emits finished() to
    // whoever waits on it; on an open port the new pulse simply replaces it.
    const bool wasRunning = running();
    m_step = Step::Idle;
    SendResultsTimer->stop();
    if (!m_port.isOpen()) {
        if (wasRunning)
            emit finished();
        return;
    }
    m_width = width;
    m_step = Step::Settling;
    startStep(BytesSettleTime);
}

void ResultPulse::startStep(std::chrono::milliseconds length)
{
    m_due = m_clock.monotonic() + length;
    SendResultsTimer->start(length);
}

void ResultPulse::SendResultsTimer_Timer()
{
    SendResultsTimer->stop();
    // An early timeout against the clock re-arms for the rest: due at 1040 ms, fired at 1030 ms,
    // the timer restarts for 10 ms. Idle skips this and returns below.
    if (const std::chrono::milliseconds left = m_due - m_clock.monotonic(); m_step != Step::Idle && left.count() > 0) {
        SendResultsTimer->start(left);
        return;
    }
    switch (m_step) {
    case Step::Idle:
        return;
    case Step::Settling:
        // The bytes are out of the port before the line drops.
        lineOnDroppingInput();
        m_port.setDtr(false);
        m_step = Step::LineOff;
        // The off-time comes from the nominal width given to start().
        startStep(ResultPulseInterval(m_width));
        return;
    case Step::LineOff:
        lineOnDroppingInput();
        m_step = Step::Idle;
        emit finished();
        return;
    }
}

// Drops input twice, from the port's buffer and from whatever is still readable, so nothing the
// meter sent during the pulse reaches the reply collector.
void ResultPulse::lineOnDroppingInput()
{
    m_port.setDtr(true);
    m_port.clearInput();
    m_port.readAll();
}

}  // namespace korvale
