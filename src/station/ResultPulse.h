#pragma once

#include <QObject>

#include <chrono>

class QTimer;

namespace korvale {

class AbstractSerialPort;
class Clock;

// The pulse on the meter's control line that follows the result bytes, run by a timer: the
// bytes settle for 40 ms, the line goes off for the pulse's interval and comes on again.
// Input that arrives meanwhile is dropped at each step. Each station runs its own, so many
// stations pulse at once without waiting on one another. The steps keep the program clock's
// time: a timer event that comes before a step is due (a test's clock standing still) waits
// for the rest.
class ResultPulse : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds BytesSettleTime{40};

    ResultPulse(AbstractSerialPort& port, const Clock& clock, QObject* parent = nullptr);

    // Starts a pulse of nominal `width` after result bytes just written. A port that is not
    // open gets none; a pulse still running is cut short.
    void start(std::chrono::milliseconds width);
    bool running() const { return m_step != Step::Idle; }

    // The timer's event: the next step of the pulse.
    void SendResultsTimer_Timer();
    QTimer* SendResultsTimer = nullptr;

signals:
    void finished();

private:
    enum class Step { Idle, Settling, LineOff };

    void lineOnDroppingInput();
    void startStep(std::chrono::milliseconds length);

    AbstractSerialPort& m_port;
    const Clock& m_clock;
    std::chrono::milliseconds m_due{0};
    Step m_step = Step::Idle;
    std::chrono::milliseconds m_width{0};
};

}  // namespace korvale
