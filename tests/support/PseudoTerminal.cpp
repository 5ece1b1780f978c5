#include "PseudoTerminal.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace korvale::test {

PseudoTerminal::PseudoTerminal()
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // Programs the test starts must not hold either end.
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // Bytes pass unchanged in both directions.
    termios raw{};
    if (tcgetattr(m_slave, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
    }
    m_devicePath = QFile::decodeName(name);
}

PseudoTerminal::~PseudoTerminal()
{
    closeDeviceSide();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PseudoTerminal::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool PseudoTerminal::waitUntilTaken(std::chrono::milliseconds timeout)
{
    // Polling the device end first hands it what is still on its way from this end, so "no
    // input waiting" means the program has read it all.
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        pollfd fd{m_slave, POLLIN, 0};
        if (::poll(&fd, 1, 0) == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        ::usleep(5000);
    }
}

QByteArray PseudoTerminal::receive(qsizetype count, std::chrono::milliseconds timeout)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(timeout);
    while (bytes.size() < count && m_master >= 0) {
        pollfd fd{m_master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(deadline.remainingTime()));
        if (ready <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

void PseudoTerminal::closeDeviceSide()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

}  // namespace korvale::test
