#include "platform/FileLock.h"

#include "platform/Clock.h"
#include "platform/Retry.h"
#include "platform/SharedFile.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale {

namespace {

constexpr auto LockRetryPause = 250ms;

std::function<void(const char*, const QString&)>& fileCallRecorder()
{
    static std::function<void(const char*, const QString&)> recorder;
    return recorder;
}

void noteCall(const char* call, const QString& path)
{
    if (const auto& recorder = fileCallRecorder())
        recorder(call, path);
}

QString errnoText(const QString& what, const QString& path, int number = errno)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(number)));
}

struct Opened {
    int fd = -1;
    AppendResult failure = AppendResult::NotOpened;  // when fd < 0
    int errorNumber = 0;
    bool created = false;  // the open made the file
    quint64 device = 0;    // the open file's identity
    quint64 inode = 0;
};

// True while `path` names the file `opened`: a rewrite that renamed a new file over it makes it
// false.
bool names(const QByteArray& path, const Opened& opened)
{
    struct stat named {};
    return ::stat(path.constData(), &named) == 0 && quint64(named.st_ino) == opened.inode
           && quint64(named.st_dev) == opened.device;
}

// Opens `path` with `flags`, saying whether the open made the file (with O_CREAT).
SharedFileOpen openNoting(const QString& path, int flags, bool& created)
{
    created = false;
    for (;;) {
        SharedFileOpen opened = openSharedFile(path, flags & ~O_CREAT);
        if (opened.fd >= 0 || opened.errorNumber != ENOENT || !(flags & O_CREAT))
            return opened;
        opened = openSharedFile(path, flags | O_EXCL);
        if (opened.fd >= 0 || opened.errorNumber != EEXIST) {
            created = opened.fd >= 0;
            return opened;
        }
        // Made by another writer meanwhile: opened as it is.
    }
}

// Opens `path`; with `lock`, the result is locked, on the file that `path` names at that moment.
// A new file gets what the umask leaves of read and write for everyone.
Opened openLocked(const QByteArray& path, bool lock, int flags)
{
    for (;;) {
        bool created = false;
        const SharedFileOpen opened = openNoting(QFile::decodeName(path), flags, created);
        const int fd = opened.fd;
        if (fd < 0)
            return {-1, opened.notRegular() ? AppendResult::NotRegular : AppendResult::NotOpened, opened.errorNumber};
        const Opened locked{fd, AppendResult::Appended, 0, created, opened.device, opened.inode};
        if (!lock)
            return locked;
        const LockOutcome outcome = tryLockWholeFile(fd, true);
        if (outcome != LockOutcome::Locked) {
            const int number = errno;
            ::close(fd);
            return {-1, outcome == LockOutcome::HeldElsewhere ? AppendResult::LockHeld : AppendResult::NotLocked,
                    number};
        }
        if (names(path, locked))
            return locked;
        ::close(fd);  // replaced meanwhile: lock the new file instead
    }
}

// Writes `bytes` whole to the end of a file that held `start` bytes (-1: not known): `write`
// writes part of them (the bytes written, or 0 or less when it failed), `finish` hands on what a
// buffer holds, `size` tells the file's size now and `cut` cuts the file back. When only part
// goes through (a full disk, a quota, the file size limit), what was written is cut off again,
// so no half line is left for the next writer to merge with; but only what is surely ours:
// nobody appended behind the part written.
template <typename Write, typename Finish, typename Size, typename Cut>
bool writeWholeOrCutBack(qint64 start, const QByteArray& bytes, Write write, Finish finish, Size size, Cut cut)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done == bytes.size() && finish())
        return true;
    if (start >= 0 && size() == start + done)
        cut(start);
    return false;
}

// Writes `bytes` whole at the end of the open file `fd` (opened to append), on the descriptor
// itself: a file object around it would cost the answer to the meter calls of its own. With
// `ownLine`, a file that ends with something other than a line end gets one first, so the line
// stands on its own; one look at the file's size serves that and the cut back. False, with the
// reason in `reason`, as appendWhole.
bool writeWholeToFile(int fd, const QByteArray& bytes, bool ownLine, QString& reason)
{
    struct stat status {};
    const qint64 start = ::fstat(fd, &status) == 0 ? qint64(status.st_size) : -1;
    char last = '\n';
    const bool midLine = ownLine && start > 0 && ::pread(fd, &last, 1, start - 1) == 1 && last != '\n';
    int failure = 0;
    const auto write = [fd, &failure](const char* data, qint64 length) -> qint64 {
        ssize_t n;
        do
            n = ::write(fd, data, size_t(length));
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            failure = n < 0 ? errno : ENOSPC;  // a write that takes nothing has no room left
        return n;
    };
    const auto size = [fd]() -> qint64 {
        struct stat now {};
        return ::fstat(fd, &now) == 0 ? qint64(now.st_size) : -1;
    };
    const auto cut = [fd](qint64 at) { return ::ftruncate(fd, at); };
    const auto unbuffered = [] { return true; };
    if (writeWholeOrCutBack(start, midLine ? QByteArrayLiteral("\r\n") + bytes : bytes, write, unbuffered, size, cut))
        return true;
    reason = QString::fromLocal8Bit(std::strerror(failure));
    return false;
}

QString openingError(const QString& path, const Opened& opened)
{
    if (opened.failure == AppendResult::NotRegular)
        return QStringLiteral("Cannot open %1: %2").arg(path, sharedFileError(NotRegularFile));
    const QString what =
        opened.failure == AppendResult::NotOpened ? QStringLiteral("Cannot open") : QStringLiteral("Cannot lock");
    return errnoText(what, path, opened.errorNumber);
}

// Makes the entry of the file `path` in its folder durable.
void syncFolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        noteCall("sync folder", QFile::decodeName(folder));
        ::fsync(fd);
        ::close(fd);
    }
}

// Makes an append to the open file `fd` durable: the bytes it wrote (`written`), then, when it
// made the file (`made`), the file's name in its folder, written or not: a later append syncs
// only its data. False, with the reason in `reason`, when the data could not be synced.
bool syncAppend(int fd, const QString& path, bool written, bool made, QString& reason)
{
    bool synced = true;
    if (written) {
        noteCall("sync", path);
        if (::fdatasync(fd) != 0) {
            synced = false;
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (made)
        syncFolderOf(QFile::encodeName(path));
    return synced;
}

// Writes `bytes` at the end of the open file `fd`, as `options` ask; a durable write to a file
// that its open made (`created`) makes the file's name durable too, once.
AppendResult writeAtEnd(int fd, const QString& path, const QByteArray& bytes, bool ownLine,
                        const AppendOptions& options, bool created, QString* error)
{
    if (options.made)
        *options.made = created;
    if (options.beforeWrite) {
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            if (error)
                *error = errnoText(QStringLiteral("Cannot write"), path);
            return AppendResult::NotWritten;
        }
        const AppendPlace place{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size), fd, created};
        if (!options.beforeWrite(place)) {
            if (error && error->isEmpty())
                *error = QStringLiteral("Cannot write %1").arg(path);
            return AppendResult::NotWritten;
        }
    }
    QString reason;
    noteCall("write", path);
    AppendResult result =
        writeWholeToFile(fd, bytes, ownLine, reason) ? AppendResult::Appended : AppendResult::NotWritten;
    if (options.durable && !syncAppend(fd, path, result == AppendResult::Appended, created, reason))
        result = AppendResult::NotWritten;
    if (result != AppendResult::Appended && error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, reason);
    return result;
}

// Writes `bytes` at the end of the file `opened` and closes it.
AppendResult writeAndClose(const Opened& opened, const QString& path, const QByteArray& bytes, bool ownLine,
                           QString* error, const AppendOptions& options = {})
{
    AppendResult result = writeAtEnd(opened.fd, path, bytes, ownLine, options, opened.created, error);
    if (::close(opened.fd) != 0 && result == AppendResult::Appended) {
        result = AppendResult::NotWritten;
        if (error)
            *error = errnoText(QStringLiteral("Cannot write"), path);
    }
    return result;
}

AppendResult append(const QString& path, const QByteArray& bytes, bool lock, bool ownLine, QString* error,
                    const AppendOptions& options = {})
{
    const Opened opened = openLocked(QFile::encodeName(path), lock, O_RDWR | O_APPEND | O_CREAT);
    if (opened.fd < 0) {
        if (error)
            *error = openingError(path, opened);
        return opened.failure;
    }
    return writeAndClose(opened, path, bytes, ownLine, error, options);
}

// The last part of the file `fd` where lines just appended are looked for: `lines` and as much
// again as the longest line of a test log, so a check never reads a file whole, whatever its
// size (a sparse file of any size is made in an instant).
QByteArray lastPart(int fd, qsizetype lines)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    const qint64 length = std::min<qint64>(status.st_size, lines + TestLogBound.lineBytes);
    QByteArray part(qsizetype(length), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, part.data() + done, size_t(length - done), status.st_size - length + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    part.truncate(qsizetype(done));
    return part;
}

// Whether `part` (the last part of a file) holds `line` (with its line end) as a line of its own.
bool partHoldsLine(const QByteArray& part, const QByteArray& line)
{
    return part.startsWith(line) || part.contains('\n' + line);
}

}  // namespace

AppendResult appendDurably(const QString& path, const QByteArray& lines, QString* error)
{
    return append(path, lines, false, true, error, {.durable = true});
}

AppendResult syncAppended(const QString& path, bool made, QString* error)
{
    // Open to write: a share flushes a file only through a handle that may write it.
    const SharedFileOpen opened = openSharedFile(path, O_WRONLY | O_APPEND);
    if (opened.fd < 0) {
        if (opened.errorNumber == ENOENT)
            return AppendResult::Appended;
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, sharedFileError(opened));
        return opened.notRegular() ? AppendResult::NotRegular : AppendResult::NotOpened;
    }
    QString reason;
    const bool synced = syncAppend(opened.fd, path, true, made, reason);
    ::close(opened.fd);
    if (synced)
        return AppendResult::Appended;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, reason);
    return AppendResult::NotWritten;
}

bool cutBackDurably(int fd, const QString& path, qint64 size, QString* error)
{
    noteCall("cut", path);
    if (::ftruncate(fd, size) == 0) {
        noteCall("sync", path);
        if (::fdatasync(fd) == 0)
            return true;
    }
    if (error)
        *error = errnoText(QStringLiteral("Cannot cut short"), path);
    return false;
}

bool removeDurably(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    noteCall("remove", path);
    if (::unlink(name.constData()) != 0)
        return false;
    syncFolderOf(name);
    return true;
}

void recordFileCalls(std::function<void(const char* call, const QString& path)> recorder)
{
    fileCallRecorder() = std::move(recorder);
}

LockOutcome tryLockWholeFile(int fd, bool exclusive)
{
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return LockOutcome::Locked;
    return errno == EAGAIN || errno == EACCES ? LockOutcome::HeldElsewhere : LockOutcome::Refused;
}

AppendResult appendToFile(const QString& path, const QByteArray& bytes, bool lock, QString* error)
{
    return append(path, bytes, lock, false, error);
}

AppendResult appendLineToFile(const QString& path, const QByteArray& line, bool lock, QString* error)
{
    return append(path, line, lock, true, error);
}

AppendResult appendLineToFile(const QString& path, const QByteArray& line, bool lock, QString* error,
                              const AppendOptions& options)
{
    return append(path, line, lock, true, error, options);
}

AppendResult appendLineToFileUnlocked(const QString& path, const QByteArray& line, Clock& clock, QString* error,
                                      const AppendOptions& options)
{
    const QByteArray name = QFile::encodeName(path);
    const Opened opened = openLocked(name, false, O_RDWR | O_APPEND | O_CREAT);
    if (opened.fd < 0) {
        if (error)
            *error = openingError(path, opened);
        return opened.failure;
    }
    AppendResult result = writeAndClose(opened, path, line, true, error, options);
    if (result != AppendResult::Appended || names(name, opened))
        return result;

    // The line went to a file that a rewrite has replaced, maybe after the rewrite copied the
    // old file's last lines over. The rewrite holds the new file's lock until it has, so under
    // that lock the new file shows whether the line came along; if not, it is appended there.
    const AppendOptions again{.durable = options.durable};
    retryLettingEventsRun(clock, FileWriteLock::DefaultAttempts, LockRetryPause, [&](int attempt) {
        Opened now = openLocked(name, attempt < FileWriteLock::DefaultAttempts, O_RDWR | O_APPEND | O_CREAT);
        if (now.failure == AppendResult::NotLocked)
            now = openLocked(name, false, O_RDWR | O_APPEND | O_CREAT);  // no lock to wait for
        if (now.fd < 0) {
            if (now.failure == AppendResult::NotOpened || now.failure == AppendResult::NotRegular) {
                // Nothing that could be the log stands under the name now (a link, a folder, no
                // file): the line stays in the file that was the log, and goes nowhere else.
                result = AppendResult::Appended;
                return Attempt::GiveUp;
            }
            result = now.failure;
            if (error)
                *error = openingError(path, now);
            return Attempt::Again;
        }
        if (partHoldsLine(lastPart(now.fd, line.size()), line)) {
            ::close(now.fd);
            result = AppendResult::Appended;
        } else {
            result = writeAndClose(now, path, line, true, error, again);
        }
        return Attempt::Done;
    });
    return result;
}

AppendResult appendWhole(QFileDevice& file, const QByteArray& bytes, QString* error)
{
    QString reason;
    const auto write = [&file, &reason](const char* data, qint64 length) {
        const qint64 n = file.write(data, length);
        // Taken now: the cut back reports errors of its own.
        if (n <= 0)
            reason = file.errorString();
        return n;
    };
    const auto flush = [&file, &reason] {
        if (file.flush())
            return true;
        reason = file.errorString();
        return false;
    };
    const auto size = [&file] { return file.size(); };
    const auto cut = [&file](qint64 at) { return file.resize(at); };
    if (writeWholeOrCutBack(file.size(), bytes, write, flush, size, cut))
        return AppendResult::Appended;
    if (error)
        *error = reason;
    return AppendResult::NotWritten;
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

FileWriteLock::FileWriteLock(const QString& path, Clock& clock, int attempts)
{
    const QByteArray name = QFile::encodeName(path);
    retryLettingEventsRun(clock, std::max(attempts, 1), LockRetryPause, [&](int) {
        const Opened opened = openLocked(name, true, O_RDWR | O_CREAT);
        m_fd = opened.fd;
        m_heldElsewhere = opened.failure == AppendResult::LockHeld;
        m_errorNumber = opened.errorNumber;
        if (m_fd >= 0)
            return Attempt::Done;
        return m_heldElsewhere ? Attempt::Again : Attempt::GiveUp;
    });
    if (m_fd < 0) {
        m_error = m_heldElsewhere ? QStringLiteral("%1 is locked by another program").arg(path)
                  : m_errorNumber == NotRegularFile
                      ? QStringLiteral("%1 is %2").arg(path, sharedFileError(NotRegularFile))
                      : errnoText(QStringLiteral("Cannot open or lock"), path, m_errorNumber);
    }
}

FileWriteLock::~FileWriteLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace korvale
