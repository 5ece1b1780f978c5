#pragma once

#include "platform/Flag.h"
#include "platform/FolderLookup.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class QObject;

namespace korvale {

// One test as a record of the remote test-result database.
struct RemoteTestResult {
    QString DateText;  // month-day-year with hyphens: "03-15-2026"
    QString TimeText;  // "08:30:05"
    QString IdText;    // work group, "-", number
    QString LastName;
    QString FirstName;
    QString WristStatus;  // "Wok", "W- ", ...; "ComFail" or "Out" for those records
    QString LeftStatus;
    QString RightStatus;
    float WristReading = 0;
    float LeftReading = 0;
    float RightReading = 0;
    QString Station;
    QString GmtTimeDiff;  // whole hours: "-5"
    Flag TwoDecimalMeter = FlagTrue;
};

// The remote test-result database as the test log writer sees it. The database itself lives
// in a later layer, which hands an implementation to the program; without one the database
// counts as not set up.
class ResultDatabase {
public:
    // Results of InsertRemoteTestResult.
    static constexpr qint32 Inserted = 0;
    static constexpr qint32 CannotOpen = -1;
    static constexpr qint32 DuplicateOrRowCount = -2;  // a duplicate record, or another row count
    static constexpr qint32 NotSetUp = -3;             // nothing done, nothing shown
    // Any other result is the number of the error that stopped the insert.

    virtual ~ResultDatabase() = default;

    // Inserts one record on a connection of its own. A failure other than NotSetUp is
    // reported to the user for 2 seconds unless `quiet` is set.
    virtual qint32 InsertRemoteTestResult(RemoteTestResult& record, Flag quiet) = 0;

    // Sends the records of Log.txt, from the start of the file, until one fails other than
    // as a duplicate; lines that are no records are skipped. The result is how many records
    // were inserted or found present (0 when the log or the database cannot be opened, each
    // reported), which is how many leading lines the caller may drop from the log.
    virtual qint32 ExportLogToRemoteDb() = 0;
};

// Lines appended to the pending file of the program folder: the file they went to (device and
// inode), where they start in it, the lines, and whether their append made the file.
struct PendingSpan {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 offset = 0;
    QByteArray bytes;
    bool made = false;
};

// In buffer mode every appended line starts a transfer of the log. Events that run while a
// transfer waits may append lines of their own; their transfer is left to the running one,
// which goes round once more, so two transfers never drop the same lines.
struct LogTransferState {
    bool running = false;
    bool pending = false;
    // Test lines that no file took, in their order: they go with the next line a file takes.
    QByteArray heldLines;
    // The lines of "insert only" that wait in the pending file for the answer of their insert,
    // by the order they came in: the log is to have them only when the insert fails, so no move
    // takes the pending file's lines into the log meanwhile.
    std::map<quint64, PendingSpan> awaitingInsert;
    quint64 lastAwaited = 0;
    // The look for the pending file made before each meter's answer.
    RepeatedFileLookup pendingFile;
    // The attempts to move lines that wait in the pending file into the log, and the buffer's
    // transfer, are made from the event loop (the attempts `movePause` apart), never in a wait
    // inside a test: the number of the attempt to come (0: none to come), whether a move runs,
    // whether a transfer is to come, and what their timers live by.
    int nextMoveAttempt = 0;
    bool moving = false;
    bool transferAsked = false;
    std::chrono::milliseconds movePause{250};
    std::shared_ptr<QObject> moveTimers;
    // Past those attempts, lines that still wait are moved now and then, on the program's clock,
    // until the log takes them: when the next such move is due (none: none to come), and the
    // longest the event loop sleeps before it looks at the clock again (0 in tests that move
    // their clock by hand).
    std::optional<std::chrono::milliseconds> waitingMoveDue;
    std::chrono::milliseconds waitingMoveWake{30000};
};

}  // namespace korvale
