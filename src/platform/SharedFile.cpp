/*
 * Opens, reads and renames files in folders that others write to, with every open going through
 * openSharedFile: it opens by name without following a final link or waiting on a pipe, and keeps
 * the descriptor only when fstat shows a regular file. openSharedFileToRead adds the size bound,
 * and the readers and reopenSharedFile build on those two. Failures carry an errno or one of the
 * header's negative numbers, which sharedFileError turns into text.
 */
#include "platform/SharedFile.h"

#include "platform/FileDescriptor.h"
#include "platform/LineReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

SharedFileOpen openSharedFile(const QString& path, int flags, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open of a pipe with no writer from waiting, O_NOCTTY keeps a terminal
    // device from becoming the controlling terminal, and an open cut short by a signal (EINTR) is
    // tried again.
    int fd;
    do
        fd = ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A final link fails with ELOOP; a pipe without a reader, opened to write, with ENXIO.
        return {-1, errno == ELOOP || errno == ENXIO ? NotRegularFile : errno};
    }
    struct stat status {};
    // The look is taken at the open descriptor, not the name, so it concerns the very file opened
    // even when the name is changed meanwhile.
    if (::fstat(fd, &status) != 0) {
        const int number = errno;
        ::close(fd);
        return {-1, number};
    }
    // A folder opened read-only and a device both get this far; only a regular file is kept.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return {-1, NotRegularFile};
    }
    // A regular file is read and written as usual from here on: the status flags it was opened
    // with, less the one that kept the open from waiting on a pipe.
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return {fd, 0, quint64(status.st_dev), quint64(status.st_ino)};
}

SharedFileOpen openSharedFileToRead(const QString& path, const FileBound& bound)
{
    SharedFileOpen opened = openSharedFile(path, O_RDONLY);
    struct stat status {};
    // status starts zeroed, so when fstat fails st_size reads 0 and errno is passed on; with a
    // bound of 1000 bytes a 1001-byte file gives FileTooLarge.
    if (opened.fd >= 0 && (::fstat(opened.fd, &status) != 0 || status.st_size > bound.fileBytes)) {
        const int number = status.st_size > bound.fileBytes ? FileTooLarge : errno;
        ::close(opened.fd);
        return {-1, number};
    }
    return opened;
}

SharedFileOpen reopenSharedFile(int fd, const QString& path)
{
    // The name the system shows is a link to the open file, which the gate would refuse; the file
    // behind it was checked when `fd` was opened.
    const QByteArray shown = "/proc/self/fd/" + QByteArray::number(fd);
    // The /proc entry opens a new open file description of the same file, with its own offset;
    // where it cannot be opened the name goes through the gate again.
    const int again = ::open(shown.constData(), O_RDONLY | O_CLOEXEC);
    if (again < 0)
        return openSharedFile(path, O_RDONLY);
    struct stat first {};
    struct stat second {};
    if (::fstat(fd, &first) != 0 || ::fstat(again, &second) != 0 || first.st_ino != second.st_ino
        || first.st_dev != second.st_dev || !S_ISREG(second.st_mode)) {
        ::close(again);
        return {-1, NotRegularFile};
    }
    return {again, 0, quint64(second.st_dev), quint64(second.st_ino)};
}

QString sharedFileError(const SharedFileOpen& opened)
{
    return sharedFileError(opened.errorNumber);
}

QString sharedFileError(int errorNumber)
{
    switch (errorNumber) {
    case NotRegularFile:
        return QStringLiteral("not a regular file");
    case FileTooLarge:
        return QStringLiteral("too large to be read");
    case LineTooLong:
        return QStringLiteral("a line too long to be read");
    default:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

namespace {

SharedFileRead readFailure(int number)
{
    return SharedFileRead{std::nullopt, number, sharedFileError(number)};
}

}  // namespace

SharedFileRead readSharedFile(const QString& path, const FileBound& bound)
{
    FileDescriptor file;
    const SharedFileOpen opened = openSharedFileToRead(path, bound);
    file.fd = opened.fd;
    if (file.fd < 0)
        return readFailure(opened.errorNumber);
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        return readFailure(errno);
    // Grown since it was opened: it is read as far as the bound.
    QByteArray bytes(qsizetype(std::min<qint64>(status.st_size, bound.fileBytes)), Qt::Uninitialized);
    qsizetype done = 0;
    // A short read goes on from `done`; a file shortened meanwhile ends the loop at n == 0, and
    // truncate keeps what was read.
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return readFailure(errno);
        if (n == 0)
            break;  // cut short meanwhile
        done += n;
    }
    bytes.truncate(done);
    return {std::move(bytes), 0, {}};
}

SharedFileRead readLinesToEnd(int fd, const FileBound& bound)
{
    struct stat status {};
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    // Only what lies past the current offset counts: 10000 bytes at offset 2000 with a bound of
    // 8000 are read. When lseek or fstat fails, the check is left to LineReader.
    if (at >= 0 && ::fstat(fd, &status) == 0 && status.st_size - at > bound.fileBytes)
        return readFailure(FileTooLarge);
    LineReader reader(fd, bound);
    QByteArray bytes;
    QByteArrayView run;
    LineReader::Read read;
    while ((read = reader.nextRun(run)) == LineReader::Read::Run)
        bytes.append(run);
    if (read == LineReader::Read::Failed)
        return readFailure(reader.errorNumber());
    return {std::move(bytes), 0, {}};
}

SharedFileRead readSharedLog(const QString& path, const FileBound& bound)
{
    FileDescriptor file;
    const SharedFileOpen opened = openSharedFileToRead(path, bound);
    file.fd = opened.fd;
    if (file.fd < 0)
        return readFailure(opened.errorNumber);
    return readLinesToEnd(file.fd, bound);
}

QString setFileAside(const QString& path, const QString& asideName, int& errorNumber)
{
    constexpr int MostNames = 1000;
    const QByteArray from = QFile::encodeName(path);
    const QFileInfo name(asideName);
    const QString suffix = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    // asideName "TEST.BIG" beside /x/TEST.LOG tries /x/TEST.BIG, then /x/TEST2.BIG, /x/TEST3.BIG;
    // a name without an extension gets the number at its end.
    for (int n = 1; n <= MostNames; ++n) {
        const QString aside = QFileInfo(path).path() + QLatin1Char('/')
                              + (n == 1 ? asideName : name.completeBaseName() + QString::number(n) + suffix);
        const QByteArray to = QFile::encodeName(aside);
        // RENAME_NOREPLACE fails with EEXIST instead of replacing a taken name, in the same step
        // as the rename.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        // A file system that cannot refuse to replace a name: one taken is passed over first.
        if (errno == EINVAL || errno == ENOSYS) {
            if (sharedNameTaken(aside))
                continue;
            if (::rename(from.constData(), to.constData()) == 0)
                return aside;
        }
        errorNumber = errno;
        return {};
    }
    // Every one of the 1000 names is taken.
    errorNumber = EEXIST;
    return {};
}

bool renameSharedFile(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool sharedNameTaken(const QString& path)
{
    struct stat status {};
    // lstat looks at the name itself, so a dangling link counts as taken.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool sharedNameRefused(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace korvale
