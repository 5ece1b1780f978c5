#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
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

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t toMode(QFileDevice::Permissions p)
{
    mode_t mode = 0;
    if (p & QFileDevice::ReadOwner) mode |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) mode |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) mode |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) mode |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) mode |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) mode |= S_IXGRP;
    if (p & QFileDevice::ReadOther) mode |= S_IROTH;
    if (p & QFileDevice::WriteOther) mode |= S_IWOTH;
    if (p & QFileDevice::ExeOther) mode |= S_IXOTH;
    return mode;
}

}  // namespace

bool replaceFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                           QString* error, const AtomicWriteOptions& options)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };

    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QByteArray tempName = QFile::encodeName(folder + QLatin1Char('/') + QLatin1Char('.')
                                            + target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errnoText(QStringLiteral("Cannot create a temporary file beside"), path));
    const QString tempPath = QFile::decodeName(tempName);

    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &old) == 0
                            ? (old.st_mode & 07777)
                            : toMode(options.newFilePermissions);
    ::fchmod(fd, mode);

    QFile file;
    bool ok = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    QString problem;
    if (!ok) {
        problem = QStringLiteral("Cannot write %1: %2").arg(tempPath, file.errorString());
    } else if (!write(file)) {
        ok = false;
        problem = QStringLiteral("Writing %1 was abandoned").arg(path);
    } else if (!file.flush() || file.error() != QFileDevice::NoError) {
        ok = false;
        problem = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    }
    file.close();
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        problem = errnoText(QStringLiteral("Cannot flush"), path);
    }
    ::close(fd);

    if (ok && ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        problem = errnoText(QStringLiteral("Cannot replace"), path);
    }
    if (!ok) {
        ::unlink(tempName.constData());
        return fail(problem);
    }
    syncFolder(folder);
    return true;
}

bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error,
                           const AtomicWriteOptions& options)
{
    return replaceFileAtomically(
        path, [&contents](QIODevice& out) { return out.write(contents) == contents.size(); }, error, options);
}

}  // namespace korvale
