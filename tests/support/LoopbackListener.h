#pragma once

namespace korvale::test {

// A TCP socket listening on loopback at a port the kernel picks, closed with this object.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // -1 and 0 when no socket could be made.
    int descriptor() const { return m_fd; }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace korvale::test
