#pragma once

#include <QByteArray>
#include <QString>

namespace korvale {

// Stations on other PCs append to the shared test log. With the lock setting on, every
// writer holds a write lock on the whole file while it writes; on a network share the lock
// reaches the other stations as a byte-range lock.

enum class AppendResult {
    Appended,
    NotOpened,   // nothing reached the file: worth another attempt
    NotWritten,  // the write or the close failed: part of the bytes may be in the file
};

// Appends `bytes` with one write to the end of `path`, creating the file when missing.
// With `lock`, the write happens under the write lock; a file that was replaced (renamed
// over) while this writer waited for the lock is opened again, so no line is appended to a
// file that is no longer the log.
AppendResult appendToFile(const QString& path, const QByteArray& bytes, bool lock, QString* error = nullptr);

// Holds the write lock of a file for as long as it lives, for a writer that rewrites the
// whole file (read, then replace atomically) and must keep appenders out meanwhile.
class FileWriteLock {
public:
    explicit FileWriteLock(const QString& path);
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    const QString& error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

}  // namespace korvale
