#pragma once

#include <QString>

namespace korvale {

class Program;
struct RemoteTestResult;

// The test log Log.txt: one line per test, communication failure and exit, appended by the
// stations that share it, and the records of the remote test-result database. LogDbUsage
// routes each test: 1 insert, then append whatever the outcome; 2 insert only; 3 append,
// then transfer the log and drop the lines sent; anything else append only. A test is never
// lost: under "insert only" a failed insert, or no database set up, appends the line too.

// Writes the test of CurrentTest for CurrentEmployee, or its communication-failure line
// when ComFailFlag is set. `stationText` loses its blanks (and any comma or line break), the
// caller's variable with it; when something is left, the line ends with the station and the
// GMT difference.
void WriteTestLogLine(Program& program, QString& stationText);

// Writes the exit of CurrentEmployee (leaving the protected area).
void WriteExitLogLine(Program& program, QString& stationText);

// Appends `line` (no line end) to Log.txt on a line of its own: up to 13 attempts 0.25 s
// apart while events run, under the write lock. With LockLogFile set a lock that stays held is
// a failure; without it the line is then written past the lock. A line that could not be
// written goes to OPERATION.TXT (or the error output) and the failure is shown. In buffer mode
// the log is then transferred, or, when the line could not be written, `record` goes straight
// to the database.
void AppendLogLine(Program& program, const QString& line, const RemoteTestResult& record);

// Removes the first `count` lines of Log.txt, rewriting it whole under the write lock; lines
// that stations without the lock append meanwhile are carried over once the new file is in
// place. False, with a message, when it could not.
bool DropLeadingLogLines(Program& program, qint32 count);

}  // namespace korvale
