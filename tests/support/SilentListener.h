#pragma once

#include "LoopbackListener.h"

namespace korvale::test {

// A loopback socket that completes every handshake (the kernel does) and never says a word:
// a database server that hangs.
class SilentListener {
public:
    // 0 when no socket could be made.
    int port() const { return m_socket.port(); }

private:
    LoopbackListener m_socket;
};

}  // namespace korvale::test
