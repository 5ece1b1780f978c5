#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace korvale {

// The result byte the meter gets after a judged test and the nominal width of the pulse
// on its control line that follows it.
struct MeterResult {
    quint8 byte = 0xFF;
    std::chrono::milliseconds width{55};
};

// The right foot wins over the left foot and the left foot over the wrist, as the outcome
// code names the last failing strap in that order.
MeterResult MeterResultCode(const QString& wristStatus, const QString& leftStatus, const QString& rightStatus);

// Two bits per strap (left foot 6 and 5, wrist 4 and 3, right foot 2 and 1): ok sets both,
// high the upper, low the lower; bit 0 tells that some strap is high or low.
quint8 MeterDetailCode(const QString& wristStatus, const QString& leftStatus, const QString& rightStatus);

// The bytes sent: the result byte, then the detail byte unless it is switched off.
QByteArray MeterResultBytes(const QString& wristStatus, const QString& leftStatus, const QString& rightStatus,
                            bool sendDetailByte);

// The timer interval that makes a pulse of nominal `width`: the timer of the user interface
// overshoots, more so at short intervals.
std::chrono::milliseconds ResultPulseInterval(std::chrono::milliseconds width);

// Sent to the meter every 500 ms while a test may start, to make it blink.
inline constexpr QByteArrayView OkToTestBlink{"BRENMOOR SYSTEMS INC"};

}  // namespace korvale
