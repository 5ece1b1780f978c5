#pragma once

#include "common/ResultDatabase.h"
#include "platform/FileLock.h"

#include <QByteArray>
#include <QString>

namespace korvale {

struct TestLogWriter;

// The test lines that the log did not take when they came wait in the pending file of the
// program folder (ProgramFiles::PendingLogFilePath), on the program's own disk, until a move
// takes them into the log; one program works in a program folder, so the file has one writer.
// The move is exact: before it writes a part of the pending lines it puts on record, beside the
// pending file, which bytes of that file go where in which log, so a move killed between its
// write and the removal of the pending file is finished by the next one without writing a line
// twice, and without taking a genuine equal test for one already there. The record is a hint:
// nothing is skipped on it until the bytes it names agree (the pending file, its size and its
// bytes before the part, the log, its bytes before the part and the part's bytes there). A record
// that does not fit the pending lines is set aside by name and they count as none moved; a log
// that the part is not found in where the record says (rewritten in place, replaced) is searched
// whole for it; a log that is not there takes the part anew. A pending copy is removed only after
// its lines are synced in the log. The move reads each file once, in parts, and stops between two
// parts when the program is asked to end.

// Appends `bytes` to the log at `logPath` with `options`: under the lock, or past it as the
// unlocked writer does (appendLineToFileUnlocked), after the log's seam before such a write.
AppendResult appendToLogFile(const TestLogWriter& log, const QString& logPath, const QByteArray& bytes, bool lock,
                             AppendOptions options, QString* error);

// Whether test lines wait in the pending file. Anything but a regular file under its name (a
// folder, a link, a pipe) holds none: it is set aside by name and noted in OPERATION.TXT, as a
// file past its bound is.
bool pendingLinesWait(const TestLogWriter& log);

// Appends `bytes` (whole lines) to the pending file and makes them durable. A pending file past
// its bound, or a name that is no file, is set aside unread first, noted in OPERATION.TXT, and
// the lines start a new one; a file the lines would take past its bound does not take them
// (NotWritten). With `unsyncedAt` they are only written, for a caller that syncs them later
// (syncAppended), and it says where.
AppendResult keepPendingLines(const TestLogWriter& log, const QByteArray& bytes, QString* error,
                              PendingSpan* unsyncedAt = nullptr);

// Moves the pending lines into the log, synced, then `after` behind them, and removes the
// pending file: under the log's write lock with `lock`, else written past it (see
// appendLineToFileUnlocked). A pending file past its bound or holding a line past the line
// bound is set aside unread, noted in OPERATION.TXT, and the move goes on without it; so is a
// name that is no file, under the pending file's name or the record's. Without a pending file a
// record left by a killed move is removed. Appended when every line (and `after`) is in the log,
// nothing pending included; lines that a failure or the program's end left stay pending, and the
// next move goes on from there.
AppendResult movePendingLines(const TestLogWriter& log, bool lock, const QByteArray& after = {},
                              QString* error = nullptr);

// Takes `span` out of the pending file: the lines of a test whose insert answered, which the log
// is not to get. The lines around it keep their order, and the spans of the other lines that
// wait for their inserts follow their lines. False, with the reason in `why`, when the file no
// longer holds the span where it went, another program has its turn, or lines behind it are on
// the record of a move cut short: the span then stays and goes into the log with the rest.
bool dropPendingSpan(const TestLogWriter& log, const PendingSpan& span, QString* why);

}  // namespace korvale
