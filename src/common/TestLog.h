#pragma once

#include "common/OperationsLog.h"
#include "common/Outcome.h"
#include "platform/Flag.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace korvale {

class Clock;
class EmployeeTable;
class ResultDatabase;
struct EmployeeRecord;
struct LogTransferState;
struct MessageCentre;
struct ProgramFiles;
struct RemoteTestResult;
struct Settings;
struct TestOutcome;

// The test log Log.txt: one line per test, communication failure and exit, appended by the
// stations that share it, and the records of the remote test-result database. LogDbUsage
// routes each test: 1 insert, then append whatever the outcome; 2 insert only; 3 append,
// then transfer the log and drop the lines sent; anything else append only. A test is never
// lost: under "insert only" a failed insert, or no database set up, appends the line too.

// What the writers of the test log work on: the settings that route and lock it, its path
// and that of the file of lines it did not take, the language its lines are encoded in, the
// result database (none: not set up) with the state of a buffered transfer, and the operations
// log. It refers to parts the program owns.
struct TestLogWriter {
    const Settings& settings;
    const ProgramFiles& files;
    const StationLanguage& language;
    Clock& clock;
    ResultDatabase* resultDatabase;
    LogTransferState& transfer;
    OperationsLogTarget operationsLog;
    // Runs between the opening of the log and a write past its lock (tests delay it there).
    std::function<void()> beforeUnlockedWrite = {};
    // Shows what an attempt made later from the event loop has to say (none: it is dropped).
    std::function<void(const Outcome&)> tellLater = {};
};

// What the log line of a test says of it. After a communication failure the statuses and
// readings are not written, so they may still hold the test before.
struct LoggedTest {
    QString WristStatus;  // "Wok", "Wlo", "Whi" or "W- " (not used)
    QString LeftStatus;
    QString RightStatus;
    float WristReading = 0;
    float LeftReading = 0;
    float RightReading = 0;
    Flag ComFailFlag = 0;
    Flag TwoDecimalMeter = FlagTrue;
};

// What the log line of `test` says of it.
LoggedTest loggedTest(const TestOutcome& test);

enum class LogLineKind {
    Test,  // the test, or its communication-failure line when ComFailFlag is set
    Exit,  // the employee leaves the protected area
};

// The station as the log holds it: without blanks, commas, line breaks or control characters.
QString LogStationText(const QString& text);

// Writes the line of `kind` for `employee` at `now` to the log and the database as LogDbUsage
// routes it. When the station (cleaned as LogStationText does) is not empty, the line ends
// with it and the GMT difference of `now`. Names and ID are written as fields (CleanFieldText);
// OPERATION.TXT notes when that changed them. Everything is read from the arguments before the
// first wait, so events that run meanwhile may change the table and the test.
Outcome WriteLogLine(const TestLogWriter& log, LogLineKind kind, const EmployeeRecord& employee, const LoggedTest& test,
                     const QString& stationText, const QDateTime& now);

// WriteLogLine for the current employee of `employees`, `test` and the clock's time, its
// messages shown; nothing without a current employee. `stationText` is cleaned as
// LogStationText does, the caller's variable with it.
void WriteTestLogLine(const TestLogWriter& log, const MessageCentre& messages, const EmployeeTable& employees,
                      const TestOutcome& test, QString& stationText);
// The same for `employee`, whether or not the table still holds them.
void WriteTestLogLine(const TestLogWriter& log, const MessageCentre& messages, const EmployeeRecord& employee,
                      const TestOutcome& test, QString& stationText);
void WriteExitLogLine(const TestLogWriter& log, const MessageCentre& messages, const EmployeeTable& employees,
                      const TestOutcome& test, QString& stationText);

// Appends `line` (no line end) to Log.txt on a line of its own, line breaks and control
// characters as blanks, which OPERATION.TXT notes, under the write lock, synced. It ends in one
// of four ways:
// - the log takes it at once (behind lines that waited): done;
// - the log does not take it at once (held by another program, not there) or earlier lines
//   still wait: it is made durable in the pending file of the program folder (PendingLog.h),
//   and moved from there into the log in up to 13 attempts 0.25 s apart made from the event
//   loop, never in a wait of this call; the last failed attempt says why and where the lines
//   wait, and they go in with the next line the log takes, at a later attempt every 30 s on
//   the program's clock, or at the next start. A name that is no file under the pending file's
//   name is set aside by name and holds no earlier lines. With
//   LockLogFile set a lock that stays held is such a failure; without it the lines are then
//   written past the lock, and written again to a log that a rewrite replaced meanwhile unless
//   the rewrite took them along;
// - the log refuses it for good (a full disk, a name that is no file) and it could not wait: it
//   is kept in UNRECORDED.TXT, of the log's folder or else the program folder, and the failure
//   says why and where;
// - no file takes it: the program holds it and writes it before the next line that a file
//   takes, under a message that only OK closes.
// In buffer mode the log is then transferred from the event loop, or, when the line could not
// be written, `record` goes straight to the database.
Outcome AppendLogLine(const TestLogWriter& log, const QString& line, const RemoteTestResult& record);

// Moves the lines that wait in the pending file into the log when it takes them (at start),
// and removes a move record that a killed move left without its pending file; lines the log does
// not take go on being moved every 30 s from the event loop. A request to end the program stops
// it between two parts, and the rest waits.
void MovePendingLogLines(const TestLogWriter& log);

// Removes the first `count` lines of Log.txt, rewriting it whole under the write lock; lines
// that stations without the lock append meanwhile are carried over once the new file is in
// place. Failed, with its message, when it could not.
Outcome DropLogLines(const TestLogWriter& log, qint32 count);

// DropLogLines with its message shown.
bool DropLeadingLogLines(const TestLogWriter& log, const MessageCentre& messages, qint32 count);

}  // namespace korvale
