#include "common/TestLog.h"

#include "common/EmployeeTable.h"
#include "common/FieldText.h"
#include "common/LogLine.h"
#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/OperationsLog.h"
#include "common/PendingLog.h"
#include "common/ProgramFiles.h"
#include "common/ResultDatabase.h"
#include "common/Settings.h"
#include "common/TestOutcome.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/OpenWaits.h"
#include "platform/Retry.h"
#include "platform/SharedFile.h"
#include "platform/TerminationSignals.h"
#include "platform/TimeZone.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QStringBuilder>
#include <QTimer>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace korvale {

namespace {

using namespace std::chrono_literals;

constexpr int AppendAttempts = 13;
constexpr std::chrono::milliseconds AppendRetryPause = 250ms;
// Past the quick attempts, lines that still wait are moved this far apart until the log takes
// them: an unattended station's last test reaches the shared log without a next test.
constexpr std::chrono::milliseconds WaitingMovePause = 30s;
// The number of such an attempt: past the quick ones, and like the last of them.
constexpr int WaitingMoveAttempt = AppendAttempts + 1;

const QLatin1StringView Separator(", ");

// A comma in a name or ID would shift every later field of the line; a line break would
// forge a line of its own.
bool breaksLogField(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return BreaksField(c.unicode()); });
}

}  // namespace

QString LogStationText(const QString& text)
{
    QString station;
    station.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && !BreaksField(c.unicode()))
            station += c;
    }
    return station;
}

namespace {

// Dates and times in the log have one form whatever the locale.
QString dateText(QDate date)
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month(), date.day(), date.year());
    return QString::fromLatin1(text, n);
}

QString timeText(QTime time)
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, n);
}

// Whole hours to add to UTC for the local time of `now`, halves away from zero.
QString gmtDifferenceText(const QDateTime& now)
{
    // The offset `now` carries: no look-up of the system's zone before the meter's answer.
    return QString::number(std::lround(GmtTimeDiffOfOffset(now.offsetFromUtc())));
}

// A strap that is not used reads the meter's over-range value, which says nothing; a reading
// within range is logged even then.
QString readingText(float reading, const QString& status, QLatin1StringView notUsed, bool twoDecimalMeter)
{
    const float overRange = twoDecimalMeter ? 99.98f : 999.8f;
    if (status == notUsed && reading > overRange)
        return QStringLiteral("    -");
    return twoDecimalMeter ? FormatShortTwoDecimals(reading) : FormatTwoDecimals(reading);
}

// Fields 1 to 5: name, ID, date and time (as the record of the test has them), each followed by ", ".
// The line is made while the meter waits for its answer: each text is built in one piece (%).
QString lineStart(const EmployeeRecord& employee, const RemoteTestResult& record)
{
    const QString name = CleanFieldText(employee.EmpLastName) % Separator % CleanFieldText(employee.EmpFirstName);
    return name.leftJustified(20) % Separator % CleanFieldText(employee.EmpId).leftJustified(19) % Separator
           % record.DateText % Separator % record.TimeText % Separator;
}

QString testFields(const LoggedTest& test)
{
    if (test.ComFailFlag)
        return QStringLiteral("ComFail, *, *,     *,     *,     *");
    const bool twoDecimal = test.TwoDecimalMeter != 0;
    QString right = readingText(test.RightReading, test.RightStatus, QLatin1StringView("R- "), twoDecimal);
    if (right == QLatin1StringView("    -"))
        right += QLatin1Char(' ');
    return test.WristStatus % Separator % test.LeftStatus % Separator % test.RightStatus % Separator
           % readingText(test.WristReading, test.WristStatus, QLatin1StringView("W- "), twoDecimal) % Separator
           % readingText(test.LeftReading, test.LeftStatus, QLatin1StringView("L- "), twoDecimal) % Separator
           % right;
}

QString withStation(const QString& line, const QString& station, const QString& gmtDifference)
{
    if (station.isEmpty())
        return line;
    return line.trimmed() % Separator % station % Separator % gmtDifference;
}

RemoteTestResult recordStart(const EmployeeRecord& employee, const QDateTime& now, const QString& station,
                             const QString& gmtDifference, Flag twoDecimalMeter)
{
    RemoteTestResult record;
    record.DateText = dateText(now.date());
    record.TimeText = timeText(now.time());
    record.IdText = employee.EmpId;
    record.LastName = employee.EmpLastName;
    record.FirstName = employee.EmpFirstName;
    record.Station = station;
    record.GmtTimeDiff = gmtDifference;
    record.TwoDecimalMeter = twoDecimalMeter;
    return record;
}

void setStatuses(RemoteTestResult& record, const QString& wrist, const QString& left, const QString& right)
{
    record.WristStatus = wrist;
    record.LeftStatus = left;
    record.RightStatus = right;
}

// After a communication failure the statuses of the test still hold the previous test; the
// record says what the log line says.
RemoteTestResult testRecord(const LoggedTest& test, const EmployeeRecord& employee, const QDateTime& now,
                            const QString& station, const QString& gmtDifference)
{
    RemoteTestResult record = recordStart(employee, now, station, gmtDifference, test.TwoDecimalMeter);
    if (test.ComFailFlag) {
        setStatuses(record, QStringLiteral("ComFail"), QStringLiteral("*"), QStringLiteral("*"));
    } else {
        setStatuses(record, test.WristStatus, test.LeftStatus, test.RightStatus);
        record.WristReading = test.WristReading;
        record.LeftReading = test.LeftReading;
        record.RightReading = test.RightReading;
    }
    return record;
}

RemoteTestResult exitRecord(const LoggedTest& test, const EmployeeRecord& employee, const QDateTime& now,
                            const QString& station, const QString& gmtDifference)
{
    RemoteTestResult record = recordStart(employee, now, station, gmtDifference, test.TwoDecimalMeter);
    const QString out = QStringLiteral("Out");
    setStatuses(record, out, out, out);
    return record;
}

qint32 insertRecord(const TestLogWriter& log, RemoteTestResult record)
{
    if (!log.resultDatabase)
        return ResultDatabase::NotSetUp;
    return log.resultDatabase->InsertRemoteTestResult(record, FlagFalse);
}

// Under "insert only" a database that is not set up (which the insert does not report) is told of.
void tellNotSetUp(const TestLogWriter& log, Outcome& outcome)
{
    outcome.tell(QStringLiteral("The remote test result data base is not set up, so the test goes to ")
                     + log.files.LogFilePath,
                 2);
}

// Removes the first `count` lines of the log, whose write lock the caller holds.
Outcome dropLines(const TestLogWriter& log, qint32 count)
{
    const QString& shownPath = log.files.LogFilePath;
    const QString path = resolveFilePath(shownPath);
    const SharedFileOpen opened = openSharedFile(path, O_RDONLY);
    if (opened.fd < 0)
        return Outcome::failed(QStringLiteral("Could not open file ") + shownPath + QStringLiteral(": ")
                                   + sharedFileError(opened),
                               2);
    FileDescriptor old;
    old.fd = opened.fd;
    const SharedFileRead read = readLinesToEnd(old.fd);
    if (!read.bytes)
        return Outcome::failed(QStringLiteral("Could not open file ") + shownPath + QStringLiteral(": ") + read.error, 2);
    const QByteArray& content = *read.bytes;
    // The lines are counted as the export counted them.
    const qsizetype mark = textMarkSize(content);
    const qsizetype keepFrom = offsetAfterLines(content, count);
    const auto write = [&](QIODevice& out) {
        const qsizetype kept = content.size() - keepFrom;
        return out.write(content.constData(), mark) == mark
               && out.write(content.constData() + keepFrom, kept) == kept;
    };
    AtomicWriteOptions options;
    // Lines of writers that do not take the lock, appended to the old file since the read.
    options.afterReplace = [&old](QIODevice& out) {
        const SharedFileRead appended = readLinesToEnd(old.fd);
        return appended.bytes && out.write(*appended.bytes) == appended.bytes->size();
    };
    QString error;
    if (!replaceFileAtomically(path, write, &error, options))
        return Outcome::failed(QStringLiteral("Could not write to file ") + shownPath + QStringLiteral(": ") + error, 2);
    return Outcome::done();
}

// Sends the log in buffer mode and drops what was sent. A transfer asked for while one runs
// (from events during its waits) is done by the running one, which goes round again.
Outcome TransferBufferedLog(const TestLogWriter& log)
{
    LogTransferState& transfer = log.transfer;
    if (transfer.running) {
        transfer.pending = true;
        return Outcome::done();
    }
    Outcome outcome;
    bool again = true;
    while (again) {
        // The export and the drop of the lines it sent hold the write lock together, so the
        // transfer of another station sharing the log never sends or drops the same lines. The
        // drop replaces the file, so each round locks the log anew; while this one waits for
        // the lock, nothing is held, and a transfer that events ask for runs on its own.
        const FileWriteLock lock(resolveFilePath(log.files.LogFilePath), log.clock);
        if (!lock.isLocked())
            break;  // the lines wait for the next transfer
        transfer.running = true;
        transfer.pending = false;
        const qint32 sent = log.resultDatabase ? log.resultDatabase->ExportLogToRemoteDb() : 0;
        again = sent > 0 && outcome.then(dropLines(log, sent)).ok() && transfer.pending;
        transfer.running = false;
    }
    return outcome;
}

void writeLogLineOf(const TestLogWriter& log, const MessageCentre& messages, const EmployeeRecord* employee,
                         const TestOutcome& test, QString& stationText, LogLineKind kind)
{
    stationText = LogStationText(stationText);
    if (!employee)
        return;
    ShowOutcome(messages, WriteLogLine(log, kind, *employee, loggedTest(test), stationText, log.clock.now()));
}


}  // namespace

LoggedTest loggedTest(const TestOutcome& test)
{
    LoggedTest logged;
    logged.WristStatus = test.WristStatus;
    logged.LeftStatus = test.LeftStatus;
    logged.RightStatus = test.RightStatus;
    logged.WristReading = test.WristReading;
    logged.LeftReading = test.LeftReading;
    logged.RightReading = test.RightReading;
    logged.ComFailFlag = test.ComFailFlag;
    logged.TwoDecimalMeter = test.TwoDecimalMeter;
    return logged;
}

namespace {

RecordedLine recordLine(const TestLogWriter& log, const QString& line, const RemoteTestResult& record,
                        bool awaitInsert);

}  // namespace

RecordedLine RecordLogLine(const TestLogWriter& log, LogLineKind kind, const EmployeeRecord& employee,
                           const LoggedTest& test, const QString& stationText, const QDateTime& now)
{
    // Everything is taken now: the rest of the road lets events run, which may start the next test.
    const QString station = LogStationText(stationText);
    const QString gmtDifference = gmtDifferenceText(now);
    const bool isExit = kind == LogLineKind::Exit;
    const RemoteTestResult record = isExit ? exitRecord(test, employee, now, station, gmtDifference)
                                           : testRecord(test, employee, now, station, gmtDifference);
    const QString fields = isExit ? QStringLiteral("Out,  *,  *,     *,     *,     *") : testFields(test);
    const QString line = withStation(lineStart(employee, record) % fields, station, gmtDifference);
    const bool awaitInsert = log.settings.LogDbUsage == LogUsage::DatabaseOnly && log.resultDatabase;
    RecordedLine recorded = recordLine(log, line, record, awaitInsert);
    if (breaksLogField(employee.EmpLastName) || breaksLogField(employee.EmpFirstName) || breaksLogField(employee.EmpId)
        || breaksLogField(stationText))
        recorded.notes << QStringLiteral("in the line of ") + employee.EmpFullName;
    return recorded;
}

Outcome WriteLogLine(const TestLogWriter& log, LogLineKind kind, const EmployeeRecord& employee, const LoggedTest& test,
                     const QString& stationText, const QDateTime& now)
{
    RecordedLine line = RecordLogLine(log, kind, employee, test, stationText, now);
    return SettleLogLine(log, line);
}

RecordedLine RecordTestLogLine(const TestLogWriter& log, const EmployeeRecord& employee, const TestOutcome& test,
                               QString& stationText)
{
    stationText = LogStationText(stationText);
    return RecordLogLine(log, LogLineKind::Test, employee, loggedTest(test), stationText,
                         log.clock.nowAtLocalOffset());
}

void SettleTestLogLine(const TestLogWriter& log, const MessageCentre& messages, RecordedLine& line)
{
    ShowOutcome(messages, SettleLogLine(log, line));
}

void WriteTestLogLine(const TestLogWriter& log, const MessageCentre& messages, const EmployeeTable& employees,
                      const TestOutcome& test, QString& stationText)
{
    writeLogLineOf(log, messages, employees.current(), test, stationText, LogLineKind::Test);
}

void WriteExitLogLine(const TestLogWriter& log, const MessageCentre& messages, const EmployeeTable& employees,
                      const TestOutcome& test, QString& stationText)
{
    writeLogLineOf(log, messages, employees.current(), test, stationText, LogLineKind::Exit);
}

namespace {

bool lockRequired(const TestLogWriter& log)
{
    return log.settings.LockLogFile != 0;
}

// Whether another attempt may find the log taking what it refused: a full disk, a size limit
// or a log that is no regular file stays as it is.
bool worthWaiting(AppendResult result)
{
    return result != AppendResult::NotWritten && result != AppendResult::NotRegular;
}

// One attempt of `write` as attempt `number` of AppendAttempts. The writers of this machine
// always take the lock, so a rewrite of the log keeps their lines. Without the lock setting the
// lock does not stop a line, though: a file system without locks, or a lock that another
// program keeps through every attempt, is written past. The transfer of this station holds the
// lock meanwhile and keeps what is appended.
AppendResult attempt(const TestLogWriter& log, int number, const std::function<AppendResult(bool lock)>& write)
{
    AppendResult result = write(!log.transfer.running);
    if (!lockRequired(log)
        && (result == AppendResult::NotLocked || (result == AppendResult::LockHeld && number >= AppendAttempts)))
        result = write(false);
    return result;
}

// The line itself, into the log: synced, or only written when `durable` is off, for a caller
// that syncs it later; `made`, when given, says whether the write made the log.
AppendResult appendToLog(const TestLogWriter& log, const QByteArray& bytes, bool lock, bool durable, QString* error,
                         bool* made = nullptr)
{
    return appendToLogFile(log, resolveFilePath(log.files.LogFilePath), bytes, lock,
                           {.durable = durable, .made = made}, error);
}

QString notRecordedText(const TestLogWriter& log, AppendResult result, const QString& error)
{
    const QString reason = result == AppendResult::LockHeld ? QStringLiteral("locked by another program") : error;
    return QStringLiteral(" Error writing to Log file.  This test was not recorded in ") + log.files.LogFilePath
           + QStringLiteral(" (") + reason + QStringLiteral(").  ");
}

Outcome waitingOutcome(const TestLogWriter& log, AppendResult result, const QString& error)
{
    // It reaches the log with the next line the log takes, or at the next start; a buffered
    // transfer sends it from there.
    return Outcome::failed(notRecordedText(log, result, error) + QStringLiteral("Its line waits in ")
                               + log.files.PendingLogFilePath
                               + QStringLiteral(" and goes into the log once the log takes it."),
                           2);
}

QObject* timersOf(LogTransferState& state)
{
    if (!state.moveTimers)
        state.moveTimers = std::make_shared<QObject>();
    return state.moveTimers.get();
}

// In buffer mode the log is sent once a line is in it, from the event loop: the transfer waits
// for the log's lock and for the data base, and no wait inside a test may read the next test's
// reply. What it has to say is shown then.
void transferLater(const TestLogWriter& log)
{
    LogTransferState& state = log.transfer;
    if (state.transferAsked)
        return;  // the transfer to come sends this line too
    if (!QCoreApplication::instance()) {
        const Outcome outcome = TransferBufferedLog(log);
        if (log.tellLater && !outcome.notices.isEmpty())
            log.tellLater(outcome);
        return;
    }
    state.transferAsked = true;
    QTimer::singleShot(0, timersOf(state), [log] {
        WhenNoWaitOpen(timersOf(log.transfer), [log] {
            log.transfer.transferAsked = false;
            const Outcome outcome = TransferBufferedLog(log);
            if (log.tellLater && !outcome.notices.isEmpty())
                log.tellLater(outcome);
        });
    });
}

// The first ending: the line is in the log.
Outcome appendedEnding(const TestLogWriter& log)
{
    if (log.settings.LogDbUsage == LogUsage::Buffer)
        transferLater(log);
    return Outcome::done();
}

// Lines of "insert only" wait in the pending file for their inserts' answers: the log is to have
// none of them when the insert takes it, so the pending file is not moved until then.
bool movesWaitForInserts(const LogTransferState& state)
{
    return !state.awaitingInsert.empty();
}

void scheduleMove(const TestLogWriter& log, int number);
void keepMovingWhileLinesWait(const TestLogWriter& log);

// Attempt `number` to move the pending lines into the log, made from the event loop. The last of
// the quick attempts says why and where the lines wait; the later ones say nothing more.
void attemptMove(const TestLogWriter& log, int number)
{
    LogTransferState& state = log.transfer;
    if (movesWaitForInserts(state))
        return;  // the last insert to answer moves the lines
    const ReentryGuard moving(state.moving);
    if (!moving.granted()) {
        scheduleMove(log, number);  // a move that lets events run is on its way: after it
        return;
    }
    QString error;
    const AppendResult result =
        attempt(log, number, [&](bool lock) { return movePendingLines(log, lock, {}, &error); });
    Outcome outcome;
    if (result == AppendResult::Appended) {
        // Lines held in memory meanwhile were not among those moved: they stay held.
        if (log.settings.LogDbUsage == LogUsage::Buffer)
            transferLater(log);
    } else if (worthWaiting(result) && number < AppendAttempts && !TerminationRequested()) {
        scheduleMove(log, number + 1);
    } else {
        if (number <= AppendAttempts)
            outcome = waitingOutcome(log, result, error);
        keepMovingWhileLinesWait(log);
    }
    if (log.tellLater && !outcome.notices.isEmpty())
        log.tellLater(outcome);
}

// Wakes the event loop for the move past the quick attempts, `left` before it is due.
void wakeForWaitingMove(const TestLogWriter& log, std::chrono::milliseconds left)
{
    QTimer::singleShot(std::min(left, log.transfer.waitingMoveWake), timersOf(log.transfer), [log] {
        LogTransferState& state = log.transfer;
        if (!state.waitingMoveDue)
            return;
        if (const std::chrono::milliseconds still = *state.waitingMoveDue - log.clock.monotonic(); still > 0ms) {
            wakeForWaitingMove(log, still);
            return;
        }
        state.waitingMoveDue.reset();
        // Quick attempts under way (a test came) go on from here; lines taken meanwhile are gone.
        if (state.nextMoveAttempt == 0 && pendingLinesWait(log))
            attemptMove(log, WaitingMoveAttempt);
    });
}

// Lines that the quick attempts left waiting are moved WaitingMovePause apart on the program's
// clock until the log takes them.
void keepMovingWhileLinesWait(const TestLogWriter& log)
{
    LogTransferState& state = log.transfer;
    if (TerminationRequested() || !QCoreApplication::instance())
        return;
    const bool awake = state.waitingMoveDue.has_value();
    state.waitingMoveDue = log.clock.monotonic() + WaitingMovePause;
    if (!awake)
        wakeForWaitingMove(log, WaitingMovePause);
}

void scheduleMove(const TestLogWriter& log, int number)
{
    LogTransferState& state = log.transfer;
    if (state.nextMoveAttempt != 0 || !QCoreApplication::instance())
        return;  // the attempt to come takes these lines too
    state.nextMoveAttempt = number;
    QTimer::singleShot(state.movePause, timersOf(state), [log] {
        attemptMove(log, std::exchange(log.transfer.nextMoveAttempt, 0));
    });
}

// The second ending: the line is safe in the pending file. The first attempt to move it is made
// at once; the rest come from the event loop, so nothing waits here for the log.
Outcome pendingEnding(const TestLogWriter& log)
{
    LogTransferState& state = log.transfer;
    if (movesWaitForInserts(state))
        return Outcome::done();  // the last insert to answer moves the lines
    if (state.moving || state.nextMoveAttempt != 0) {
        scheduleMove(log, 2);  // behind the move under way
        return Outcome::done();
    }
    const ReentryGuard moving(state.moving);
    const AppendResult result = attempt(log, 1, [&](bool lock) { return movePendingLines(log, lock); });
    if (result == AppendResult::Appended)
        return appendedEnding(log);
    scheduleMove(log, 2);
    return Outcome::done();
}

// What the program holds in memory, which ending it now would lose: the tests and whose they
// are, the names of the first few.
QString heldTestsText(const TestLogWriter& log, const QByteArray& held)
{
    constexpr qsizetype NamesTold = 5;
    QStringList names;
    qsizetype tests = 0;
    const int year = log.clock.now().date().year();
    const QString text = decodeText(held, codePageForLanguage(log.language.LanguageOffset));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        ++tests;
        LogLine fields;
        if (fields.ParseLine(QStringView(line).trimmed(), year) == FlagTrue) {
            const QString name = fields.LName + Separator + fields.FName;
            if (!names.contains(name))
                names.append(name);
        }
    }
    QString whose = names.mid(0, NamesTold).join(QStringLiteral("; "));
    if (names.size() > NamesTold)
        whose += QStringLiteral("; and %1 more").arg(names.size() - NamesTold);
    const QString what = tests == 1 ? QStringLiteral("the test of ") + whose + QStringLiteral(" and writes it")
                                    : QStringLiteral("%1 tests (%2) and writes them").arg(tests).arg(whose);
    return QStringLiteral("The program holds ") + what
           + QStringLiteral(" with the next test that is recorded: do not end the program before then.");
}

// The third and fourth endings: the log refused the line for good. It is kept where it can be
// recovered from, before anything lets events run: the line as the log would hold it, in a
// file that nothing rotates or rewrites. The log and the reports often share one volume, which
// a single outage fills or makes read-only: the program folder is the last place. When no file
// takes it, the program holds it.
Outcome keptOrHeldEnding(const TestLogWriter& log, const QString& line, const QByteArray& bytes,
                         const RemoteTestResult& record, AppendResult result, const QString& error)
{
    LogTransferState& state = log.transfer;
    const QString notRecorded = notRecordedText(log, result, error);
    QString keptIn;
    QString keepError;
    for (const QString& place : {log.files.UnrecordedFilePath, log.files.LocalUnrecordedFilePath}) {
        if (appendLineToFile(resolveFilePath(place), bytes, false, &keepError, {.durable = true})
            == AppendResult::Appended) {
            keptIn = place;
            break;
        }
    }
    if (log.settings.LogDbUsage == LogUsage::Buffer)
        insertRecord(log, record);
    if (keptIn.isEmpty()) {
        // Until a file takes it, it is only in memory, which a person must know of before
        // ending the program. Lines held since it set out are younger.
        state.heldLines.prepend(bytes);
        std::fprintf(stderr, "Not recorded in %s (nor kept: %s): %s\n", qPrintable(log.files.LogFilePath),
                     qPrintable(keepError), qPrintable(line));
        return Outcome::failedUntilAcknowledged(notRecorded + QStringLiteral("No file could keep it either (")
                                                + keepError + QStringLiteral(").  ")
                                                + heldTestsText(log, state.heldLines));
    }
    // The test was kept, so the message says where and why instead of asking for another.
    return Outcome::failed(notRecorded + QStringLiteral("Its line was kept in ") + keptIn + QLatin1Char('.'), 2);
}

// Whether the pending file holds nothing but lines of "insert only" that wait for their inserts,
// which the log is not to have: a line for the log does not wait behind them.
bool onlyAwaitedLinesPending(const TestLogWriter& log)
{
    const LogTransferState& state = log.transfer;
    struct stat status {};
    if (state.awaitingInsert.empty()
        || ::lstat(QFile::encodeName(log.transfer.pendingFile.resolve(log.files.PendingLogFilePath)).constData(),
                   &status)
               != 0)
        return false;
    qint64 awaited = 0;
    for (const auto& [id, span] : state.awaitingInsert) {
        if (span.device != quint64(status.st_dev) || span.inode != quint64(status.st_ino))
            return false;
        awaited += span.bytes.size();
    }
    return awaited == status.st_size;
}

// The line's write without a wait: into the log, or into the pending file when the log does not
// take it at once or earlier lines wait there; held in memory with the lines no file took when
// neither takes it. The lines held before it go first, in their order. Nothing is synced: the
// line is in the kernel, where a kill of the program does not reach it.
RecordedLine writeNow(const TestLogWriter& log, const QString& line, const QByteArray& lineBytes,
                      const RemoteTestResult& record)
{
    LogTransferState& state = log.transfer;
    RecordedLine recorded;
    recorded.line = line;
    recorded.record = record;
    recorded.bytes = std::exchange(state.heldLines, {}) + lineBytes;
    const QByteArray& bytes = recorded.bytes;

    // Lines that wait in the program folder are older: this one goes behind them.
    recorded.earlierPending = pendingLinesWait(log) && !onlyAwaitedLinesPending(log);
    if (!recorded.earlierPending) {
        recorded.result = attempt(
            log, 1, [&](bool lock) { return appendToLog(log, bytes, lock, false, &recorded.error, &recorded.made); });
        if (recorded.result == AppendResult::Appended) {
            recorded.place = RecordedLine::Place::Log;
            return recorded;
        }
    }
    if (recorded.earlierPending || worthWaiting(recorded.result)) {
        PendingSpan unsynced;
        if (keepPendingLines(log, bytes, nullptr, &unsynced) == AppendResult::Appended) {
            recorded.place = RecordedLine::Place::Pending;
            recorded.made = unsynced.made;
            return recorded;
        }
    }
    state.heldLines = bytes;
    return recorded;
}

// The line's write under "insert only": into the pending file, where it waits for its insert.
// Lines held in memory go there first, for the log, as any line that waits.
bool writeToAwaitInsert(const TestLogWriter& log, RecordedLine& recorded, const QByteArray& bytes)
{
    LogTransferState& state = log.transfer;
    PendingSpan held;
    if (!state.heldLines.isEmpty() && keepPendingLines(log, state.heldLines, nullptr, &held) == AppendResult::Appended)
        state.heldLines.clear();
    PendingSpan span;
    if (keepPendingLines(log, bytes, nullptr, &span) != AppendResult::Appended)
        return false;
    recorded.place = RecordedLine::Place::AwaitingInsert;
    recorded.bytes = bytes;
    recorded.made = held.made || span.made;
    recorded.awaited = ++state.lastAwaited;
    state.awaitingInsert.emplace(recorded.awaited, span);
    return true;
}

RecordedLine recordLine(const TestLogWriter& log, const QString& text, const RemoteTestResult& record,
                        bool awaitInsert)
{
    const QString line = CleanLineText(text);
    QStringList notes;
    if (line != text)
        notes << QStringLiteral("in the line ") + line;
    RecordedLine recorded;
    const QByteArray bytes = encodeText(line + LineEnd, codePageForLanguage(log.language.LanguageOffset));
    if (awaitInsert && writeToAwaitInsert(log, recorded, bytes)) {
        recorded.line = line;
        recorded.record = record;
    } else {
        // Where the pending file cannot take it, the line takes the log's road; the insert follows.
        recorded = writeNow(log, line, bytes, record);
    }
    recorded.notes = notes;
    return recorded;
}

// When the log did not take the line at once and the pending file could not either: the waiting
// lines and this one go into the log together, in their order, when the log takes them now;
// without lines waiting the log is tried a while longer; else the line is kept where it can be.
Outcome appendSlowly(const TestLogWriter& log, RecordedLine& recorded)
{
    const QByteArray& bytes = recorded.bytes;
    AppendResult result = recorded.result;
    QString error = recorded.error;
    if (recorded.earlierPending) {
        result = log.transfer.moving || movesWaitForInserts(log.transfer)
                     ? AppendResult::NotOpened
                     : attempt(log, 1, [&](bool lock) { return movePendingLines(log, lock, bytes, &error); });
        if (result == AppendResult::Appended)
            return appendedEnding(log);
    } else if (worthWaiting(result)) {
        // Nowhere safe to wait: the log is tried a while longer.
        const bool appended = retryLettingEventsRun(log.clock, AppendAttempts - 1, AppendRetryPause, [&](int n) {
            result = attempt(log, n + 1, [&](bool lock) { return appendToLog(log, bytes, lock, true, &error); });
            return result == AppendResult::Appended ? Attempt::Done
                   : worthWaiting(result)          ? Attempt::Again
                                                   : Attempt::GiveUp;
        });
        if (appended)
            return appendedEnding(log);
    }
    return keptOrHeldEnding(log, recorded.line, bytes, recorded.record, result, error);
}

// The sync of a line that writeNow wrote, and its ending.
Outcome settleInFiles(const TestLogWriter& log, RecordedLine& recorded)
{
    switch (recorded.place) {
    case RecordedLine::Place::Log: {
        QString error;
        const AppendResult synced = syncAppended(resolveFilePath(log.files.LogFilePath), recorded.made, &error);
        if (synced == AppendResult::Appended)
            return appendedEnding(log);
        return keptOrHeldEnding(log, recorded.line, recorded.bytes, recorded.record, synced, error);
    }
    case RecordedLine::Place::Pending:
        // A copy that did not reach the disk still reaches the log, synced there, with the move.
        syncAppended(resolveFilePath(log.files.PendingLogFilePath), recorded.made);
        return pendingEnding(log);
    case RecordedLine::Place::Held:
    case RecordedLine::Place::AwaitingInsert:
        break;
    }
    // Only in memory: unless a later line has taken it along already, it takes the slow road now.
    recorded.bytes = std::exchange(log.transfer.heldLines, {});
    if (recorded.bytes.isEmpty())
        return Outcome::done();
    return appendSlowly(log, recorded);
}

// The answer of the insert that a line of "insert only" waited for in the pending file: taken,
// the line leaves the pending file; else it stays there and goes into the log with the lines that
// wait for it, once no insert is waited for.
Outcome settleAwaitedLine(const TestLogWriter& log, RecordedLine& recorded)
{
    LogTransferState& state = log.transfer;
    const QString pendingPath = resolveFilePath(log.files.PendingLogFilePath);
    // On disk before the database is waited for; the move syncs it in the log should this fail.
    syncAppended(pendingPath, recorded.made);
    const qint32 inserted = insertRecord(log, recorded.record);
    Outcome outcome;
    const auto awaited = state.awaitingInsert.find(recorded.awaited);
    if (awaited != state.awaitingInsert.end()) {
        const PendingSpan span = awaited->second;
        state.awaitingInsert.erase(awaited);
        QString why;
        if (inserted == ResultDatabase::Inserted && !dropPendingSpan(log, span, &why)) {
            AppendOperationsLog(log.operationsLog,
                                QStringLiteral("The remote test result data base took the test of the line %1, but "
                                               "its line could not be taken out of %2, so it stays there: %3")
                                    .arg(recorded.line, log.files.PendingLogFilePath, why));
        }
    }
    if (inserted == ResultDatabase::NotSetUp)
        tellNotSetUp(log, outcome);
    if (!movesWaitForInserts(state) && pendingLinesWait(log))
        outcome.then(pendingEnding(log));
    return outcome;
}

}  // namespace

Outcome SettleLogLine(const TestLogWriter& log, RecordedLine& line)
{
    for (const QString& note : std::exchange(line.notes, {}))
        NoteCleanedText(log.operationsLog, log.files.LogFilePath, note);
    if (line.place == RecordedLine::Place::AwaitingInsert)
        return settleAwaitedLine(log, line);
    const qint32 usage = log.settings.LogDbUsage;
    Outcome outcome;
    if (usage == LogUsage::DatabaseOnly && !log.resultDatabase)
        tellNotSetUp(log, outcome);
    outcome.then(settleInFiles(log, line));
    // The database follows the line on record, whatever it answers.
    if ((usage == LogUsage::Both || usage == LogUsage::DatabaseOnly) && log.resultDatabase
        && insertRecord(log, line.record) == ResultDatabase::NotSetUp && usage == LogUsage::DatabaseOnly)
        tellNotSetUp(log, outcome);
    return outcome;
}

Outcome AppendLogLine(const TestLogWriter& log, const QString& text, const RemoteTestResult& record)
{
    RecordedLine line = recordLine(log, text, record, false);
    for (const QString& note : std::exchange(line.notes, {}))
        NoteCleanedText(log.operationsLog, log.files.LogFilePath, note);
    return settleInFiles(log, line);
}

void MovePendingLogLines(const TestLogWriter& log)
{
    const ReentryGuard moving(log.transfer.moving);
    if (attempt(log, AppendAttempts, [&](bool lock) { return movePendingLines(log, lock); }) != AppendResult::Appended)
        keepMovingWhileLinesWait(log);
}

Outcome DropLogLines(const TestLogWriter& log, qint32 count)
{
    if (!sharedNameTaken(resolveFilePath(log.files.LogFilePath)))
        return Outcome::failed(QStringLiteral("Could not open file ") + log.files.LogFilePath, 2);
    // Appenders wait while the log is rewritten, so none of their lines is lost.
    const FileWriteLock lock(resolveFilePath(log.files.LogFilePath), log.clock);
    if (!lock.isLocked())
        return Outcome::failed(QStringLiteral("Could not open file ") + log.files.LogFilePath + QStringLiteral(": ")
                                   + lock.error(),
                               2);
    return dropLines(log, count);
}

bool DropLeadingLogLines(const TestLogWriter& log, const MessageCentre& messages, qint32 count)
{
    return ShowOutcome(messages, DropLogLines(log, count));
}

}  // namespace korvale
