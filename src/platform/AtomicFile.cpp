#include "platform/AtomicFile.h"

#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

constexpr int NameLength = 6;
constexpr int CreateAttempts = 100;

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

bool namesFile(const QByteArray& name, int fd)
{
    struct stat named {}, opened {};
    return ::lstat(name.constData(), &named) == 0 && ::fstat(fd, &opened) == 0 && named.st_ino == opened.st_ino
           && named.st_dev == opened.st_dev;
}

bool isAlphanumeric(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString temporaryPrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QLatin1Char('.');
}

bool isTemporaryOf(const QString& entry, const QString& fileName)
{
    const QString prefix = temporaryPrefix(fileName);
    if (entry.size() != prefix.size() + NameLength || !entry.startsWith(prefix))
        return false;
    return std::all_of(entry.cbegin() + prefix.size(), entry.cend(), isAlphanumeric);
}

// Fresh files of earlier rewrites of the same target whose writer is gone (killed, or its
// station switched off): no lock is held on them. A writer holds the write lock on its fresh
// file, so a read lock that can be taken shows that no writer holds it any more.
void removeAbandonedTemporaries(const QString& folder, const QString& fileName)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!isTemporaryOf(entry, fileName))
            continue;
        const QByteArray name = QFile::encodeName(folder + QLatin1Char('/') + entry);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (tryLockWholeFile(fd, false) == LockOutcome::Locked && namesFile(name, fd))
            ::unlink(name.constData());
        ::close(fd);
    }
}

struct Temporary {
    int fd = -1;
    QByteArray name;
};

// Creates the fresh file under a new name and locks it. A file whose lock is lost to a
// rewrite that is just removing it as abandoned is given up for another name.
Temporary createTemporary(const QString& folder, const QString& fileName, mode_t mode)
{
    const QString prefix = folder + QLatin1Char('/') + temporaryPrefix(fileName);
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        QByteArray name = QFile::encodeName(prefix);
        for (int i = 0; i < NameLength; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        // The system applies the umask to a new file's mode.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // A folder without locks (some network shares) keeps its fresh files unlocked.
        const LockOutcome lock = tryLockWholeFile(fd, true);
        if (lock == LockOutcome::Refused || (lock == LockOutcome::Locked && namesFile(name, fd)))
            return {fd, name};
        ::close(fd);
    }
    errno = EEXIST;
    return {};
}

}  // namespace

bool replaceFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                           QString* error, const AtomicWriteOptions& options)
{
    // The error number of the call that failed, taken right after that call: the clean-up
    // after it makes calls of its own.
    int failedCall = 0;
    const auto systemFailure = [&failedCall, &path](const char* what) {
        failedCall = errno;
        return errnoText(QLatin1String(what), path);
    };
    // Qt loses the reason of a write that went through in part and then failed; the system's
    // error number still has it (cleared before each write, so it is never an older one).
    const auto writeFailure = [&failedCall](const QString& file, const QFileDevice& device) {
        failedCall = errno;
        return QStringLiteral("Cannot write %1: %2")
            .arg(file, failedCall != 0 ? QString::fromLocal8Bit(std::strerror(failedCall)) : device.errorString());
    };
    auto fail = [error, &failedCall](const QString& text) {
        if (error)
            *error = text;
        errno = failedCall;
        return false;
    };

    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QByteArray targetName = QFile::encodeName(path);
    removeAbandonedTemporaries(folder, target.fileName());

    struct stat old {};
    const bool rewrite = ::stat(targetName.constData(), &old) == 0;
    const Temporary temporary =
        createTemporary(folder, target.fileName(), rewrite ? mode_t(S_IRUSR | S_IWUSR) : toMode(options.newFilePermissions));
    if (temporary.fd < 0)
        return fail(systemFailure("Cannot create a temporary file beside"));
    const int fd = temporary.fd;
    const QString tempPath = QFile::decodeName(temporary.name);
    if (rewrite)
        ::fchmod(fd, old.st_mode & 07777);

    QFile file;
    bool ok = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    QString problem;
    errno = 0;
    if (!ok) {
        problem = writeFailure(tempPath, file);
    } else if (!write(file)) {
        ok = false;
        // A call that the system refused says why; a writer that gave up for a reason of its
        // own reports that itself.
        problem = file.error() != QFileDevice::NoError || errno != 0
                      ? writeFailure(path, file)
                      : QStringLiteral("Writing %1 was abandoned").arg(path);
    } else if (errno = 0; !file.flush() || file.error() != QFileDevice::NoError) {
        ok = false;
        problem = writeFailure(path, file);
    }
    file.close();
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        problem = systemFailure("Cannot flush");
    }
    if (ok && ::rename(temporary.name.constData(), targetName.constData()) != 0) {
        ok = false;
        problem = systemFailure("Cannot replace");
    }
    if (!ok) {
        ::unlink(temporary.name.constData());
        ::close(fd);
        return fail(problem);
    }

    if (options.afterReplace) {
        // Others may append to the new file too (writers that do not lock).
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_APPEND);
        QFile replaced;
        errno = 0;
        ok = replaced.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                           QFileDevice::DontCloseHandle)
             && options.afterReplace(replaced);
        if (!ok)
            problem = writeFailure(path, replaced);
        replaced.close();
        if (ok && ::fsync(fd) != 0) {
            ok = false;
            problem = systemFailure("Cannot flush");
        }
    }
    ::close(fd);
    syncFolder(folder);
    return ok || fail(problem);
}

bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error,
                           const AtomicWriteOptions& options)
{
    return replaceFileAtomically(
        path, [&contents](QIODevice& out) { return out.write(contents) == contents.size(); }, error, options);
}

}  // namespace korvale
