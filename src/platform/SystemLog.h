#pragma once

#include <QByteArray>
#include <QString>

namespace korvale {

// Where the system's log daemon (the journal, rsyslog) takes messages on this machine.
inline const QString SystemLogSocket = QStringLiteral("/dev/log");

// Sends `message` (UTF-8, one line) to the system log as one entry of the program's own, of
// the user facility and error severity, over the datagram socket at `socketPath`. Never waits
// for the daemon: a log that is not there or is full takes nothing. True when it took it.
bool SendToSystemLog(const QByteArray& message, const QString& socketPath = SystemLogSocket);

}  // namespace korvale
