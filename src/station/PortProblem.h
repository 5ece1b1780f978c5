#pragma once

#include <QString>

namespace korvale {

// The message about a serial port that would not open, alike for a single station's meter port
// and a station server's ports, so a site reads the same advice wherever a port fails.
QString PortProblemCaption();

enum class PortAttempt {
    Open,    // the port was being opened (start-up, a setup change)
    Reopen,  // the periodic check tried again a port that had closed
};

// What was tried on port `number`, the advice, the device tried and where its name came from
// (COMPORTS.TXT of `programDir`, or why that was not read), and the system's reason when it gave one.
QString PortProblemText(PortAttempt attempt, qint64 number, const QString& programDir, const QString& systemReason);

// The message at start-up about a COMPORTS.TXT of `programDir` that is there but was not read,
// which leaves every port closed until it is mended; empty when the file was read or is not
// there.
QString PortMapProblemText(const QString& programDir);

}  // namespace korvale
