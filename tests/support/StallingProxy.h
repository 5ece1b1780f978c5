#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace korvale::test {

// A loopback proxy in front of a server, on a thread of its own, that can stall a connection
// midway as a network path that goes silent does: once a connection's client has sent the
// marker, nothing more passes either way (what is sent waits in the sockets' buffers) until
// resume(). Connections opened while stalled pass until they send the marker too.
class StallingProxy {
public:
    StallingProxy(const QString& host, int port);
    ~StallingProxy();  // ends every connection
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    // 0 when no socket could be made.
    int port() const { return m_port; }

    // Stalls every connection whose client sends `marker` from now on.
    void stallOn(const QByteArray& marker);
    // Lets everything pass again, what waited first.
    void resume();
    // How many connections have stalled so far.
    int stalled() const { return m_stalledCount.load(); }

    // `connectString` with its Server and Port attributes pointing at `proxy`.
    static QString throughProxy(const QString& connectString, int proxyPort);
    // The Server and Port of a connect string.
    static QString serverOf(const QString& connectString);
    static int portOf(const QString& connectString);

private:
    void run();

    QString m_host;
    int m_upstreamPort = 0;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    QByteArray m_marker;
    bool m_stalling = false;
    std::atomic<int> m_stalledCount{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace korvale::test
