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
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

// A part of the pending lines written at once: the move stops between two parts when the program
// is asked to end, and each part is read back at most once after a kill.
constexpr qsizetype PartBytes = 4 << 20;

// How many of the log's bytes before a part its record fingerprints: a log rewritten in place
// since (the same file, other bytes before the part) is told from one that only grew.
constexpr qint64 LogBytesBefore = 256;

// A fingerprint of a run of bytes, taken as they come in pieces (the parts of a move) and the same
// however the run is cut. It tells other bytes from the ones recorded (a file rewritten, an inode
// used again), not a forgery; 8 bytes a step, so that a move of 64 MiB hardly waits for it.
class Fingerprint {
public:
    void add(QByteArrayView bytes)
    {
        qsizetype at = 0;
        while (m_restSize > 0 && m_restSize < 8 && at < bytes.size())
            m_rest[m_restSize++] = bytes[at++];
        if (m_restSize == 8) {
            mixWord(m_rest);
            m_restSize = 0;
        }
        for (; bytes.size() - at >= 8; at += 8)
            mixWord(bytes.data() + at);
        while (at < bytes.size())
            m_rest[m_restSize++] = bytes[at++];
    }

    // The fingerprint of the bytes added so far.
    quint64 value() const
    {
        quint64 value = m_value;
        for (int i = 0; i < m_restSize; ++i)
            value = mixed(value, quint8(m_rest[i]));
        return mixed(value, quint64(m_restSize));
    }

private:
    static quint64 mixed(quint64 value, quint64 word)
    {
        value = (value ^ word) * 0x9E3779B97F4A7C15ULL;
        return value ^ (value >> 29);
    }

    void mixWord(const char* bytes)
    {
        quint64 word = 0;
        std::memcpy(&word, bytes, sizeof word);
        m_value = mixed(m_value, word);
    }

    quint64 m_value = 0xCBF29CE484222325ULL;
    char m_rest[8] = {};
    int m_restSize = 0;
};

quint64 fingerprint(QByteArrayView bytes)
{
    Fingerprint print;
    print.add(bytes);
    return print.value();
}

// What the move puts on record before it writes a part: the pending file (device, inode, and the
// size it had when the move read it) with the fingerprint of its bytes before the part, and the
// part: the bytes [from, to) of that file go to the log file (device, inode) that was `logSize`
// bytes long just before the write, the fingerprint of its last bytes then being `logBefore`.
struct MoveRecord {
    quint64 pendingDevice = 0;
    quint64 pendingInode = 0;
    qint64 pendingSize = 0;
    quint64 pendingBefore = 0;
    qint64 from = 0;
    qint64 to = 0;
    quint64 logDevice = 0;
    quint64 logInode = 0;
    qint64 logSize = 0;
    quint64 logBefore = 0;
};

constexpr int RecordFields = 10;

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
    for (const quint64 n : {r.pendingDevice, r.pendingInode, quint64(r.pendingSize), r.pendingBefore, quint64(r.from),
                            quint64(r.to), r.logDevice, r.logInode, quint64(r.logSize), r.logBefore})
        text += QByteArray::number(n) + ' ';
    text.back() = '\n';
    return text;
}

// The record that `text` holds, when it is one of the move's making.
std::optional<MoveRecord> recordIn(const QByteArray& text)
{
    const QList<QByteArray> fields = text.trimmed().split(' ');
    if (fields.size() != RecordFields)
        return std::nullopt;
    quint64 n[RecordFields];
    for (int i = 0; i < RecordFields; ++i) {
        bool ok = false;
        n[i] = fields[i].toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    constexpr quint64 Largest = quint64(std::numeric_limits<qint64>::max());
    if (n[2] > Largest || n[4] > Largest || n[5] > Largest || n[8] > Largest)
        return std::nullopt;
    return MoveRecord{n[0], n[1], qint64(n[2]), n[3], qint64(n[4]), qint64(n[5]), n[6], n[7], qint64(n[8]), n[9]};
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

// The fingerprint of the last bytes of the open log `fd` before `end`.
quint64 logBytesBefore(int fd, qint64 end)
{
    const qint64 start = std::max<qint64>(0, end - LogBytesBefore);
    QByteArray bytes(qsizetype(end - start), Qt::Uninitialized);
    bytes.truncate(qsizetype(readAt(fd, bytes.data(), end - start, start)));
    return fingerprint(bytes);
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
    const SharedFileOpen opened = openSharedFile(logPath, O_RDONLY);
    if (opened.fd < 0) {
        // A log that is not there (moved away since, a name that is no file) holds none of it: the
        // part goes again, into a log that the append makes as it makes any.
        if (opened.errorNumber == ENOENT || opened.notRegular())
            return 0;
        return std::nullopt;
    }
    FileDescriptor log;
    log.fd = opened.fd;
    struct stat status {};
    if (::fstat(log.fd, &status) != 0)
        return std::nullopt;
    const bool sameLog = quint64(status.st_dev) == record.logDevice && quint64(status.st_ino) == record.logInode
                         && status.st_size >= record.logSize
                         && logBytesBefore(log.fd, record.logSize) == record.logBefore;
    if (!sameLog) {
        // Replaced (a drop of sent lines, a repair) or rewritten in place since: looked for in the
        // whole log.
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
    // Past the lock another writer may have come first; what lies before the part is not looked
    // at, so an equal test already there is not taken for it.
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

// The files a move works on, as found in any letter case, and the names the program gives them.
struct MoveFiles {
    QString log;
    QString pending;
    QString record;
    QString pendingShown;
    QString recordShown;
};

// The pending file in any letter case, as a look that reads the program folder only once it
// changed: it is looked for before each meter's answer.
QString pendingPathOf(const TestLogWriter& log)
{
    return log.transfer.pendingFile.resolve(log.files.PendingLogFilePath);
}

// The pending file and the record of its move, without the log: the log may lie on a share,
// which the look before a meter's answer does not wait for.
MoveFiles pendingFilesOf(const TestLogWriter& log)
{
    const QString pending = pendingPathOf(log);
    return {QString(), pending, recordPathOf(pending), log.files.PendingLogFilePath,
            recordPathOf(log.files.PendingLogFilePath)};
}

MoveFiles moveFilesOf(const TestLogWriter& log)
{
    MoveFiles files = pendingFilesOf(log);
    files.log = resolveFilePath(log.files.LogFilePath);
    return files;
}

// Sets the file `path` (`shown` as the program names it) aside unread as `asideName`, or the
// first free name after it, and says in OPERATION.TXT why and what followed.
void setAsideByName(const TestLogWriter& log, const QString& path, const QString& shown, const QString& asideName,
                    const QString& why, const QString& followed)
{
    int number = 0;
    const QString aside = setFileAside(path, asideName, number);
    AppendOperationsLog(log.operationsLog,
                        aside.isEmpty() ? QStringLiteral("%1 %2, and it could not be set aside: %3")
                                              .arg(shown, why, sharedFileError(number))
                                        : QStringLiteral("%1 %2, so it was set aside unread as %3%4")
                                              .arg(shown, why, aside, followed));
}

void setRecordAside(const TestLogWriter& log, const MoveFiles& files, const QString& why)
{
    setAsideByName(log, files.record, files.recordShown, QStringLiteral("PendingMoveSetAside.txt"), why,
                   QStringLiteral("; every waiting test line goes into the log."));
}

// Removes the record of the last move; a folder under its name is set aside instead.
void dropRecord(const TestLogWriter& log, const MoveFiles& files)
{
    if (::unlink(QFile::encodeName(files.record).constData()) != 0 && errno == EISDIR)
        setRecordAside(log, files, QStringLiteral("was a folder"));
}

// Sets the pending file aside unread, the record of its move going with it.
void setPendingAside(const TestLogWriter& log, const MoveFiles& files, const QString& why, const QString& followed)
{
    setAsideByName(log, files.pending, files.pendingShown, QStringLiteral("PendingSetAside.txt"), why, followed);
    dropRecord(log, files);
}

QString pastBoundText(qint64 size)
{
    return QStringLiteral("was %1 bytes, more than a file of waiting test lines holds").arg(size);
}

constexpr QLatin1StringView LinesLeftOut("; its test lines did not go into the log.");

// Whether a regular file stands under the pending file's name. Anything else there (a folder, a
// link, a pipe) holds no waiting lines: it is set aside by name, so that it keeps no test out of
// a log that takes it.
bool pendingFileThere(const TestLogWriter& log, const QString& pending)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(pending).constData(), &status) != 0)
        return false;
    if (S_ISREG(status.st_mode))
        return true;
    setPendingAside(log, pendingFilesOf(log), QStringLiteral("was no regular file"), QStringLiteral("."));
    return false;
}


// The pending lines as a move reads them, once: `read` says whether they could be read now, and
// `there` whether a pending file waits at all.
struct PendingLines {
    AppendResult read = AppendResult::Appended;
    bool there = false;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray lines;
};

// Reads the pending file whole, within its bound: one past it, or holding a line past the line
// bound, is set aside unread and counts as none.
PendingLines readPendingLines(const TestLogWriter& log, const MoveFiles& files, QString* error)
{
    PendingLines pending;
    FileDescriptor file;
    const SharedFileOpen opened = openSharedFile(files.pending, O_RDONLY);
    file.fd = opened.fd;
    struct stat status {};
    if (file.fd < 0 && opened.errorNumber == ENOENT)
        return pending;
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2")
                         .arg(files.pending, sharedFileError(file.fd < 0 ? opened.errorNumber : errno));
        pending.read = opened.notRegular() ? AppendResult::NotRegular : AppendResult::NotOpened;
        return pending;
    }
    const SharedFileRead read = readLinesToEnd(file.fd, PendingLinesBound);
    if (read.bytes) {
        pending.there = true;
        pending.device = quint64(status.st_dev);
        pending.inode = quint64(status.st_ino);
        pending.lines = *read.bytes;
    } else if (read.refused()) {
        setPendingAside(log, files,
                        read.errorNumber == LineTooLong ? QStringLiteral("held a line too long to be a test line")
                                                        : pastBoundText(status.st_size),
                        LinesLeftOut);
    } else {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(files.pending, read.error);
        pending.read = AppendResult::NotOpened;
    }
    return pending;
}

// Whether `record` describes these pending lines: no longer than they are now (a pending file
// only grows while it waits), a part from a line start to a line end, and before it the very
// bytes that the move had moved by then.
bool fitsPendingLines(const MoveRecord& record, const PendingLines& pending)
{
    const QByteArray& lines = pending.lines;
    if (record.pendingSize > lines.size() || record.from >= record.to || record.to > record.pendingSize)
        return false;
    if (record.from > 0 && lines[qsizetype(record.from) - 1] != '\n')
        return false;
    if (record.to < record.pendingSize && lines[qsizetype(record.to) - 1] != '\n')
        return false;
    return fingerprint(QByteArrayView(lines).first(qsizetype(record.from))) == record.pendingBefore;
}

// How much of the pending lines, from their start, a move cut short took into the log: what its
// record says, once the bytes it names agree. A record of another pending file is one that its
// move left when it was killed after the clearing: it goes. One that does not fit these lines
// (or is no record) is set aside by name, and the lines count as none moved. Nullopt when the log
// cannot be read now.
std::optional<qsizetype> movedBefore(const TestLogWriter& log, const MoveFiles& files, const PendingLines& pending,
                                     QString* error)
{
    const SharedFileRead read = readSharedFile(files.record, MoveRecordBound);
    if (read.missing())
        return 0;
    const std::optional<MoveRecord> record = read.bytes ? recordIn(*read.bytes) : std::nullopt;
    if (!record) {
        setRecordAside(log, files,
                       read.bytes ? QStringLiteral("was no record of a move") : QStringLiteral("could not be read: ")
                                                                                    + read.error);
        return 0;
    }
    if (record->pendingDevice != pending.device || record->pendingInode != pending.inode) {
        dropRecord(log, files);
        return 0;
    }
    if (!fitsPendingLines(*record, pending)) {
        setRecordAside(log, files, QStringLiteral("did not fit the waiting test lines"));
        return 0;
    }
    const QByteArrayView part = QByteArrayView(pending.lines).sliced(record->from, record->to - record->from);
    const std::optional<qint64> inLog = partInLog(files.log, *record, part);
    if (!inLog) {
        if (error)
            *error = QStringLiteral("Cannot read %1").arg(files.log);
        return std::nullopt;
    }
    return qsizetype(record->from + *inLog);
}

// Writes the pending lines from `moved` on into the log, part by part, each put on record before
// it is written, and `after` behind them; stops between two parts when the program is asked to end.
AppendResult writeParts(const TestLogWriter& log, const MoveFiles& files, const PendingLines& pending,
                        qsizetype moved, bool lock, const QByteArray& after, QString* error)
{
    const QByteArray& lines = pending.lines;
    Fingerprint before;
    before.add(QByteArrayView(lines).first(moved));
    bool afterWritten = after.isEmpty();
    while (moved < lines.size()) {
        const qsizetype end = partEnd(lines, moved);
        const bool last = end == lines.size();
        QByteArray part = lines.mid(moved, end - moved);
        if (!part.endsWith('\n'))
            part += "\r\n";  // a last line a writer cut short counts whole
        if (last) {
            part += after;
            afterWritten = true;
        }
        const auto putOnRecord = [&](const AppendPlace& place) {
            const MoveRecord record{pending.device, pending.inode, lines.size(),      before.value(),
                                    moved,          end,           place.device,      place.inode,
                                    place.size,     logBytesBefore(place.fd, place.size)};
            return replaceFileAtomically(files.record, recordText(record), error);
        };
        const AppendResult result = appendToLogFile(log, files.log, part, lock, {.durable = true, .beforeWrite = putOnRecord}, error);
        if (result != AppendResult::Appended)
            return result;
        if (!last)
            before.add(QByteArrayView(lines).sliced(moved, end - moved));
        moved = end;
        if (!last && TerminationRequested()) {
            if (error)
                *error = QStringLiteral("The program is ending");
            return AppendResult::NotOpened;  // the rest waits for the next start
        }
    }
    return afterWritten ? AppendResult::Appended : appendToLogFile(log, files.log, after, lock, {.durable = true}, error);
}

// Removes the pending file once its lines are in the log, then the record of the move. Lines that
// came meanwhile (from events during a wait past the lock) stay, with the record that says how far
// this move went, for the next move.
AppendResult clearPending(const TestLogWriter& log, const MoveFiles& files, const PendingLines& pending)
{
    struct stat now {};
    if (::lstat(QFile::encodeName(files.pending).constData(), &now) == 0 && quint64(now.st_ino) == pending.inode
        && quint64(now.st_dev) == pending.device && now.st_size == qint64(pending.lines.size())) {
        removeDurably(files.pending);
        dropRecord(log, files);
        return AppendResult::Appended;
    }
    return sharedNameTaken(files.pending) ? AppendResult::NotOpened : AppendResult::Appended;
}

}  // namespace

AppendResult appendToLogFile(const TestLogWriter& log, const QString& logPath, const QByteArray& bytes, bool lock,
                             AppendOptions options, QString* error)
{
    if (lock)
        return appendLineToFile(logPath, bytes, true, error, options);
    if (log.beforeUnlockedWrite) {
        options.beforeWrite = [&log, before = std::move(options.beforeWrite)](const AppendPlace& place) {
            log.beforeUnlockedWrite();
            return !before || before(place);
        };
    }
    return appendLineToFileUnlocked(logPath, bytes, log.clock, error, options);
}

bool pendingLinesWait(const TestLogWriter& log)
{
    bool absent = false;
    const QString pending = log.transfer.pendingFile.resolve(log.files.PendingLogFilePath, absent);
    return !absent && pendingFileThere(log, pending);
}

AppendResult keepPendingLines(const TestLogWriter& log, const QByteArray& bytes, QString* error,
                              PendingSpan* unsyncedAt)
{
    const MoveFiles files = pendingFilesOf(log);
    if (pendingFileThere(log, files.pending)) {
        FileDescriptor pending;
        pending.fd = openSharedFile(files.pending, O_RDONLY).fd;
        struct stat status {};
        if (pending.fd >= 0 && ::fstat(pending.fd, &status) == 0) {
            if (status.st_size > PendingLinesBound.fileBytes) {
                setPendingAside(log, files, pastBoundText(status.st_size), LinesLeftOut);
            } else if (status.st_size + bytes.size() > PendingLinesBound.fileBytes) {
                if (error)
                    *error = QStringLiteral("%1 is full").arg(files.pendingShown);
                return AppendResult::NotWritten;
            }
        }
    }
    if (!unsyncedAt)
        return appendDurably(files.pending, bytes, error);
    const auto where = [&](const AppendPlace& at) {
        *unsyncedAt = {at.device, at.inode, at.size, bytes, at.made};
        return true;
    };
    return appendLineToFile(files.pending, bytes, false, error, {.beforeWrite = where});
}

AppendResult movePendingLines(const TestLogWriter& log, bool lock, const QByteArray& after, QString* error)
{
    const MoveFiles files = moveFilesOf(log);
    // Two moves take turns: one that lets events run while it waits for the log may meet another
    // asked for meanwhile, which then finds the first's work done and reads what it left.
    std::optional<FileWriteLock> turn;
    if (pendingFileThere(log, files.pending)) {
        turn.emplace(files.pending, log.clock, 1);
        if (!turn->isLocked() && turn->heldElsewhere()) {
            if (error)
                *error = turn->error();
            return AppendResult::LockHeld;
        }
    }
    const PendingLines pending = readPendingLines(log, files, error);
    if (pending.read != AppendResult::Appended)
        return pending.read;
    if (!pending.there) {
        // Nothing waits; a record left by a move killed after it removed the pending file goes.
        dropRecord(log, files);
        return after.isEmpty() ? AppendResult::Appended : appendToLogFile(log, files.log, after, lock, {.durable = true}, error);
    }
    const std::optional<qsizetype> moved = movedBefore(log, files, pending, error);
    if (!moved)
        return AppendResult::NotOpened;
    const AppendResult written = writeParts(log, files, pending, *moved, lock, after, error);
    if (written != AppendResult::Appended)
        return written;
    return clearPending(log, files, pending);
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
    const MoveFiles files = pendingFilesOf(log);
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!pendingFileThere(log, files.pending))
        return fail(QStringLiteral("%1 is gone").arg(files.pendingShown));
    // The moves take their turns under this lock.
    const FileWriteLock turn(files.pending, log.clock, 1);
    if (!turn.isLocked())
        return fail(turn.error());
    FileDescriptor pending;
    const SharedFileOpen opened = openSharedFile(files.pending, O_RDWR);
    pending.fd = opened.fd;
    struct stat status {};
    if (pending.fd < 0 || ::fstat(pending.fd, &status) != 0)
        return fail(QStringLiteral("Cannot open %1: %2").arg(files.pendingShown, sharedFileError(opened)));
    const qint64 start = quint64(status.st_dev) == span.device && quint64(status.st_ino) == span.inode
                             ? spanStart(pending.fd, span)
                             : -1;
    if (start < 0)
        return fail(QStringLiteral("%1 no longer holds it where it went").arg(files.pendingShown));
    const qint64 end = start + span.bytes.size();

    if (end == status.st_size) {
        // The last lines: the file is cut back to where they started, or removed with them.
        if (start == 0)
            return removeDurably(files.pending) || fail(QStringLiteral("Cannot remove %1").arg(files.pendingShown));
        QString error;
        return cutBackDurably(pending.fd, files.pending, start, &error) || fail(error);
    }
    // Lines follow: the file is written anew without the span, unless a move cut short put those
    // lines' places in this file on record.
    if (sharedNameTaken(files.record))
        return fail(QStringLiteral("a move of the lines behind it into the log was cut short"));
    const SharedFileRead read = readLinesToEnd(pending.fd, PendingLinesBound);
    if (!read.bytes)
        return fail(QStringLiteral("Cannot read %1: %2").arg(files.pendingShown, read.error));
    const QByteArray& lines = *read.bytes;
    QString error;
    if (!replaceFileAtomically(files.pending, lines.left(start) + lines.mid(end), &error))
        return fail(error);
    struct stat now {};
    if (::stat(QFile::encodeName(files.pending).constData(), &now) == 0)
        followDroppedSpan(log.transfer, span, end, now);
    return true;
}

}  // namespace korvale
