#include "platform/SharedFile.h"

#include "platform/FileDescriptor.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

SharedFileOpen openSharedFile(const QString& path, int flags, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A final link fails with ELOOP; a pipe without a reader, opened to write, with ENXIO.
        return {-1, errno == ELOOP || errno == ENXIO ? NotRegularFile : errno};
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int number = errno;
        ::close(fd);
        return {-1, number};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return {-1, NotRegularFile};
    }
    // A regular file is read and written as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, 0};
}

QString sharedFileError(const SharedFileOpen& opened)
{
    return sharedFileError(opened.errorNumber);
}

QString sharedFileError(int errorNumber)
{
    if (errorNumber == NotRegularFile)
        return QStringLiteral("not a regular file");
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

SharedFileRead readSharedFile(const QString& path)
{
    const auto failure = [](int number) {
        return SharedFileRead{std::nullopt, number, sharedFileError(number)};
    };
    FileDescriptor file;
    const SharedFileOpen opened = openSharedFile(path, O_RDONLY);
    file.fd = opened.fd;
    if (file.fd < 0)
        return failure(opened.errorNumber);
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        return failure(errno);
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(errno);
        if (n == 0)
            break;  // cut short meanwhile
        done += n;
    }
    bytes.truncate(done);
    return {std::move(bytes), 0, {}};
}

bool sharedNameTaken(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

}  // namespace korvale
