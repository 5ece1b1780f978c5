#pragma once

#include <QString>

#include <sys/types.h>

namespace korvale::test {

// Another process that holds a write lock on a whole file, as a hung station or a backup tool
// does: a classic fcntl lock, which excludes the program's own locks. The constructor returns
// once the child says it holds the lock; the lock goes with the child, at release() or at
// the end of the object.
class LockHoldingProcess {
public:
    explicit LockHoldingProcess(const QString& path);
    ~LockHoldingProcess();
    LockHoldingProcess(const LockHoldingProcess&) = delete;
    LockHoldingProcess& operator=(const LockHoldingProcess&) = delete;

    bool holdsLock() const { return m_holds; }
    void release();

private:
    pid_t m_child = -1;
    int m_release = -1;  // closing it tells the child to end
    bool m_holds = false;
};

}  // namespace korvale::test
