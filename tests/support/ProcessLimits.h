#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>

namespace korvale::test {

// For its lifetime, files of the test process cannot grow past `bytes`, and a write past that
// fails as on a full disk ("File too large") instead of ending the process, as in the program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    struct sigaction m_signalBefore {};
};

// From now on no file of the running process `process` (a program the test started) grows past
// `bytes` (RLIM_INFINITY: no bound): a write past that fails as on a full volume. Only the soft
// limit moves, so the volume can come back. False when the system refused.
bool LimitFileSizesOf(pid_t process, rlim_t bytes);

// For its lifetime, files the test process creates get what `mask` leaves of their mode.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_before;
};

// The most memory the test process came to hold from its making on, above what it held then:
// the peak of its resident memory, which the system lets a process start counting afresh.
// Where it does not, known() is false and nothing is measured.
class MemoryPeak {
public:
    MemoryPeak();
    bool known() const { return m_known; }
    qint64 grownBytes() const;

private:
    bool m_known = false;
    qint64 m_startBytes = 0;
};

}  // namespace korvale::test
