#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

namespace korvale {

class Clock;

// Stations on other PCs append to the shared test log. A writer holds a write lock on the
// whole file while it writes; on a network share the lock reaches the other stations as a
// byte-range lock. Locks are only ever tried, never waited for inside the system: a lock that
// another process keeps (a hung station, a backup tool) must not freeze the station, so the
// callers try again a bounded number of times while events run.

enum class AppendResult {
    Appended,
    NotOpened,   // nothing reached the file: worth another attempt
    NotRegular,  // the name is a link, a pipe, a device or a folder: nothing was written
    LockHeld,    // another writer holds the lock: worth another attempt
    NotLocked,   // the file system refused the lock itself; nothing was written
    NotWritten,  // the write failed; the file was cut back to where it ended before
};

// One try of an open-file-description lock on the whole of `fd`, never waited for: a write
// lock when `exclusive`, else a read lock. Unlike classic fcntl locks they belong to the open
// file, so two writers inside this process exclude each other too, and closing one descriptor
// does not drop a lock that another descriptor of the process holds.
enum class LockOutcome { Locked, HeldElsewhere, Refused };
LockOutcome tryLockWholeFile(int fd, bool exclusive);

// Appends `bytes` with one write to the end of `path`, creating the file when missing.
// With `lock`, the write happens under the write lock; a file that was replaced (renamed
// over) while the lock was being taken is opened again, so no line is appended to a file that
// is no longer the log.
AppendResult appendToFile(const QString& path, const QByteArray& bytes, bool lock, QString* error = nullptr);

// As appendToFile, for a line: when the file ends in the middle of a line (a writer that died
// mid-write, a copy cut short), a line end goes first, so the line stands on its own.
AppendResult appendLineToFile(const QString& path, const QByteArray& line, bool lock, QString* error = nullptr);

// Where the bytes of an append start: the file's identity and its size just before the write.
// Under the lock that is where they went; without it another writer may come first.
struct AppendPlace {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    int fd = -1;        // the file, open to read what it holds before the write
    bool made = false;  // the append's open made the file
};

struct AppendOptions {
    // The file's data is synced before the append returns, and its folder too when the append
    // made the file: the line outlives a crash of the machine, not only of the program. Every
    // append that must outlive one takes this road.
    bool durable = false;
    // Runs between the opening and the write, given where the bytes will start: false refuses
    // the write (NotWritten, nothing written).
    std::function<bool(const AppendPlace&)> beforeWrite = {};
    // Told whether the append's open made the file, without the look at the file that
    // beforeWrite costs.
    bool* made = nullptr;
};

// As appendLineToFile, with `options`.
AppendResult appendLineToFile(const QString& path, const QByteArray& line, bool lock, QString* error,
                              const AppendOptions& options);

// As appendLineToFile without the lock, for a writer that could not have it. A rewrite of the
// file (read, a new file renamed over it, what was appended meanwhile copied over) does not
// wait for such a writer, whose line may then reach the old file only: when the file written
// is no longer the one `path` names, the line is appended to the new one too, unless the
// rewrite took it along (the new file's last part is looked at, never the whole of it), and not
// when nothing that could be the log stands under the name any more (a link, a folder): the line
// stays where it went. That is judged under the new file's lock, tried like the others
// while events run (on a file system that refuses locks, at once).
AppendResult appendLineToFileUnlocked(const QString& path, const QByteArray& line, Clock& clock,
                                      QString* error = nullptr, const AppendOptions& options = {});

// Appends `lines` to `path` as appendLineToFile does without the lock, durable (AppendOptions):
// for lines that must outlive a crash of the program or of the machine.
AppendResult appendDurably(const QString& path, const QByteArray& lines, QString* error = nullptr);

// Makes durable what an append without `durable` wrote to the file that `path` names, once what
// had to come before the sync has come (a test's line is written before the meter hears its
// result, and synced after), as a durable append would have: its data, and its name in its
// folder when that append made the file (`made`, from its AppendPlace). A name that no longer
// names a file needs nothing: whoever moved the lines on synced them where they went.
AppendResult syncAppended(const QString& path, bool made, QString* error = nullptr);

// Cuts the open file `fd` (named `path`) back to `size` bytes, durably: for a writer that takes
// its own last lines out of a file again. False, with the reason in `error`.
bool cutBackDurably(int fd, const QString& path, qint64 size, QString* error = nullptr);

// Removes the file `path` and makes its removal durable (its folder synced); false when it
// could not be removed.
bool removeDurably(const QString& path);

// Records the writes, syncs, cuts and removals of the writers above in the order they are made
// ("write", "sync", "cut", "remove", "sync folder", each with its path), for tests; an empty
// recorder stops it.
void recordFileCalls(std::function<void(const char* call, const QString& path)> recorder);

// Writes `bytes` whole at the end of `file` (open for appending). When only part of them goes
// through (a full disk, a quota, the file size limit), the file is cut back to where it ended,
// so no half line is left for the next writer to merge with: NotWritten, with the reason the
// write failed in `error`.
AppendResult appendWhole(QFileDevice& file, const QByteArray& bytes, QString* error = nullptr);

// A write past the file size limit must fail like any other, not end the program: called once
// when the program starts.
void ignoreFileSizeLimitSignal();

// Holds the write lock of a file for as long as it lives, for a writer that rewrites the
// whole file (read, then replace atomically) and must keep appenders out meanwhile. The lock is
// tried `attempts` times, a quarter second apart, while events run.
class FileWriteLock {
public:
    static constexpr int DefaultAttempts = 13;

    FileWriteLock(const QString& path, Clock& clock, int attempts = DefaultAttempts);
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // The lock was still held by another writer at the last attempt.
    bool heldElsewhere() const { return m_heldElsewhere; }
    const QString& error() const { return m_error; }
    // The system's error number of the failure (or NotRegularFile), 0 while locked.
    int errorNumber() const { return m_errorNumber; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
    int m_errorNumber = 0;
    QString m_error;
};

}  // namespace korvale
