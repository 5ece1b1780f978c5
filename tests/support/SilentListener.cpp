/*
 * Opens a loopback TCP socket that listens but never accepts, so clients connect and then hear
 * nothing; any failed step returns before m_port is set.
 */
#include "SilentListener.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvale::test {

SilentListener::SilentListener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port is left 0, so the kernel picks one and getsockname reads it back into address.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, 8) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace korvale::test
