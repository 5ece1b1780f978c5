/*
 * Builds one syslog-style entry and hands it to the local log daemon's datagram socket without
 * blocking, reporting whether the whole entry was sent.
 */
#include "platform/SystemLog.h"

#include "platform/FileDescriptor.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace korvale {

bool SendToSystemLog(const QByteArray& message, const QString& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // sun_path needs room for the name plus a terminating zero, so a path that fills the array is
    // refused, as is an empty one.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    FileDescriptor socket;
    socket.fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket.fd < 0)
        return false;
    // The daemons read the tag and the process from the entry itself; they stamp the time.
    const QByteArray entry = '<' + QByteArray::number(LOG_USER | LOG_ERR) + ">korvale["
                             + QByteArray::number(qint64(::getpid())) + "]: " + message;
    // MSG_DONTWAIT makes a full daemon queue fail at once instead of waiting.
    const ssize_t sent = ::sendto(socket.fd, entry.constData(), size_t(entry.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // A failed send (-1) or a partial one counts as not taken.
    return sent == entry.size();
}

}  // namespace korvale
