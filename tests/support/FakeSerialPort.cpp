/*
 * Implements the fake port's behaviour. inject appends to pending and raises received. readAll
 * hands over pending and empties it, but only while the port is open, dropping NULs when set to.
 * write and the control-line setters record entries stamped with the clock's time.
 */
#include "FakeSerialPort.h"

#include "platform/Clock.h"

namespace korvale::test {

FakeSerialPort::FakeSerialPort(const Clock& clock)
    : m_clock(clock)
{
}

void FakeSerialPort::inject(const QByteArray& bytes)
{
    pending += bytes;
    // Raised after the bytes are appended, so a slot that reads at once finds them.
    emit received();
}

void FakeSerialPort::injectInChunks(const QByteArray& bytes, int chunkSize)
{
    // chunkSize must be above 0 for i to advance; 10 bytes in chunks of 4 raise three events, of
    // 4, 4 and 2 bytes.
    for (qsizetype i = 0; i < bytes.size(); i += chunkSize)
        inject(bytes.mid(i, chunkSize));
}

QByteArray FakeSerialPort::written() const
{
    QByteArray all;
    for (const Write& w : writes)
        all += w.bytes;
    return all;
}

void FakeSerialPort::setCommPort(int number, const QString&)
{
    m_number = number;
}

bool FakeSerialPort::setSettings(const QString& text)
{
    SerialLineSettings parsed;
    // The text is kept only when it parses; the parsed values are dropped, so settings() returns
    // the text as given.
    if (!ParseSerialSettings(text, parsed))
        return false;
    m_settings = text;
    return true;
}

void FakeSerialPort::vanish()
{
    m_open = false;
    emit lost();
}

bool FakeSerialPort::open()
{
    if (failOpen)
        return false;
    // opens counts changes from closed to open; opening an already open port again adds nothing.
    if (!m_open)
        ++opens;
    m_open = true;
    return true;
}

QByteArray FakeSerialPort::readAll()
{
    // A closed port hands over nothing and leaves pending in place for a later read.
    if (!m_open)
        return {};
    QByteArray bytes = std::exchange(pending, QByteArray());
    if (m_nullDiscard)
        bytes.replace(QByteArrayView("\0", 1), QByteArrayView());
    return bytes;
}

QByteArray FakeSerialPort::readOf(const QByteArray& bytes)
{
    // Replaces pending rather than appending to it.
    pending = bytes;
    return readAll();
}

bool FakeSerialPort::write(const QByteArray& bytes)
{
    if (!m_open)
        return false;
    writes.push_back({m_clock.now(), bytes});
    // Runs after the write is recorded, so bytes injected here come after it in time.
    if (afterWrite)
        afterWrite();
    return true;
}

void FakeSerialPort::clearInput()
{
    ++inputClears;
    pending.clear();
}

bool FakeSerialPort::setDtr(bool on)
{
    m_dtr = on;
    lineChanges.push_back({m_clock.now(), 'D', on});
    return true;
}

bool FakeSerialPort::setRts(bool on)
{
    m_rts = on;
    lineChanges.push_back({m_clock.now(), 'R', on});
    return true;
}

}  // namespace korvale::test
