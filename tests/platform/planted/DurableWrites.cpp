// Writes that bypass the platform layer's appenders, one function for each way of writing one,
// for the check over what the built code calls to find (it must name each function); and code
// that writes through the appenders, which it must pass over. Compiled into a library of its
// own, never linked.
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

#include <QByteArray>
#include <QString>

#include <sys/uio.h>
#include <unistd.h>

namespace korvale::planted {

// A set-aside file's own write loop and sync, as it once was.
bool linesAppendedAndSyncedByHand(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            return false;
        written += n;
    }
    return ::fsync(fd) == 0;
}

bool linesWrittenAtAnOffset(int fd, const QByteArray& bytes, off_t at)
{
    return pwrite (fd, bytes.constData(), size_t(bytes.size()), at) == bytes.size();
}

bool linesGatheredIntoOneWrite(int fd, QByteArray& reason, QByteArray& line)
{
    iovec parts[2] = {{reason.data(), size_t(reason.size())}, {line.data(), size_t(line.size())}};
    return ::writev(fd, parts, 2) == reason.size() + line.size();
}

bool dataSyncedAlone(int fd)
{
    auto sync = &::fdatasync;
    return sync(fd) == 0;
}

bool fileCopiedByTheKernel(int from, int to, size_t size)
{
    return ::copy_file_range(from, nullptr, to, nullptr, size, 0) == ssize_t(size);
}

// Code that writes through the appenders.

bool linesAppendedDurably(const QString& path, const QByteArray& bytes)
{
    return appendDurably(path, bytes) == AppendResult::Appended;
}

bool fileReplacedWhole(const QString& path, const QByteArray& bytes)
{
    return replaceFileAtomically(path, bytes);
}

QString textNamingWriteCalls()
{
    return QStringLiteral("never write(fd, ...) then fsync(fd) by hand");
}

}  // namespace korvale::planted
