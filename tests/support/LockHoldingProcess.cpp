/*
 * Forks a child that takes an fcntl write lock on a file and holds it until told to let go. The
 * lock has to sit in another process because fcntl locks belong to the process that took them. Two
 * pipes link the two processes: the child writes 'L' on report once it holds the lock, then blocks
 * on release until the parent closes its end. release() closes that end and reaps the child.
 */
#include "LockHoldingProcess.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvale::test {

namespace {

// The child runs only system calls, which are safe after fork() in a program with threads.
[[noreturn]] void holdLock(const char* path, int report, int release)
{
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A zeroed flock has l_start and l_len of 0, which covers the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_SETLKW waits for as long as some other process holds the lock.
    if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0)
        ::_exit(1);
    const char held = 'L';
    if (::write(report, &held, 1) != 1)
        ::_exit(1);
    char ignored;
    // The read returns at end of file once the parent closes its write end; only an interruption
    // makes it try again.
    while (::read(release, &ignored, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

}  // namespace

LockHoldingProcess::LockHoldingProcess(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int report[2];
    int release[2];
    // O_CLOEXEC keeps these pipe ends from passing into programs that the test starts later.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return;
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    // When fork fails, m_child is -1 and no one writes on report, so the read below returns 0 and
    // m_holds stays false.
    m_child = ::fork();
    if (m_child == 0) {
        ::close(report[0]);
        ::close(release[1]);
        holdLock(name.constData(), report[1], release[0]);
    }
    ::close(report[1]);
    ::close(release[0]);
    m_release = release[1];
    char held = 0;
    ssize_t n;
    // Blocks until the child has reported the lock or has exited, in which case the closed pipe
    // makes read return 0.
    do {
        n = ::read(report[0], &held, 1);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    m_holds = m_child > 0 && n == 1 && held == 'L';
}

LockHoldingProcess::~LockHoldingProcess()
{
    release();
}

void LockHoldingProcess::release()
{
    // Closing the write end gives the child end of file, so it exits and waitpid can reap it.
    if (m_release >= 0) {
        ::close(m_release);
        m_release = -1;
    }
    if (m_child > 0) {
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
        m_child = -1;
    }
    m_holds = false;
}

}  // namespace korvale::test
