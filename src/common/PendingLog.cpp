#include "common/PendingLog.h"

#include "common/OperationsLog.h"
#include "common/ProgramFiles.h"
#include "common/TestLog.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"
#include "platform/TerminationSignals.h"

#include <QByteArrayView>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

// A part of the pending lines written at once: the move stops between two parts when the program
// is asked to end, and each part is read back at most once after a kill.
constexpr qsizetype PartBytes = 4 << 20;

// What the move puts on record before it writes a part: the bytes [from, to) of the pending file
// (identified by device and inode) go to the log file (identified likewise) that was `logSize`
// bytes long just before the write.
struct MoveRecord {
    quint64 pendingDevice = 0;
    quint64 pendingInode = 0;
    qint64 from = 0;
    qint64 to = 0;
    quint64 logDevice = 0;
    quint64 logInode = 0;
    qint64 logSize = 0;
};

// The record lies beside the pending file: PENDINGLOG.TXT has PENDINGLOGMOVE.TXT.
QString recordPathOf(const QString& pendingPath)
{
    const QFileInfo pending(pendingPath);
    return pending.path() + QLatin1Char('/') + pending.completeBaseName() + QStringLiteral("MOVE.")
           + (pending.suffix().isEmpty() ? QStringLiteral("TXT") : pending.suffix());
}

QByteArray recordText(const MoveRecord& r)
{
    QByteArray text;
    for (const qint64 n : {qint64(r.pendingDevice), qint64(r.pendingInode), r.from, r.to, qint64(r.logDevice),
                           qint64(r.logInode), r.logSize})
        text += QByteArray::number(n) + ' ';
    text.back() = '\n';
    return text;
}

std::optional<MoveRecord> readRecord(const QString& path)
{
    const SharedFileRead read = readSharedFile(path, MoveRecordBound);
    if (!read.bytes)
        return std::nullopt;
    const QList<QByteArray> fields = read.bytes->trimmed().split(' ');
    if (fields.size() != 7)
        return std::nullopt;
    qint64 n[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        n[i] = fields[i].toLongLong(&ok);
        if (!ok || n[i] < 0)
            return std::nullopt;
    }
    return MoveRecord{quint64(n[0]), quint64(n[1]), n[2], n[3], quint64(n[4]), quint64(n[5]), n[6]};
}

qint64 readAt(int fd, char* into, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, into + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

// Whether the file `fd` holds `block` at a line start at or after `from`, read once in parts.
bool holdsBlockFrom(int fd, qint64 from, QByteArrayView block)
{
    const qint64 chunk = std::max<qint64>(PartBytes, block.size());
    QByteArray window;  // the bytes from windowStart on
    qint64 windowStart = from;
    qint64 at = from;
    for (;;) {
        const qsizetype kept = window.size();
        window.resize(kept + qsizetype(chunk));
        const qint64 n = readAt(fd, window.data() + kept, chunk, at);
        window.truncate(kept + qsizetype(std::max<qint64>(n, 0)));
        at += std::max<qint64>(n, 0);
        for (qsizetype i = window.indexOf(block); i >= 0; i = window.indexOf(block, i + 1)) {
            if (windowStart + i == from || (i > 0 && window[i - 1] == '\n'))
                return true;
        }
        if (n < chunk)
            return false;
        // The next search starts where a block that began here could still end in the next part;
        // the byte before it says whether it is a line start.
        const qsizetype keep = std::min<qsizetype>(window.size(), block.size());
        windowStart += window.size() - keep;
        window = window.right(keep);
    }
}

// How much of `part` (from its start, whole lines) the log holds where the record says it went:
// nullopt when the log cannot be read now.
std::optional<qint64> partInLog(const QString& logPath, const MoveRecord& record, QByteArrayView part)
{
    FileDescriptor log;
    log.fd = openSharedFile(logPath, O_RDONLY).fd;
    struct stat status {};
    if (log.fd < 0 || ::fstat(log.fd, &status) != 0)
        return std::nullopt;
    if (quint64(status.st_dev) != record.logDevice || quint64(status.st_ino) != record.logInode) {
        // Rewritten since (a drop of sent lines, a repair): looked for in the whole new log.
        return holdsBlockFrom(log.fd, 0, part) ? part.size() : 0;
    }
    // Under the lock the part went right where the log ended.
    QByteArray there(part.size(), Qt::Uninitialized);
    there.truncate(qsizetype(readAt(log.fd, there.data(), part.size(), record.logSize)));
    const auto differ = std::mismatch(there.cbegin(), there.cend(), part.begin());
    const qsizetype same = differ.first - there.cbegin();
    if (same == part.size())
        return part.size();
    if (same > 0) {
        // The write was cut short: its whole lines are there, the rest goes again.
        return part.first(same).lastIndexOf('\n') + 1;
    }
    // Past the lock another writer may have come first.
    return holdsBlockFrom(log.fd, record.logSize, part) ? part.size() : 0;
}

// Where the part of the pending lines that starts at `from` ends: at a line end past PartBytes.
qsizetype partEnd(const QByteArray& lines, qsizetype from)
{
    if (lines.size() - from <= PartBytes)
        return lines.size();
    const qsizetype end = lines.indexOf('\n', from + PartBytes - 1);
    return end < 0 ? lines.size() : end + 1;
}

QString pendingShown(const TestLogWriter& log)
{
    return log.files.PendingLogFilePath;
}

// Sets the pending file aside unread, with the record of its move, and says so in OPERATION.TXT.
void setPendingAside(const TestLogWriter& log, const QString& pendingPath, const QString& why)
{
    int number = 0;
    const QString aside = setFileAside(pendingPath, QStringLiteral("PendingSetAside.txt"), number);
    ::unlink(QFile::encodeName(recordPathOf(pendingPath)).constData());
    AppendOperationsLog(log.operationsLog,
                        aside.isEmpty()
                            ? QStringLiteral("%1 %2, and it could not be set aside: %3")
                                  .arg(pendingShown(log), why, sharedFileError(number))
                            : QStringLiteral("%1 %2, so it was set aside unread as %3; its test lines did not go "
                                             "into the log.")
                                  .arg(pendingShown(log), why, aside));
}

QString pastBoundText(qint64 size)
{
    return QStringLiteral("was %1 bytes, more than a file of waiting test lines holds").arg(size);
}

AppendResult writeToLog(const TestLogWriter& log, const QString& logPath, const QByteArray& bytes, bool lock,
                        const std::function<bool(const AppendPlace&)>& beforeWrite, QString* error)
{
    AppendOptions options{.durable = true, .beforeWrite = beforeWrite};
    if (lock)
        return appendLineToFile(logPath, bytes, true, error, options);
    options.beforeWrite = [&](const AppendPlace& place) {
        if (log.beforeUnlockedWrite)
            log.beforeUnlockedWrite();
        return !beforeWrite || beforeWrite(place);
    };
    return appendLineToFileUnlocked(logPath, bytes, log.clock, error, options);
}

}  // namespace

AppendResult keepPendingLines(const TestLogWriter& log, const QByteArray& bytes, QString* error,
                              PendingSpan* unsyncedAt)
{
    const QString path = resolveFilePath(log.files.PendingLogFilePath);
    {
        FileDescriptor pending;
        pending.fd = openSharedFile(path, O_RDONLY).fd;
        struct stat status {};
        if (pending.fd >= 0 && ::fstat(pending.fd, &status) == 0) {
            if (status.st_size > PendingLinesBound.fileBytes) {
                setPendingAside(log, path, pastBoundText(status.st_size));
            } else if (status.st_size + bytes.size() > PendingLinesBound.fileBytes) {
                if (error)
                    *error = QStringLiteral("%1 is full").arg(pendingShown(log));
                return AppendResult::NotWritten;
            }
        }
    }
    if (!unsyncedAt)
        return appendDurably(path, bytes, error);
    const auto where = [&](const AppendPlace& at) {
        *unsyncedAt = {at.device, at.inode, at.size, bytes};
        return true;
    };
    return appendLineToFile(path, bytes, false, error, {.beforeWrite = where});
}

AppendResult movePendingLines(const TestLogWriter& log, bool lock, const QByteArray& after, QString* error)
{
    const QString logPath = resolveFilePath(log.files.LogFilePath);
    const QString pendingPath = resolveFilePath(log.files.PendingLogFilePath);
    const QString recordPath = recordPathOf(pendingPath);

    // Two moves of one pending file (stations that share a program folder) take turns: the
    // second finds the first's work done, and reads what it left.
    std::optional<FileWriteLock> turn;
    if (sharedNameTaken(pendingPath)) {
        turn.emplace(pendingPath, log.clock, 1);
        if (!turn->isLocked() && turn->heldElsewhere()) {
            if (error)
                *error = turn->error();
            return AppendResult::LockHeld;
        }
    }
    QByteArray lines;
    struct stat pendingStatus {};
    {
        FileDescriptor pending;
        const SharedFileOpen opened = openSharedFile(pendingPath, O_RDONLY);
        pending.fd = opened.fd;
        if (pending.fd < 0 && opened.errorNumber != ENOENT) {
            if (error)
                *error = QStringLiteral("Cannot read %1: %2").arg(pendingPath, sharedFileError(opened));
            return opened.notRegular() ? AppendResult::NotRegular : AppendResult::NotOpened;
        }
        if (pending.fd >= 0 && ::fstat(pending.fd, &pendingStatus) == 0) {
            const SharedFileRead read = readLinesToEnd(pending.fd, PendingLinesBound);
            if (read.bytes) {
                lines = *read.bytes;
            } else if (read.refused()) {
                setPendingAside(log, pendingPath,
                                read.errorNumber == LineTooLong ? QStringLiteral("held a line too long to be a test line")
                                                                : pastBoundText(pendingStatus.st_size));
                pendingStatus = {};
            } else {
                if (error)
                    *error = QStringLiteral("Cannot read %1: %2").arg(pendingPath, read.error);
                return AppendResult::NotOpened;
            }
        } else {
            pendingStatus = {};
        }
    }
    if (pendingStatus.st_ino == 0) {
        // Nothing waits; a record left by a move killed after it removed the pending file goes.
        ::unlink(QFile::encodeName(recordPath).constData());
        return after.isEmpty() ? AppendResult::Appended : writeToLog(log, logPath, after, lock, {}, error);
    }

    // A move killed after it put its part on record: the log says how much of the part it took.
    qsizetype moved = 0;
    if (const std::optional<MoveRecord> record = readRecord(recordPath)) {
        if (record->pendingDevice == quint64(pendingStatus.st_dev) && record->pendingInode == quint64(pendingStatus.st_ino)
            && record->from <= record->to && record->to <= lines.size()) {
            const QByteArrayView part = QByteArrayView(lines).sliced(record->from, record->to - record->from);
            const std::optional<qint64> inLog = partInLog(logPath, *record, part);
            if (!inLog) {
                if (error)
                    *error = QStringLiteral("Cannot read %1").arg(logPath);
                return AppendResult::NotOpened;
            }
            moved = qsizetype(record->from + *inLog);
        }
    }

    while (moved < lines.size()) {
        const qsizetype end = partEnd(lines, moved);
        const bool last = end == lines.size();
        QByteArray part = lines.mid(moved, end - moved);
        if (!part.endsWith('\n'))
            part += "\r\n";  // a last line a writer cut short counts whole
        if (last)
            part += after;
        const MoveRecord base{quint64(pendingStatus.st_dev), quint64(pendingStatus.st_ino), moved, end, 0, 0, 0};
        const auto putOnRecord = [&](const AppendPlace& place) {
            MoveRecord record = base;
            record.logDevice = place.device;
            record.logInode = place.inode;
            record.logSize = place.size;
            return replaceFileAtomically(recordPath, recordText(record), error);
        };
        const AppendResult result = writeToLog(log, logPath, part, lock, putOnRecord, error);
        if (result != AppendResult::Appended)
            return result;
        moved = end;
        if (!last && TerminationRequested()) {
            if (error)
                *error = QStringLiteral("The program is ending");
            return AppendResult::NotOpened;  // the rest waits for the next start
        }
    }
    if (lines.isEmpty() && !after.isEmpty()) {
        const AppendResult result = writeToLog(log, logPath, after, lock, {}, error);
        if (result != AppendResult::Appended)
            return result;
    }

    // Lines that came meanwhile (from events during a wait past the lock) stay, with the record
    // that says how far this move went.
    struct stat now {};
    const QByteArray pendingName = QFile::encodeName(pendingPath);
    if (::lstat(pendingName.constData(), &now) == 0 && now.st_ino == pendingStatus.st_ino
        && now.st_dev == pendingStatus.st_dev && now.st_size == qint64(lines.size())) {
        removeDurably(pendingPath);
        ::unlink(QFile::encodeName(recordPath).constData());
        return AppendResult::Appended;
    }
    return sharedNameTaken(pendingPath) ? AppendResult::NotOpened : AppendResult::Appended;
}

namespace {

// Where `span` starts in the file `fd` holds: where it went, or past the line end its append put
// before it when the file ended inside a line; -1 when the file does not hold it there.
qint64 spanStart(int fd, const PendingSpan& span)
{
    for (const QByteArray& written : {span.bytes, QByteArrayLiteral("\r\n") + span.bytes}) {
        QByteArray there(written.size(), Qt::Uninitialized);
        if (readAt(fd, there.data(), written.size(), span.offset) == written.size() && there == written)
            return span.offset + written.size() - span.bytes.size();
    }
    return -1;
}

// The spans of the lines that still wait for their inserts, once `dropped` has gone from the file
// they share, which now has the identity of `now`.
void followDroppedSpan(LogTransferState& state, const PendingSpan& dropped, qint64 end, const struct stat& now)
{
    for (auto& [id, span] : state.awaitingInsert) {
        if (span.device != dropped.device || span.inode != dropped.inode)
            continue;
        if (span.offset >= end)
            span.offset -= dropped.bytes.size();
        span.device = quint64(now.st_dev);
        span.inode = quint64(now.st_ino);
    }
}

}  // namespace

bool dropPendingSpan(const TestLogWriter& log, const PendingSpan& span, QString* why)
{
    const QString path = resolveFilePath(log.files.PendingLogFilePath);
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!sharedNameTaken(path))
        return fail(QStringLiteral("%1 is gone").arg(pendingShown(log)));
    // The moves take their turns under this lock.
    const FileWriteLock turn(path, log.clock, 1);
    if (!turn.isLocked())
        return fail(turn.error());
    FileDescriptor pending;
    const SharedFileOpen opened = openSharedFile(path, O_RDWR);
    pending.fd = opened.fd;
    struct stat status {};
    if (pending.fd < 0 || ::fstat(pending.fd, &status) != 0)
        return fail(QStringLiteral("Cannot open %1: %2").arg(pendingShown(log), sharedFileError(opened)));
    const qint64 start = quint64(status.st_dev) == span.device && quint64(status.st_ino) == span.inode
                             ? spanStart(pending.fd, span)
                             : -1;
    if (start < 0)
        return fail(QStringLiteral("%1 no longer holds it where it went").arg(pendingShown(log)));
    const qint64 end = start + span.bytes.size();

    if (end == status.st_size) {
        // The last lines: the file is cut back to where they started, or removed with them.
        if (start == 0)
            return removeDurably(path) || fail(QStringLiteral("Cannot remove %1").arg(pendingShown(log)));
        if (::ftruncate(pending.fd, start) != 0 || ::fdatasync(pending.fd) != 0)
            return fail(QStringLiteral("Cannot cut %1 short: %2").arg(pendingShown(log), sharedFileError(errno)));
        return true;
    }
    // Lines follow: the file is written anew without the span, unless a move cut short put those
    // lines' places in this file on record.
    if (sharedNameTaken(recordPathOf(path)))
        return fail(QStringLiteral("a move of the lines behind it into the log was cut short"));
    const SharedFileRead read = readLinesToEnd(pending.fd, PendingLinesBound);
    if (!read.bytes)
        return fail(QStringLiteral("Cannot read %1: %2").arg(pendingShown(log), read.error));
    const QByteArray& lines = *read.bytes;
    QString error;
    if (!replaceFileAtomically(path, lines.left(start) + lines.mid(end), &error))
        return fail(error);
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &now) == 0)
        followDroppedSpan(log.transfer, span, end, now);
    return true;
}

}  // namespace korvale
