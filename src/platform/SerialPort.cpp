#include "platform/SerialPort.h"

#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <limits>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

namespace korvale {

namespace {

// A terminal whose device has gone is hung up: it says so when polled and no longer has
// line settings.
bool deviceVanished(int descriptor)
{
    pollfd polled{descriptor, POLLIN, 0};
    if (::poll(&polled, 1, 0) < 0 || (polled.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return true;
    termios attributes{};
    return ::tcgetattr(descriptor, &attributes) != 0;
}

}  // namespace

bool ParseSerialSettings(const QString& text, SerialLineSettings& settings)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return false;
    SerialLineSettings parsed;
    bool ok = false;
    parsed.baud = fields[0].trimmed().toInt(&ok);
    if (!ok || parsed.baud <= 0)
        return false;
    const QString parity = fields[1].trimmed().toUpper();
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return false;
    parsed.parity = char(parity.at(0).toLatin1());
    parsed.dataBits = fields[2].trimmed().toInt(&ok);
    if (!ok || parsed.dataBits < 5 || parsed.dataBits > 8)
        return false;
    const QString stop = fields[3].trimmed();
    if (stop == QLatin1String("1"))
        parsed.stopBits = 1;
    else if (stop == QLatin1String("2"))
        parsed.stopBits = 2;
    else if (stop == QLatin1String("1.5"))
        parsed.stopBits = 15;
    else
        return false;
    settings = parsed;
    return true;
}

void PassWrittenBytesOn()
{
    const timespec moment{0, 1000};
    ::nanosleep(&moment, nullptr);
}

void FindInputWaiting(std::span<const AbstractSerialPort* const> ports, std::span<bool> waiting)
{
    QVarLengthArray<pollfd, 64> devices;
    QVarLengthArray<size_t, 64> polled;  // the port of each device
    for (size_t i = 0; i < ports.size(); ++i) {
        const AbstractSerialPort* port = ports[i];
        waiting[i] = port && port->inputFetched();
        const int descriptor = port && !waiting[i] ? port->inputDescriptor() : -1;
        if (descriptor >= 0) {
            devices.append({descriptor, POLLIN, 0});
            polled.append(i);
        }
    }
    if (devices.isEmpty() || ::poll(devices.data(), nfds_t(devices.size()), 0) <= 0)
        return;
    for (qsizetype k = 0; k < devices.size(); ++k)
        waiting[polled[k]] = (devices[k].revents & POLLIN) != 0;
}

namespace {

struct MappedDevice {
    QString device;   // empty when no line maps the port
    QString refusal;  // why COMPORTS.TXT was not read, when it is there but no regular small file
};

SharedFileRead readPortMap(const QString& programDir)
{
    return readSharedFile(resolveFileName(programDir, QStringLiteral("COMPORTS.TXT")), HandKeptFileBound);
}

// The device that the line "N=<device path>" of COMPORTS.TXT names.
MappedDevice mappedSerialDevice(qint64 number, const QString& programDir)
{
    const SharedFileRead map = readPortMap(programDir);
    if (!map.bytes)
        return {{}, map.missing() ? QString() : map.error};
    const QList<QByteArray> lines = map.bytes->split('\n');
    for (QByteArray line : lines) {
        const qsizetype hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        bool ok = false;
        const qint64 mapped = line.left(equals).trimmed().toLongLong(&ok);
        const QByteArray device = line.mid(equals + 1).trimmed();
        if (ok && mapped == number && !device.isEmpty())
            return {QFile::decodeName(device), {}};
    }
    return {};
}

QString defaultDevice(qint64 number)
{
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

// The device port `number` opens: the one COMPORTS.TXT maps to it, else its default. While the
// map is there but cannot be read there is none, so that no port opens a device the site may
// have mapped to another port or to none.
MappedDevice portDevice(qint64 number, const QString& programDir)
{
    MappedDevice mapped = mappedSerialDevice(number, programDir);
    if (mapped.device.isEmpty() && mapped.refusal.isEmpty())
        mapped.device = defaultDevice(number);
    return mapped;
}

QString mapRefusalText(const QString& refusal)
{
    return QStringLiteral("COMPORTS.TXT of the program folder was not read: %1").arg(refusal);
}

// The folders where a serial device's lock file stands, in the order the serial port looks
// for them.
constexpr const char* LockFolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
                                       "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};

// The running process that the lock file of `device` names, "korvale, process 4321" (or
// "process 4321" when the file names no program); empty when no lock file names one.
QString lockHolder(const QString& device)
{
    QString name = device.startsWith(QStringLiteral("/dev/")) ? device.sliced(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char* folder : LockFolders) {
        const SharedFileRead lock =
            readSharedFile(QString::fromLatin1(folder) + QStringLiteral("/LCK..") + name, DeviceLockFileBound);
        if (!lock.bytes)
            continue;
        const QList<QByteArray> lines = lock.bytes->split('\n');
        bool isNumber = false;
        const qint64 process = lines.value(0).trimmed().toLongLong(&isNumber);
        if (!isNumber || process <= 0 || process > std::numeric_limits<pid_t>::max()
            || (::kill(pid_t(process), 0) != 0 && errno != EPERM))
            return {};
        const QString program = QFileInfo(QString::fromUtf8(lines.value(1).trimmed())).fileName();
        return (program.isEmpty() ? QString() : program + QStringLiteral(", "))
               + QStringLiteral("process %1").arg(process);
    }
    return {};
}

}  // namespace

QString SerialPortMapRefusal(const QString& programDir)
{
    const SharedFileRead map = readPortMap(programDir);
    return map.bytes || map.missing() ? QString() : map.error;
}

QString SerialDevicePath(int number, const QString& programDir)
{
    return portDevice(number, programDir).device;
}

QString SerialDeviceNote(qint64 number, const QString& programDir, const QString& systemReason)
{
    if (number < 1 || number > HighestSerialPortNumber)
        return QStringLiteral("  Port number %1 names no device: the port numbers run from 1 to %2.")
            .arg(number)
            .arg(HighestSerialPortNumber);
    const MappedDevice mapped = mappedSerialDevice(number, programDir);
    // Nothing was tried, so the reason is the map's own.
    if (!mapped.refusal.isEmpty())
        return QStringLiteral("  No device was opened, as %1.  The port opens once the file is mended.")
            .arg(mapRefusalText(mapped.refusal));
    QString note =
        mapped.device.isEmpty()
            ? QStringLiteral("  Device tried: %1, as COMPORTS.TXT of the program folder maps no device to port %2.")
                  .arg(defaultDevice(number))
                  .arg(number)
            : QStringLiteral("  Device tried: %1, which COMPORTS.TXT of the program folder maps to port %2.")
                  .arg(mapped.device)
                  .arg(number);
    if (!systemReason.isEmpty())
        note += QStringLiteral("  The system's reason: %1.").arg(systemReason);
    return note;
}

SerialPort::SerialPort(QObject* parent)
    : AbstractSerialPort(parent)
    , m_port(std::make_unique<QSerialPort>())
{
    ParseSerialSettings(m_settingsText, m_line);
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] {
        m_deviceEmptied = false;
        emit received();
    });
    connect(m_port.get(), &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort()
{
    m_port->disconnect(this);
}

void SerialPort::setCommPort(int number, const QString& programDir)
{
    m_number = number;
    m_programDir = programDir;
    const MappedDevice device = portDevice(number, programDir);
    m_device = device.device;
    m_mapRefusal = device.refusal;
    if (!m_port->isOpen())
        m_port->setPortName(m_device);
}

bool SerialPort::setSettings(const QString& text)
{
    SerialLineSettings parsed;
    if (!ParseSerialSettings(text, parsed))
        return false;
    m_settingsText = text;
    m_line = parsed;
    applyLineSettings();
    return true;
}

bool SerialPort::applyLineSettings()
{
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::EvenParity,
                                                   QSerialPort::OddParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    const int parityIndex = int(QByteArrayView("NEOMS").indexOf(m_line.parity));
    const QSerialPort::StopBits stopBits = m_line.stopBits == 2    ? QSerialPort::TwoStop
                                           : m_line.stopBits == 15 ? QSerialPort::OneAndHalfStop
                                                                   : QSerialPort::OneStop;
    // Before the port opens these only remember the values. On an open pseudo-terminal
    // the driver refuses data bits and parity; the port still works, so the refusal is
    // recorded and the other settings are still tried.
    bool applied = m_port->setBaudRate(m_line.baud);
    applied = m_port->setDataBits(QSerialPort::DataBits(m_line.dataBits)) && applied;
    applied = m_port->setParity(parities[parityIndex]) && applied;
    applied = m_port->setStopBits(stopBits) && applied;
    applied = m_port->setFlowControl(QSerialPort::NoFlowControl) && applied;
    if (!applied)
        recordError();
    return applied;
}

bool SerialPort::open()
{
    if (m_port->isOpen())
        return true;
    // The map refused when the number was set may have been mended since.
    if (!m_mapRefusal.isEmpty())
        setCommPort(m_number, m_programDir);
    if (!m_mapRefusal.isEmpty()) {
        m_lastError = mapRefusalText(m_mapRefusal);
        return false;
    }
    m_port->setPortName(m_device);
    applyLineSettings();
    if (!m_port->open(QIODevice::ReadWrite)) {
        const bool refused = m_port->error() == QSerialPort::PermissionError;
        const bool busy = m_port->errorString() == QString::fromLocal8Bit(std::strerror(EBUSY));
        recordError();
        // A device that another program holds (a second station server on the same ports) is
        // named as such: the system's answer alone sends a site after the user's rights.
        if (refused) {
            const QString holder = lockHolder(m_device);
            if (!holder.isEmpty())
                m_lastError += QStringLiteral("; it is in use by ") + holder;
            else if (busy)
                m_lastError += QStringLiteral("; it is in use by another program");
        }
        return false;
    }
    m_lastError.clear();
    m_outputSince = true;  // what the device held before it was opened is not known
    // The driver raises both lines as the port opens; the levels asked for win.
    applyControlLines();
    return true;
}

void SerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool SerialPort::isOpen() const
{
    return m_port->isOpen();
}

void SerialPort::takeFetched(QByteArray& bytes)
{
    // Copied out in small pieces, no more than the port holds: the port's own readAll sets
    // aside a buffer of many kilobytes at every call and the port then makes its own again,
    // which in a large heap costs the meter's answer more time than the rest of its way.
    char buffer[512];
    for (qint64 waiting; (waiting = m_port->bytesAvailable()) > 0;) {
        const qint64 n = m_port->read(buffer, std::min<qint64>(waiting, qint64(sizeof buffer)));
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
}

void SerialPort::discardNulls(QByteArray& bytes) const
{
    if (m_nullDiscard)
        bytes.replace(QByteArrayView("\0", 1), QByteArrayView());
}

QByteArray SerialPort::readAll()
{
    if (!m_port->isOpen())
        return {};
    QByteArray bytes;
    takeFetched(bytes);
    // Bytes the device holds that the event loop has not fetched yet are waiting too; they are
    // read from the device (opened non-blocking) without announcing them again.
    // A read that comes back short has emptied the device: asking again would only hear so.
    const int device = int(m_port->handle());
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(device, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        if (n == ssize_t(sizeof buffer) || (n < 0 && errno == EINTR))
            continue;
        // The event loop may already have seen these bytes and then find nothing to read.
        m_deviceEmptied = m_deviceEmptied || n > 0;
        break;
    }
    discardNulls(bytes);
    return bytes;
}

QByteArray SerialPort::readReceived()
{
    if (!m_port->isOpen())
        return {};
    QByteArray bytes;
    takeFetched(bytes);
    discardNulls(bytes);
    return bytes;
}

bool SerialPort::inputFetched() const
{
    return m_port->isOpen() && m_port->bytesAvailable() > 0;
}

int SerialPort::inputDescriptor() const
{
    return m_port->isOpen() ? int(m_port->handle()) : -1;
}

bool SerialPort::write(const QByteArray& bytes)
{
    if (!m_port->isOpen())
        return false;
    // Straight to the device when nothing waits before these bytes, as the meter waits for its
    // answer; whatever the device does not take at once follows through the port's buffer.
    m_outputSince = true;
    qsizetype written = 0;
    if (m_port->bytesToWrite() == 0) {
        const ssize_t n = ::write(int(m_port->handle()), bytes.constData(), size_t(bytes.size()));
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            m_lastError = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        written = std::max<qsizetype>(n, 0);
    }
    if (written == bytes.size())
        return true;
    const qsizetype rest = bytes.size() - written;
    if (m_port->write(bytes.constData() + written, rest) != rest) {
        recordError();
        return false;
    }
    m_port->flush();
    return true;
}

void SerialPort::clearOutput()
{
    if (!m_port->isOpen())
        return;
    // Nothing written since the last clear: nothing to drop, and no call made while a meter
    // waits for its answer (a reply in pieces clears at each).
    if (!std::exchange(m_outputSince, false))
        return;
    // The port's empty buffer is kept rather than freed and made again for the next write.
    if (m_port->bytesToWrite() > 0)
        m_port->clear(QSerialPort::Output);
    else
        ::tcflush(int(m_port->handle()), TCOFLUSH);
}

void SerialPort::clearInput()
{
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Input);
}

bool SerialPort::setDtr(bool on)
{
    m_dtr = on;
    if (!m_port->isOpen())
        return true;
    if (m_port->setDataTerminalReady(on))
        return true;
    recordError();
    return false;
}

bool SerialPort::setRts(bool on)
{
    m_rts = on;
    if (!m_port->isOpen())
        return true;
    if (m_port->setRequestToSend(on))
        return true;
    recordError();
    return false;
}

bool SerialPort::applyControlLines()
{
    const bool dtrTaken = m_port->setDataTerminalReady(m_dtr);
    if (!dtrTaken)
        recordError();
    const bool rtsTaken = m_port->setRequestToSend(m_rts);
    if (!rtsTaken)
        recordError();
    return dtrTaken && rtsTaken;
}

void SerialPort::recordError()
{
    m_lastError = m_port->errorString();
    m_port->clearError();
}

void SerialPort::onError()
{
    const QSerialPort::SerialPortError error = m_port->error();
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    // A read that found the device empty just after readAll emptied it needs no look at the
    // device: were it gone, the next read would say so again, and be looked into then.
    if (m_port->isOpen() && (std::exchange(m_deviceEmptied, false) || !deviceVanished(int(m_port->handle())))) {
        // A read that found nothing (input taken a moment earlier) is reported as an error
        // too, with whatever error number was left over. The device is still there: reading
        // goes on, and asking for the buffer size again turns reading back on where Qt
        // switched it off.
        m_port->clearError();
        m_port->setReadBufferSize(m_port->readBufferSize());
        return;
    }
    // A vanished device reports a read error for as long as the port stays open, so it is
    // closed here; whoever watches the port may open it again.
    recordError();
    if (m_port->isOpen()) {
        m_port->close();
        emit lost();
    }
}

}  // namespace korvale
