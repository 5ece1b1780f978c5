/*
 * Builds the texts of the serial port messages: a fixed caption, the text for a port that failed
 * to open or reopen, and the start-up text about a port map file that was not read. The device
 * note and the map refusal come from the serial port layer.
 */
#include "station/PortProblem.h"

#include "common/NumberText.h"
#include "platform/SerialPort.h"

namespace korvale {

QString PortProblemCaption()
{
    return QStringLiteral("Com port problem.");
}

QString PortProblemText(PortAttempt attempt, qint64 number, const QString& programDir, const QString& systemReason)
{
    // The number carries its sign's blank, so two blanks follow "port".
    const QString tried = attempt == PortAttempt::Open ? QStringLiteral("Error trying to read Com port ")
                                                       : QStringLiteral("Error trying to reopen Com port ");
    return tried + SignedNumberText(number)
           + QStringLiteral(".  Please make sure the correct com port is selected in the setup menu.")
           + SerialDeviceNote(number, programDir, systemReason);
}

QString PortMapProblemText(const QString& programDir)
{
    const QString refusal = SerialPortMapRefusal(programDir);
    // An empty refusal means the file was read or is not there, so there is no message.
    if (refusal.isEmpty())
        return {};
    return QStringLiteral("COMPORTS.TXT of the program folder was not read: %1.  Until it is mended no serial port "
                          "is opened; once it is, each port opens when it is next tried (at the port check of a "
                          "station server, at the next test of a single station).")
        .arg(refusal);
}

}  // namespace korvale
