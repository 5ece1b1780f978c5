/*
 * Runs a loopback proxy on one thread that polls the listener, a wake pipe and both sockets of
 * every link, and copies bytes each way. Once stallOn arms a marker, a link whose client bytes
 * contain it stops being polled, so later data sits in the kernel's buffers. resume() clears the
 * flag and writes to the pipe, so the blocked poll returns and the links are read again; the
 * destructor wakes the thread the same way after setting m_stop. m_mutex guards the marker and
 * stalling flag shared with the caller's thread.
 */
#include "StallingProxy.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace korvale::test {

namespace {

// One proxied connection: the client's socket, the server's, and whether it stalls.
struct Link {
    int client = -1;
    int server = -1;
    bool stalled = false;
    QByteArray recent;  // the end of what the client sent, where a marker may start
};

// Takes a numeric IPv4 address only: a name such as localhost fails inet_pton, which is why
// serverOf turns localhost into 127.0.0.1.
int connectTo(const QString& host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    if (fd < 0 || ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1
        || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Passes what `from` has to `to`; false when either end is gone.
bool pass(int from, int to, QByteArray* seen)
{
    // One read per call, written out in full; the bytes go into seen before they are forwarded, so
    // the marker search covers them even when the write fails.
    char buffer[16384];
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    if (seen)
        seen->append(buffer, got);
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t wrote = ::write(to, buffer + sent, size_t(got - sent));
        if (wrote <= 0)
            return false;
        sent += wrote;
    }
    return true;
}

QString attribute(const QString& connectString, const char* name)
{
    // Matches the name only at the start or after a ';', with spaces allowed around '='; the value
    // runs to the next ';', and an absent attribute gives an empty string.
    const QRegularExpression form(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*([^;]*)").arg(QLatin1String(name)),
                                  QRegularExpression::CaseInsensitiveOption);
    return form.match(connectString).captured(1).trimmed();
}

}  // namespace

StallingProxy::StallingProxy(const QString& host, int port)
    : m_host(host)
    , m_upstreamPort(port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

StallingProxy::~StallingProxy()
{
    m_stop = true;
    // The pipe's write end is nonblocking, so this never hangs; the byte only makes run()'s poll
    // return so that it sees m_stop.
    if (m_wake[1] >= 0)
        [[maybe_unused]] const ssize_t woken = ::write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (const int fd : {m_listener, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void StallingProxy::stallOn(const QByteArray& marker)
{
    const std::lock_guard lock(m_mutex);
    m_marker = marker;
    m_stalling = true;
}

void StallingProxy::resume()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stalling = false;
    }
    [[maybe_unused]] const ssize_t woken = ::write(m_wake[1], "r", 1);
}

void StallingProxy::run()
{
    std::vector<Link> links;
    while (!m_stop) {
        bool stalling = false;
        QByteArray marker;
        {
            const std::lock_guard lock(m_mutex);
            stalling = m_stalling;
            marker = m_marker;
        }
        // Once stalling is off, every link is released, including those that stalled earlier, and
        // their waiting data is read on this turn's poll.
        if (!stalling) {
            for (Link& link : links)
                link.stalled = false;
        }
        std::vector<pollfd> watched{{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Link& link : links) {
            // A stalled link is not read: what comes waits in the sockets.
            watched.push_back({link.stalled ? -1 : link.client, POLLIN, 0});
            watched.push_back({link.stalled ? -1 : link.server, POLLIN, 0});
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;
        if (watched[1].revents) {
            char drained[64];
            // The read end is nonblocking, so draining stops when the pipe is empty.
            while (::read(m_wake[0], drained, sizeof drained) > 0) {
            }
        }
        std::vector<Link> kept;
        for (size_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            // watched holds the listener and the pipe first, then link i's client at 2 + 2i and
            // its server at 3 + 2i.
            const short fromClient = watched[2 + 2 * i].revents;
            const short fromServer = watched[3 + 2 * i].revents;
            bool open = true;
            if (fromClient && !link.stalled) {
                open = pass(link.client, link.server, &link.recent);
                if (stalling && !marker.isEmpty() && link.recent.contains(marker)) {
                    link.stalled = true;
                    // Counted once per link, because a stalled link is not read again until
                    // resume.
                    ++m_stalledCount;
                }
                // Only the last marker.size() bytes are kept after each check, so a marker split
                // across two reads is still found; with no marker, nothing is kept.
                if (link.recent.size() > marker.size())
                    link.recent = link.recent.right(marker.size());
            }
            if (open && fromServer && !link.stalled)
                open = pass(link.server, link.client, nullptr);
            if (open) {
                kept.push_back(link);
            } else {
                ::close(link.client);
                ::close(link.server);
            }
        }
        // New connections are accepted after the old links are handled, so their sockets join the
        // poll set on the next turn; if the upstream cannot be reached, the client is closed.
        if (watched[0].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(m_host, m_upstreamPort) : -1;
            if (server >= 0)
                kept.push_back({client, server, false, {}});
            else if (client >= 0)
                ::close(client);
        }
        links = std::move(kept);
    }
    for (const Link& link : links) {
        ::close(link.client);
        ::close(link.server);
    }
}

QString StallingProxy::throughProxy(const QString& connectString, int proxyPort)
{
    QString text = connectString;
    // Keeps the separator captured before the attribute and replaces the whole value, for every
    // Server and every Port attribute.
    text.replace(QRegularExpression(QStringLiteral("(^|;)\\s*Server\\s*=[^;]*"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("\\1Server=127.0.0.1"));
    text.replace(QRegularExpression(QStringLiteral("(^|;)\\s*Port\\s*=[^;]*"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("\\1Port=%1").arg(proxyPort));
    return text;
}

QString StallingProxy::serverOf(const QString& connectString)
{
    const QString server = attribute(connectString, "Server");
    return server == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : server;
}

int StallingProxy::portOf(const QString& connectString)
{
    return attribute(connectString, "Port").toInt();
}

}  // namespace korvale::test
