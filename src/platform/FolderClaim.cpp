#include "platform/FolderClaim.h"

#include "platform/FileLock.h"
#include "platform/SharedFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

// A process id and its line end, read back as far as this.
constexpr qsizetype ClaimBytes = 32;

// True while `path` names the open file `fd`: a file removed or replaced since it was opened
// holds a lock that nobody else would look for.
bool namesOpenFile(const QString& path, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &open) == 0
           && named.st_ino == open.st_ino && named.st_dev == open.st_dev;
}

qint64 processIdIn(int fd)
{
    QByteArray text(ClaimBytes, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
    text.truncate(qsizetype(std::max<ssize_t>(n, 0)));
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

bool writeProcessId(int fd)
{
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n';
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size();
}

}  // namespace

FolderClaim::~FolderClaim()
{
    release();
}

QString FolderClaim::filePath(const QString& folder)
{
    return folder + QStringLiteral("KORVALE.LCK");
}

FolderClaim::Outcome FolderClaim::claim(const QString& folder)
{
    release();
    m_holder = 0;
    const QString path = filePath(folder);
    bool setAside = false;
    for (;;) {
        const SharedFileOpen opened = openSharedFile(path, O_RDWR | O_CREAT);
        if (opened.notRegular() && !setAside) {
            int number = 0;
            setFileAside(path, QStringLiteral("ClaimSetAside.txt"), number);
            setAside = true;
            continue;
        }
        if (opened.fd < 0)
            return Outcome::NotPossible;
        switch (tryLockWholeFile(opened.fd, true)) {
        case LockOutcome::Locked:
            if (!namesOpenFile(path, opened.fd)) {
                ::close(opened.fd);  // removed or replaced meanwhile: the file now named is claimed
                continue;
            }
            writeProcessId(opened.fd);
            m_fd = opened.fd;
            return Outcome::Claimed;
        case LockOutcome::HeldElsewhere:
            m_holder = processIdIn(opened.fd);
            ::close(opened.fd);
            return Outcome::HeldElsewhere;
        case LockOutcome::Refused:
            break;
        }
        ::close(opened.fd);
        return Outcome::NotPossible;
    }
}

void FolderClaim::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}  // namespace korvale
