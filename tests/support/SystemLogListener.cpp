/*
 * Binds a Unix datagram socket at a given path and drains the datagrams sent there; any failure
 * leaves the socket at -1.
 */
#include "SystemLogListener.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvale::test {

SystemLogListener::SystemLogListener(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // A path that fills sun_path would leave no room for its terminating zero.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A failed bind closes the socket again.
    if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

SystemLogListener::~SystemLogListener()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QList<QByteArray> SystemLogListener::entries()
{
    QList<QByteArray> received;
    char buffer[8192];
    // MSG_DONTWAIT stops the loop at an empty queue; each datagram becomes one entry, cut at 8192
    // bytes.
    for (ssize_t size; m_socket >= 0 && (size = ::recv(m_socket, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0;)
        received << QByteArray(buffer, qsizetype(size));
    return received;
}

}  // namespace korvale::test
