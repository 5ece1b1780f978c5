#pragma once

#include "LoopbackListener.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace korvale::test {

// How the link between a station and its database server misbehaves.
struct LinkTrouble {
    // The server's answers arrive at no more than this many bytes a second, as over a slow
    // link; what the client sends passes at once. 0: as fast as they come.
    qint64 bytesPerSecond = 0;
    // Once a connection's client has sent this, nothing more passes either way (what is sent
    // waits in the sockets' buffers), as on a network path that goes silent, until resume().
    // Empty: no connection stalls.
    QByteArray stallOn{};
    // With stallOn: how many bytes of the server's answer still pass after the marker before the
    // connection goes silent, as a path that fails halfway through a long read. 0: none.
    qint64 answerBeforeStall = 0;
};

// A TCP proxy on loopback, on a thread of its own, in front of the server a connect string
// names by its Server and Port.
class LoopbackProxy {
public:
    LoopbackProxy(const QString& connectString, const LinkTrouble& trouble);
    ~LoopbackProxy();  // ends every connection
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    // 0 when no socket could be made.
    int port() const;

    // The connect string with its Server and Port pointing at the proxy.
    QString connectString() const;

    // Lets every connection pass again, what waited first, and stalls none from now on.
    void resume();
    // How many connections have stalled so far.
    int stalled() const { return m_stalledCount.load(); }

private:
    void run();

    QString m_connectString;
    QString m_host;
    int m_serverPort = 0;
    LinkTrouble m_trouble;
    LoopbackListener m_listener;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_resumed{false};
    std::atomic<int> m_stalledCount{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace korvale::test
