#include "platform/PrivateCopy.h"

#include "platform/FileDescriptor.h"
#include "platform/SharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

constexpr qsizetype CopyChunkBytes = 1 << 20;

void removeFolder(QString& folder)
{
    if (folder.isEmpty())
        return;
    QDir(folder).removeRecursively();
    folder.clear();
}

// The folder of the copies; it goes at a normal exit too, as well as where the program ends
// without one.
QString& copiesFolderPath()
{
    static struct Folder {
        QString path;
        ~Folder() { removeFolder(path); }
    } folder;
    return folder.path;
}

// The folder of the copies, made on first use with the mode only its owner enters; empty, with
// errno set, when it cannot be made.
QString copiesFolder()
{
    QString& folder = copiesFolderPath();
    if (folder.isEmpty()) {
        QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/korvale-view-XXXXXX"));
        if (::mkdtemp(name.data()))
            folder = QFile::decodeName(name);
    }
    return folder;
}

// Writes all of `bytes` to `fd`; false with errno set.
bool writeAll(int fd, const char* bytes, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
    }
    return true;
}

// Copies the first `size` bytes of `from` into `to`; 0, or the errno of the failure.
int copyBytes(int from, int to, qint64 size)
{
    QByteArray buffer(qsizetype(std::min<qint64>(size, CopyChunkBytes)), Qt::Uninitialized);
    while (size > 0) {
        const ssize_t n = ::read(from, buffer.data(), size_t(std::min<qint64>(size, buffer.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;  // cut short meanwhile
        if (!writeAll(to, buffer.constData(), n))
            return errno;
        size -= n;
    }
    return 0;
}

}  // namespace

QString privateCopy(const QString& path, const FileBound& bound, int& errorNumber)
{
    FileDescriptor source;
    const SharedFileOpen opened = openSharedFileToRead(path, bound);
    source.fd = opened.fd;
    struct stat status {};
    if (source.fd < 0 || ::fstat(source.fd, &status) != 0) {
        errorNumber = source.fd < 0 ? opened.errorNumber : errno;
        return {};
    }
    const QString folder = copiesFolder();
    if (folder.isEmpty()) {
        errorNumber = errno;
        return {};
    }
    // Under the file's own name, so that the program shows it, made under a name of its own
    // first: a copy shown before is replaced whole, its reader keeping the one it has open.
    const QString copy = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    QByteArray made = QFile::encodeName(copy + QStringLiteral(".XXXXXX"));
    FileDescriptor target;
    target.fd = ::mkostemp(made.data(), O_CLOEXEC);
    if (target.fd < 0) {
        errorNumber = errno;
        return {};
    }
    errorNumber = copyBytes(source.fd, target.fd, std::min<qint64>(status.st_size, bound.fileBytes));
    if (errorNumber == 0 && ::rename(made.constData(), QFile::encodeName(copy).constData()) != 0)
        errorNumber = errno;
    if (errorNumber != 0) {
        ::unlink(made.constData());
        return {};
    }
    return copy;
}

void removePrivateCopy(const QString& copy)
{
    const QString& folder = copiesFolderPath();
    if (!folder.isEmpty() && QFileInfo(copy).absolutePath() == folder)
        ::unlink(QFile::encodeName(copy).constData());
}

void removePrivateCopies()
{
    removeFolder(copiesFolderPath());
}

}  // namespace korvale
