#include "platform/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

QString errnoText(const QString& what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Open-file-description locks: unlike classic fcntl locks they belong to the open file, so
// two writers inside this process exclude each other too, and closing one descriptor does
// not drop a lock that another descriptor of the process holds.
bool lockWhole(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLKW, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Opens `path` for appending; with `lock`, returns only once the lock is held on the file
// that `path` names at that moment.
int openLocked(const QByteArray& path, bool lock, int flags, QString* error, const QString& shownPath)
{
    for (;;) {
        const int fd = ::open(path.constData(), flags | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (error)
                *error = errnoText(QStringLiteral("Cannot open"), shownPath);
            return -1;
        }
        if (!lock)
            return fd;
        if (!lockWhole(fd)) {
            if (error)
                *error = errnoText(QStringLiteral("Cannot lock"), shownPath);
            ::close(fd);
            return -1;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev)
            return fd;
        ::close(fd);  // replaced while we waited: lock the new file instead
    }
}

}  // namespace

AppendResult appendToFile(const QString& path, const QByteArray& bytes, bool lock, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = openLocked(name, lock, O_WRONLY | O_APPEND | O_CREAT, error, path);
    if (fd < 0)
        return AppendResult::NotOpened;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = errnoText(QStringLiteral("Cannot write"), path);
            ::close(fd);
            return AppendResult::NotWritten;
        }
        done += n;
    }
    if (::close(fd) != 0) {
        if (error)
            *error = errnoText(QStringLiteral("Cannot write"), path);
        return AppendResult::NotWritten;
    }
    return AppendResult::Appended;
}

FileWriteLock::FileWriteLock(const QString& path)
{
    m_fd = openLocked(QFile::encodeName(path), true, O_RDWR | O_CREAT, &m_error, path);
}

FileWriteLock::~FileWriteLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace korvale
