#pragma once

#include "platform/SerialPort.h"

#include <QDateTime>

#include <functional>
#include <vector>

namespace korvale {
class Clock;
}

namespace korvale::test {

// A serial port for unit tests: it records what the station writes and every change of the
// control lines with the time of the clock, and delivers bytes a test injects in the chunks
// it chooses.
class FakeSerialPort final : public AbstractSerialPort {
    Q_OBJECT

public:
    struct Write {
        QDateTime at;
        QByteArray bytes;
    };
    struct LineChange {
        QDateTime at;
        char line;  // 'D' DTR, 'R' RTS
        bool on;
    };

    explicit FakeSerialPort(const Clock& clock);

    // Puts bytes into the receive buffer and raises the receive event, as a device does.
    void inject(const QByteArray& bytes);
    // The same, one event per chunk.
    void injectInChunks(const QByteArray& bytes, int chunkSize);
    // The device goes away: the port closes and says it was lost.
    void vanish();

    // Everything written, joined; and the writes one by one.
    QByteArray written() const;
    std::vector<Write> writes;
    std::vector<LineChange> lineChanges;
    // Bytes waiting in the receive buffer.
    QByteArray pending;
    // Runs as each write has been recorded: a test's way to have bytes arrive at that moment.
    std::function<void()> afterWrite;

    // What a read hands over of `bytes` the device sent: their NULs go when the port is set to
    // drop them.
    QByteArray readOf(const QByteArray& bytes);

    bool failOpen = false;
    // What lastError() says once an opening failed: the system's reason.
    QString openRefusal;
    int opens = 0;
    int inputClears = 0;
    int outputClears = 0;

    void setCommPort(int number, const QString& programDir) override;
    int commPort() const override { return m_number; }
    bool setSettings(const QString& text) override;
    QString settings() const override { return m_settings; }
    void setNullDiscard(bool discard) override { m_nullDiscard = discard; }
    bool open() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QByteArray readAll() override;
    // Bytes a test puts in `pending` are held by the port, with no device to ask.
    bool inputFetched() const override { return m_open && !pending.isEmpty(); }
    bool write(const QByteArray& bytes) override;
    void clearOutput() override { ++outputClears; }
    void clearInput() override;
    bool setDtr(bool on) override;
    bool dtr() const { return m_dtr; }
    bool setRts(bool on) override;
    bool rts() const { return m_rts; }
    QString lastError() const override { return failOpen ? openRefusal : QString(); }

private:
    const Clock& m_clock;
    int m_number = 0;
    QString m_settings;
    bool m_nullDiscard = false;
    bool m_open = false;
    bool m_dtr = true;
    bool m_rts = true;
};

}  // namespace korvale::test
