#pragma once

#include "common/OperationsLog.h"
#include "common/Outcome.h"
#include "common/ResultDatabase.h"
#include "platform/FileLock.h"
#include "platform/Flag.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvale {

class Clock;
class EmployeeTable;
struct EmployeeRecord;
struct MessageCentre;
struct ProgramFiles;
struct Settings;
struct TestOutcome;

// The test log Log.txt: one line per test, communication failure and exit, appended by the
// stations that share it, and the records of the remote test-result database. LogDbUsage
// routes each test: 1 append, then insert whatever the outcome; 2 insert only; 3 append, then
// transfer the log and drop the lines sent; anything else append only. A test is on record
// before the meter hears it: its line is written at once, and the database is waited for only
// after the answer. A test is never lost: under "insert only" the line waits in the pending
// file until the insert answers, and goes into the log when it failed or no database is set up.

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

// A line on its way to the log or the database: where RecordLogLine wrote it, and what
// SettleLogLine needs for the rest of its road.
struct RecordedLine {
    enum class Place {
        Log,             // into the log
        Pending,         // into the pending file, to be moved into the log (PendingLog.h)
        AwaitingInsert,  // into the pending file, to wait for the answer of its insert
        Held,            // into no file yet: held with the lines that no file took
    };
    Place place = Place::Held;
    QString line;
    RemoteTestResult record;
    QByteArray bytes;  // what was written: the lines held before it, then its own
    // Held: why the log did not take it, and whether lines waited in the pending file before it.
    AppendResult result = AppendResult::NotOpened;
    QString error;
    bool earlierPending = false;
    bool made = false;     // the write made the file it went to, whose name is synced too
    quint64 awaited = 0;   // AwaitingInsert: its entry among LogTransferState::awaitingInsert
    QStringList notes;    // for OPERATION.TXT once nothing waits for the line
};

// The first step of writing the line of `kind` for `employee` at `now`, made before the meter
// hears the test's result: the line reaches the kernel, written without a wait and without a
// sync into the log, or into the pending file when the log does not take it at once or earlier
// lines wait there. Under "insert only" it goes into the pending file to wait for its insert.
// When the station (cleaned as LogStationText does) is not empty, the line ends with it and the
// GMT difference of `now`. Names and ID are written as fields (CleanFieldText); OPERATION.TXT
// notes when that changed them.
RecordedLine RecordLogLine(const TestLogWriter& log, LogLineKind kind, const EmployeeRecord& employee,
                           const LoggedTest& test, const QString& stationText, const QDateTime& now);

// The rest of the line's road, once the meter has its answer: the sync, the ending of the
// append (AppendLogLine), then the insert that LogDbUsage asks for, which lets events run while
// it waits for the database. Under "insert only" the line waiting in the pending file is dropped
// once the insert has answered that it took the test, and otherwise goes into the log.
Outcome SettleLogLine(const TestLogWriter& log, RecordedLine& line);

// Both steps at once, for a line that nobody waits for in between.
Outcome WriteLogLine(const TestLogWriter& log, LogLineKind kind, const EmployeeRecord& employee, const LoggedTest& test,
                     const QString& stationText, const QDateTime& now);

// RecordLogLine for `employee`'s `test` at the clock's time; `stationText` is cleaned as
// LogStationText does, the caller's variable with it. SettleTestLogLine settles it, its messages
// shown.
RecordedLine RecordTestLogLine(const TestLogWriter& log, const EmployeeRecord& employee, const TestOutcome& test,
                               QString& stationText);
void SettleTestLogLine(const TestLogWriter& log, const MessageCentre& messages, RecordedLine& line);

// WriteLogLine for the current employee of `employees`, `test` and the clock's time, its
// messages shown; nothing without a current employee. `stationText` is cleaned as
// LogStationText does, the caller's variable with it.
void WriteTestLogLine(const TestLogWriter& log, const MessageCentre& messages, const EmployeeTable& employees,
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
//   the rewrite took them along. While lines of "insert only" wait in the pending file for
//   their inserts, the moves wait for those answers;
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
