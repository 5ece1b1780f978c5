#pragma once

#include <QDateTime>
#include <QString>

namespace korvale {

class Program;

// Appends one entry to OPERATION.TXT: a line break, the date and time
// ("MM/dd/yyyy hh:mm:ss" with the locale's separators), ", " and the message. Above 20000
// bytes the file first moves to OPERATION_OLD.TXT and starts again. A failure loses the
// entry and opens no window of its own, so an unwritable file never starts a chain of
// messages that each try to log themselves; it returns false.
bool AppendOperationsLog(Program& program, const QString& message);

// The entry as written, for the moment `at`.
QString OperationsLogEntry(const Program& program, const QDateTime& at, const QString& message);

}  // namespace korvale
