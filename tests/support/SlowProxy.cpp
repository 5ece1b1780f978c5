/*
 * Runs a loopback TCP proxy that passes client bytes to the server named in a connect string at
 * once and throttles the server's bytes to a set rate. The constructor takes Server and Port from
 * the string, listens on a kernel-chosen loopback port and starts an acceptor thread. Each
 * accepted client gets a pump thread that connects upstream and copies data both ways with poll.
 * The destructor sets m_stopping, shuts the listener down to end accept4, then joins the acceptor
 * and every pump.
 */
#include "SlowProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace korvale::test {

namespace {

// Small buffers on the proxy's side of the server's connection: the server's answer waits in
// the server, not in this machine's memory, so it is sent at the link's pace.
constexpr int SocketBuffer = 16 * 1024;
// Each recv moves at most this many bytes, so the throttle sleeps after every 4 KiB or less.
constexpr size_t Chunk = 4 * 1024;

// Loops because send may take only part of the buffer; a zero or negative result fails the link,
// and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Resolves IPv4 only and shrinks the receive buffer before connect, so the window offered to the
// server is small from the start; returns -1 on any failure.
int connectTo(const QString& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int size = SocketBuffer;
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    const bool connected = fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    ::freeaddrinfo(found);
    if (!connected && fd >= 0)
        ::close(fd);
    return connected ? fd : -1;
}

bool isKey(const QString& attribute, QLatin1String key)
{
    // Compares only the text before the first '=', trimmed and without case, so " port = 5" counts
    // as Port.
    return attribute.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

}  // namespace

SlowProxy::SlowProxy(const QString& connectString, qint64 bytesPerSecond)
    : m_attributes(connectString.split(u';'))
    , m_bytesPerSecond(bytesPerSecond)
{
    for (const QString& attribute : std::as_const(m_attributes)) {
        if (isKey(attribute, QLatin1String("Server")))
            m_host = attribute.section(u'=', 1).trimmed();
        else if (isKey(attribute, QLatin1String("Port")))
            m_serverPort = attribute.section(u'=', 1).trimmed().toInt();
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // The thread starts only once the listener works and m_port is set; otherwise nothing runs and
    // port() stays 0.
    m_acceptor = std::thread([this] { accept(); });
}

SlowProxy::~SlowProxy()
{
    // The shutdown makes a blocked accept4 fail, which ends accept(); the listener is closed only
    // after that thread is joined.
    m_stopping = true;
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread& pump : m_pumps)
        pump.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString SlowProxy::connectString() const
{
    QStringList attributes = m_attributes;
    for (QString& attribute : attributes) {
        if (isKey(attribute, QLatin1String("Server")))
            attribute = QStringLiteral("Server=127.0.0.1");
        else if (isKey(attribute, QLatin1String("Port")))
            attribute = QStringLiteral("Port=") + QString::number(m_port);
    }
    return attributes.join(u';');
}

void SlowProxy::accept()
{
    while (!m_stopping) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const std::lock_guard lock(m_mutex);
        m_pumps.emplace_back([this, client] { pump(client); });
    }
}

void SlowProxy::pump(int client)
{
    const int server = connectTo(m_host, m_serverPort);
    if (server < 0) {
        ::close(client);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    qint64 carried = 0;
    char buffer[Chunk];
    for (bool open = true; open && !m_stopping;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        // The wait is bounded only so that a proxy being destroyed is noticed.
        if (::poll(fds, 2, 100) <= 0)
            continue;
        if (fds[0].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            open = n > 0 && writeAll(server, buffer, n);
        }
        if (open && fds[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof(buffer), 0);
            open = n > 0 && writeAll(client, buffer, n);
            // The sleep is measured against the total carried since start: after 8192 bytes at
            // 4096 bytes a second the pump waits until 2 s past start, so time spent in poll and
            // writes counts toward the budget.
            carried += qMax<ssize_t>(n, 0);
            std::this_thread::sleep_until(start + std::chrono::microseconds(carried * 1000000 / m_bytesPerSecond));
        }
    }
    ::close(server);
    ::close(client);
}

}  // namespace korvale::test
