#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace korvale::test {

// A loopback TCP proxy in front of the server a connect string names (its Server and Port) that carries the server's answers at no more than
// `bytesPerSecond`, as a slow link between a site's station and its database does; what the
// client sends passes at once. Its own socket buffers are kept small, so the server cannot hand
// a large answer to the kernel and be done long before the client has it.
class SlowProxy {
public:
    SlowProxy(const QString& connectString, qint64 bytesPerSecond);
    ~SlowProxy();
    SlowProxy(const SlowProxy&) = delete;
    SlowProxy& operator=(const SlowProxy&) = delete;

    // 0 when no socket could be made.
    int port() const { return m_port; }

    // The connect string with its Server and Port pointing at the proxy.
    QString connectString() const;

private:
    void accept();
    void pump(int client);

    QStringList m_attributes;
    QString m_host;
    int m_serverPort = 0;
    qint64 m_bytesPerSecond = 0;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_pumps;
    std::thread m_acceptor;
};

}  // namespace korvale::test
