#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvale::test {

// A datagram socket of the test's own standing for the system log's (/dev/log), so a test sees
// what the program sends there without writing to the machine's journal.
class SystemLogListener {
public:
    explicit SystemLogListener(const QString& path);
    ~SystemLogListener();
    SystemLogListener(const SystemLogListener&) = delete;
    SystemLogListener& operator=(const SystemLogListener&) = delete;

    bool isListening() const { return m_socket >= 0; }
    // The entries that came since the last call, in order.
    QList<QByteArray> entries();

private:
    int m_socket = -1;
};

}  // namespace korvale::test
