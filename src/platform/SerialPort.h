#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <span>

class QSerialPort;

namespace korvale {

// What the stations need of a serial port: a port number, a line-settings text such as
// "9600,N,7,1", opening and closing, bytes in and out, dropping waiting input or output,
// NUL discarding and the DTR- and RTS-like control lines. Received data is announced by
// `received`; a read takes everything waiting. Data is bytes, never text.
class AbstractSerialPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Port number N; `programDir` is the folder whose COMPORTS.TXT maps numbers to devices. While
    // that map is there but cannot be read the port does not open, and each opening looks at the
    // map again.
    virtual void setCommPort(int number, const QString& programDir) = 0;
    virtual int commPort() const = 0;

    // "baud,parity,data bits,stop bits", letters in either case. False when the text is not
    // understood (nothing changes). On an open port a setting the device refuses is recorded
    // in lastError() and the port stays usable.
    virtual bool setSettings(const QString& text) = 0;
    virtual QString settings() const = 0;

    virtual void setNullDiscard(bool discard) = 0;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Every waiting byte; empty when the port is closed.
    virtual QByteArray readAll() = 0;
    // The bytes `received` announced, which the port has fetched, without asking the device
    // again: data answered as it comes saves a system call. Bytes that reach the device later
    // announce themselves with another `received`.
    virtual QByteArray readReceived() { return readAll(); }
    // Bytes the port has fetched from its device and holds: taking them asks the device nothing.
    virtual bool inputFetched() const = 0;
    // The device to poll for bytes the port has not fetched; -1 when there is none to ask.
    virtual int inputDescriptor() const { return -1; }
    // Hands the bytes to the device at once; false when the port is closed or the write failed.
    virtual bool write(const QByteArray& bytes) = 0;
    virtual void clearOutput() = 0;  // drops output not yet sent
    virtual void clearInput() = 0;   // empties the receive buffer

    // The lines keep the level asked for, also while the port is closed, and take it when the
    // port opens. False when the device refused the change (pseudo-terminals have no modem
    // lines); the refusal is recorded in lastError() and is not fatal.
    virtual bool setDtr(bool on) = 0;
    virtual bool setRts(bool on) = 0;

    // The description of the last error or refusal, empty when there was none.
    virtual QString lastError() const = 0;

signals:
    // Data is waiting (the data event of the port).
    void received();
    // The device went away and the port was closed.
    void lost();
};

// Whether each of `ports` has bytes waiting to be read, fetched by the port or still in its
// device, learnt with one poll of all their devices: a look at many ports at once asks the
// system once, not once a port. A null port has none.
void FindInputWaiting(std::span<const AbstractSerialPort* const> ports, std::span<bool> waiting);

// Line settings parsed from a settings text.
struct SerialLineSettings {
    qint32 baud = 9600;
    char parity = 'N';  // N, E, O, M or S
    int dataBits = 8;
    int stopBits = 1;   // 1, 2, or 15 for one and a half
};

// Sleeps a moment, so that answers just written to ports leave now: a pseudo-terminal passes
// what is written to its other end from a kernel worker that waits for the writer's processor,
// which the event loop would otherwise keep until it next waits. Called once the answers due
// are written, before the slower work that follows them.
void PassWrittenBytesOn();

// Parses "9600,N,7,1" (letters in either case, blanks around fields allowed).
bool ParseSerialSettings(const QString& text, SerialLineSettings& settings);

// The device of port number N: the line "N=<device path>" of COMPORTS.TXT in `programDir`
// ('#' starts a comment), else /dev/ttyS<N-1>; none while COMPORTS.TXT is there but cannot be
// read, so that no port opens a device the site never mapped to it.
QString SerialDevicePath(int number, const QString& programDir);

// Why COMPORTS.TXT of `programDir` was not read when it is there (not a regular file, over its
// bound, unreadable); empty when it was read or is not there. No port opens meanwhile.
QString SerialPortMapRefusal(const QString& programDir);

// Port numbers run from 1 to this; a higher one names no port.
constexpr qint64 HighestSerialPortNumber = 256;

// For the message about a port that would not open: the device tried for port `number`, where
// it came from and the system's reason for refusing it (the port's lastError(): no such device,
// permission denied, in use by another program), so a site sees whether COMPORTS.TXT, the
// device, its rights or another program is in the way; for a map that could not be read, that
// no device was tried; for a number that names no port, the numbers that do.
QString SerialDeviceNote(qint64 number, const QString& programDir, const QString& systemReason);

// The port over QSerialPort.
class SerialPort final : public AbstractSerialPort {
    Q_OBJECT

public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    void setCommPort(int number, const QString& programDir) override;
    int commPort() const override { return m_number; }

    bool setSettings(const QString& text) override;
    QString settings() const override { return m_settingsText; }
    void setNullDiscard(bool discard) override { m_nullDiscard = discard; }

    bool open() override;
    void close() override;
    bool isOpen() const override;

    QByteArray readAll() override;
    QByteArray readReceived() override;
    bool inputFetched() const override;
    int inputDescriptor() const override;
    bool write(const QByteArray& bytes) override;
    void clearOutput() override;
    void clearInput() override;

    bool setDtr(bool on) override;
    bool setRts(bool on) override;

    QString lastError() const override { return m_lastError; }

private:
    void takeFetched(QByteArray& bytes);
    void discardNulls(QByteArray& bytes) const;
    bool applyLineSettings();
    bool applyControlLines();
    void recordError();
    void onError();

    std::unique_ptr<QSerialPort> m_port;
    int m_number = 0;
    QString m_programDir;
    QString m_device;
    QString m_mapRefusal;  // why COMPORTS.TXT was not read, which leaves the port without a device
    QString m_settingsText = QStringLiteral("9600,N,8,1");
    SerialLineSettings m_line;
    bool m_nullDiscard = false;
    bool m_dtr = true;  // a port that opens raises both lines unless told otherwise
    bool m_rts = true;
    // readAll took bytes from the device itself since the port last fetched any.
    bool m_deviceEmptied = false;
    // Bytes may wait to go out: written, or the port opened, since output was last cleared.
    bool m_outputSince = true;
    QString m_lastError;
};

}  // namespace korvale
