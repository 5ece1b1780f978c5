/*
 * Parses Server and Port out of a connect string and runs a proxy thread that loops on ppoll over
 * the listener, a wake pipe and both sockets of every link. Each accepted client gets its own
 * fresh connection to the real server. Client bytes go straight through, while server bytes go in
 * chunks paced against bytesPerSecond. Once a link's client data contains stallOn, the link
 * carries answerBeforeStall more server bytes and then is left out of the poll until resume().
 * resume() and the destructor share m_resumed and m_stop with the thread through atomics and write
 * to the pipe so a ppoll with no timeout returns.
 */
#include "LoopbackProxy.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace korvale::test {

namespace {

using Clock = std::chrono::steady_clock;

// Small buffers on the proxy's side of a throttled server connection, read a little at a time:
// the server's answer waits in the server, not in this machine's memory, so it is sent at the
// link's pace.
constexpr int ThrottledSocketBuffer = 16 * 1024;
// Each chunk advances `carried`, and the next read is due carried/rate seconds after opening; at
// 4096 bytes a second one full chunk delays the next read by one second.
constexpr size_t ThrottledChunk = 4 * 1024;

// One proxied connection.
struct Link {
    int client = -1;
    int server = -1;
    bool stalled = false;
    // Trimmed to marker.size() bytes after every read, so a marker split across two recv calls is
    // still found once the second part arrives.
    QByteArray recent;  // the end of what the client sent, where a marker may start
    // Empty means no cap; it is set when the marker is seen, reduced by each server read and
    // stalls the link at 0; every turn without stalling resets it.
    std::optional<qint64> allowance;  // of the server's answer, once the marker was sent
    Clock::time_point opened;
    qint64 carried = 0;  // bytes of the server's passed to the client
};

// Resolves `host` for IPv4 only and tries just the first address found; returns the connected
// descriptor, or -1 on any failure with nothing left open.
int connectTo(const QString& host, int port, bool smallBuffer)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The smaller receive buffer is set before connect, so the connection uses it from its first
    // byte.
    if (fd >= 0 && smallBuffer)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ThrottledSocketBuffer, sizeof(ThrottledSocketBuffer));
    const bool connected = fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    ::freeaddrinfo(found);
    if (!connected && fd >= 0)
        ::close(fd);
    return connected ? fd : -1;
}

// Passes what `from` has, at most `most` bytes, to `to`: how many, or -1 when either end is gone.
ssize_t pass(int from, int to, size_t most, QByteArray* seen)
{
    char buffer[16384];
    // One recv per call, capped at the 16 KiB buffer even when `most` is SIZE_MAX; 0 (peer closed)
    // and errors both report -1.
    const ssize_t got = ::recv(from, buffer, std::min(sizeof buffer, most), 0);
    if (got <= 0)
        return -1;
    if (seen)
        seen->append(buffer, got);
    for (ssize_t sent = 0; sent < got;) {
        // Loops until every byte read is sent, since send may take only part; MSG_NOSIGNAL turns a
        // closed peer into an error instead of a SIGPIPE that would end the test process.
        const ssize_t wrote = ::send(to, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
        if (wrote <= 0)
            return -1;
        sent += wrote;
    }
    return got;
}

QRegularExpression attributeForm(const char* name)
{
    // Group 1 is the start or the ';' before the name, which replacements keep, and group 2 is the
    // value up to the next ';'. For example, "Driver={X};Server=db ;Port=5432" gives "db " for
    // Server, trimmed by the constructor.
    return QRegularExpression(QStringLiteral("(^|;)\\s*%1\\s*=\\s*([^;]*)").arg(QLatin1String(name)),
                              QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

LoopbackProxy::LoopbackProxy(const QString& connectString, const LinkTrouble& trouble)
    : m_connectString(connectString)
    , m_host(attributeForm("Server").match(connectString).captured(2).trimmed())
    , m_serverPort(attributeForm("Port").match(connectString).captured(2).trimmed().toInt())
    , m_trouble(trouble)
{
    // Without the listener or the pipe no thread starts, which port() reports as 0; a missing Port
    // attribute gives m_serverPort 0.
    if (m_listener.descriptor() < 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_thread = std::thread([this] { run(); });
}

LoopbackProxy::~LoopbackProxy()
{
    // m_stop is set before the wake byte, so the thread sees it as soon as ppoll returns and ends
    // its loop.
    m_stop = true;
    if (m_wake[1] >= 0)
        [[maybe_unused]] const ssize_t woken = ::write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    // The pipe is closed only after join, so the thread never polls a closed descriptor.
    for (const int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

int LoopbackProxy::port() const
{
    return m_thread.joinable() ? m_listener.port() : 0;
}

QString LoopbackProxy::connectString() const
{
    QString text = m_connectString;
    // Both attributes are replaced wherever they occur; an attribute the string lacks is not
    // added.
    text.replace(attributeForm("Server"), QStringLiteral("\\1Server=127.0.0.1"));
    text.replace(attributeForm("Port"), QStringLiteral("\\1Port=%1").arg(port()));
    return text;
}

void LoopbackProxy::resume()
{
    // Set before the wake byte, so the woken turn computes `stalling` false and clears every
    // link's stall and allowance; m_resumed is never reset.
    m_resumed = true;
    [[maybe_unused]] const ssize_t woken = ::write(m_wake[1], "r", 1);
}

void LoopbackProxy::run()
{
    const QByteArray& marker = m_trouble.stallOn;
    const qint64 rate = m_trouble.bytesPerSecond;
    std::vector<Link> links;
    while (!m_stop) {
        const bool stalling = !marker.isEmpty() && !m_resumed;
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> wake;
        // Layout of `watched`: 0 is the listener, 1 the wake pipe, and link i uses 2 + 2i for the
        // client and 3 + 2i for the server; a -1 descriptor is skipped by ppoll with revents 0,
        // which keeps the indices fixed.
        std::vector<pollfd> watched{{m_listener.descriptor(), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (Link& link : links) {
            if (!stalling) {
                link.stalled = false;
                link.allowance.reset();
            }
            // The server's next bytes are read once the link's pace has carried the last ones.
            const Clock::time_point serverDue =
                rate > 0 ? link.opened + std::chrono::microseconds(link.carried * 1000000 / rate) : now;
            // The poll timeout is the earliest due time of any link whose next server read lies in
            // the future; with none due, ppoll waits without a timeout.
            if (serverDue > now)
                wake = std::min(wake.value_or(serverDue), serverDue);
            // A stalled link is not read: what comes waits in the sockets.
            watched.push_back({link.stalled ? -1 : link.client, POLLIN, 0});
            watched.push_back({link.stalled || serverDue > now ? -1 : link.server, POLLIN, 0});
        }
        timespec timeout{};
        if (wake) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - now);
            // For example, 1.5 s left gives tv_sec 1 and tv_nsec 500000000.
            timeout.tv_sec = time_t(left.count() / 1000000000);
            timeout.tv_nsec = long(left.count() % 1000000000);
        }
        // A failed ppoll, such as one interrupted by a signal, only starts the next turn.
        if (::ppoll(watched.data(), nfds_t(watched.size()), wake ? &timeout : nullptr, nullptr) < 0)
            continue;
        if (watched[1].revents) {
            char drained[64];
            // The pipe is non-blocking, so this drains every wake byte and stops, and the pipe
            // does not report readable again next turn.
            while (::read(m_wake[0], drained, sizeof drained) > 0) {
            }
        }
        // Links are rebuilt each turn so closed ones drop out; `links` itself stays unchanged
        // until the end, matching the indices of `watched`.
        std::vector<Link> kept;
        for (size_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            bool open = true;
            if (watched[2 + 2 * i].revents && !link.stalled) {
                open = pass(link.client, link.server, SIZE_MAX, marker.isEmpty() ? nullptr : &link.recent) > 0;
                // The marker is sought only while no allowance is set, so each link stalls once;
                // an allowance of 0 stalls at once and is counted here.
                if (stalling && !link.allowance && link.recent.contains(marker)) {
                    link.allowance = m_trouble.answerBeforeStall;
                    link.stalled = *link.allowance == 0;
                    if (link.stalled)
                        ++m_stalledCount;
                }
                if (link.recent.size() > marker.size())
                    link.recent = link.recent.right(marker.size());
            }
            // Skipped when the client side just closed or the marker just stalled the link on this
            // turn.
            if (open && watched[3 + 2 * i].revents && !link.stalled) {
                // For example, throttled with allowance 1000, most is min(4096, 1000) = 1000; a
                // read of 600 leaves 400 for later, and reaching 0 stalls and counts the link.
                size_t most = rate > 0 ? ThrottledChunk : SIZE_MAX;
                if (link.allowance)
                    most = std::min(most, size_t(*link.allowance));
                const ssize_t carried = pass(link.server, link.client, most, nullptr);
                open = carried > 0;
                link.carried += std::max<ssize_t>(carried, 0);
                if (open && link.allowance) {
                    *link.allowance -= carried;
                    link.stalled = *link.allowance == 0;
                    if (link.stalled)
                        ++m_stalledCount;
                }
            }
            // Closing both sockets shows each side that the connection ended when either side has
            // gone.
            if (open) {
                kept.push_back(link);
            } else {
                ::close(link.client);
                ::close(link.server);
            }
        }
        if (watched[0].revents & POLLIN) {
            // At most one connection is accepted per turn; others wait in the listen backlog. The
            // connect to the server blocks this thread, and when it fails the client is closed at
            // once.
            const int client = ::accept4(m_listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(m_host, m_serverPort, rate > 0) : -1;
            if (server >= 0)
                kept.push_back({client, server, false, {}, {}, Clock::now(), 0});
            else if (client >= 0)
                ::close(client);
        }
        links = std::move(kept);
    }
    // Links still open when the loop stops are closed here, so every connection ends with the
    // proxy.
    for (const Link& link : links) {
        ::close(link.client);
        ::close(link.server);
    }
}

}  // namespace korvale::test
