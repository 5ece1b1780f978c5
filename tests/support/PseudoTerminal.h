#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace korvale::test {

// A pseudo-terminal pair made in the process: the program opens the device end (`devicePath`)
// as its serial port, the test plays the device on the other end.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString devicePath() const { return m_devicePath; }

    // Writes as the device would send.
    bool send(const QByteArray& bytes);
    // Waits until the program has read every byte sent so far; false when the time ran out.
    bool waitUntilTaken(std::chrono::milliseconds timeout);
    // What the program wrote, waiting up to `timeout` for at least `count` bytes.
    QByteArray receive(qsizetype count, std::chrono::milliseconds timeout);
    // The test's end, to wait on several terminals at once.
    int descriptor() const { return m_master; }
    // Hangs up: the device vanishes for the program.
    void closeDeviceSide();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_devicePath;
};

}  // namespace korvale::test
