#include "station/ui/BadgeReader.h"

#include "common/MessageWindow.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/SerialPort.h"
#include "station/BadgeDecoders.h"
#include "station/BadgeLookup.h"
#include "station/EmployeeLookup.h"
#include "station/ui/Identification.h"
#include "station/ui/MeterPort.h"
#include "station/ui/StartUp.h"

#include <QLineEdit>
#include <QTimer>

#include <optional>
#include <utility>

namespace korvale {

namespace {

// A Casi-Rusco burst is decoded this long after its first event; an RW-400 reply is read this
// long after it began to arrive.
constexpr int CasiRuscoDelay = 200;
constexpr int RW400Delay = 100;

// UseProxMiddleBits above this selects the long Casi-Rusco frame.
constexpr qint16 BitStreamSelection = 30;

constexpr int ReadingMessageSeconds = 2;
constexpr qint16 ProximityMessageTicks = 16;  // 4 seconds
constexpr qint16 BitStreamMessageTicks = 20;  // 5 seconds
constexpr qint16 CommunicationsErrorShortTicks = 8;

// Reader bytes shown as they came, one character per byte.
QString shown(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

}  // namespace

BadgeReader::BadgeReader(Program& program, Identification& identification, MeterPort& meter,
                         RemoteNamesDatabase& remote, AbstractSerialPort& proxComm, QTimer& timer1,
                         QTimer& proxCommCheckTimer, QLineEdit& entryBox, QByteArray& readerInput)
    : m_program(program)
    , m_identification(identification)
    , m_meter(meter)
    , m_remote(remote)
    , m_proxComm(proxComm)
    , m_timer1(timer1)
    , m_entryBox(entryBox)
    , m_readerInput(readerInput)
    , m_proxCommCheckTimer(proxCommCheckTimer)
{
    QObject::connect(&proxComm, &AbstractSerialPort::lost, &m_receiver, [this] { ProxCommLost(); });
    QObject::connect(&m_proxCommCheckTimer, &QTimer::timeout, &m_receiver, [this] { ProxCommCheckTimer_Timer(); });
}

void BadgeReader::OpenProxComm()
{
    // An open port keeps its number and line settings until the program starts again.
    if (m_proxComm.isOpen())
        return;
    OpenReaderPort(m_program, m_proxComm);
    if (m_proxComm.isOpen())
        m_readerInput.clear();
}

void BadgeReader::CloseProxComm()
{
    m_proxCommCheckTimer.stop();
    m_proxComm.close();
}

void BadgeReader::ProxCommLost()
{
    const qint32 seconds = m_program.settings.PortCheckSeconds;
    const QString port = QStringLiteral("The badge reader port %1 was lost (%2); ")
                             .arg(m_proxComm.commPort())
                             .arg(m_proxComm.lastError());
    if (seconds <= 0) {
        AppendOperationsLog(m_program.operationsLog(),
                            port + QStringLiteral("with the port check off it is not opened again."));
        return;
    }
    AppendOperationsLog(m_program.operationsLog(),
                        port + QStringLiteral("it is tried again every %1 seconds.").arg(seconds));
    m_proxCommCheckTimer.start(seconds * 1000);
}

void BadgeReader::ProxCommCheckTimer_Timer()
{
    // The station server has taken the ports over, or the port is back already.
    if (m_program.settings.NumberOfRemoteMeters > 1 || m_proxComm.isOpen()) {
        m_proxCommCheckTimer.stop();
        return;
    }
    // The port keeps the number and line settings it had; what waits on it is stale.
    if (!m_proxComm.open())
        return;
    m_proxCommCheckTimer.stop();
    m_proxComm.readAll();
    m_readerInput.clear();
    AppendOperationsLog(m_program.operationsLog(),
                        QStringLiteral("The badge reader port %1 is open again.").arg(m_proxComm.commPort()));
}

void BadgeReader::ProxComm_Receive()
{
    const qint16 reader = m_program.settings.BarCodeFlag;
    if (reader == BarCode::RW400) {
        // The reply is read whole once it has had time to arrive.
        startDelay(RW400Delay);
        return;
    }
    appendReaderInput(m_proxComm.readAll());
    switch (reader) {
    case BarCode::Hid5352:
        HandleProximityReading();
        break;
    case BarCode::GeneralSerial:
        HandleGeneralRS232Reading();
        break;
    case BarCode::CasiRusco:
        startDelay(CasiRuscoDelay);
        break;
    default:
        break;  // a reader of another kind: what it sends waits for the next opening
    }
}

void BadgeReader::startDelay(int milliseconds)
{
    // Later events of the same burst do not put the decoding off.
    if (m_timer1.isActive())
        return;
    m_timer1.setInterval(milliseconds);
    m_timer1.start();
}

void BadgeReader::Timer1_Timer()
{
    m_timer1.stop();
    if (m_program.settings.BarCodeFlag == BarCode::RW400) {
        appendReaderInput(m_proxComm.readAll());
        // The RW-400 is never sent anything: closing and opening its port after each reply
        // is all it takes to have it read the next card.
        if (m_proxComm.isOpen()) {
            m_proxComm.close();
            m_proxComm.open();
        }
    }
    HandleProximityReading();
}

void BadgeReader::appendReaderInput(const QByteArray& bytes)
{
    const std::chrono::milliseconds now = m_program.clock.monotonic();
    const bool quietBefore = now - m_lastArrival >= ReaderQuietTime;
    m_lastArrival = now;
    if (m_readerInput.isEmpty()) {
        m_overflowed = false;
    } else if (m_overflowed && quietBefore) {
        // The burst that overflowed the buffer is over: what is left of it is no part of the
        // badge that comes now.
        m_readerInput.clear();
        m_overflowed = false;
    }
    if (m_readerInput.size() + bytes.size() <= ReaderInputLimit) {
        m_readerInput += bytes;
        return;
    }
    // What is pending never ended a line, and kept it would be glued to the front of the next
    // badge; the bytes that came now may be that badge.
    m_readerInput = bytes.right(ReaderInputLimit);
    if (!std::exchange(m_overflowed, true)) {
        AppendOperationsLog(m_program.operationsLog(),
                            QStringLiteral("The badge reader sent more than %1 bytes without a complete "
                                           "reading; they were dropped.")
                                .arg(ReaderInputLimit));
    }
}

QByteArray BadgeReader::takeReading()
{
    return std::exchange(m_readerInput, QByteArray());
}

void BadgeReader::HandleGeneralRS232Reading()
{
    if (m_readerInput.size() < 4)
        return;
    if (!EndsWithLineEnd(m_readerInput)) {
        m_entryBox.setText(shown(m_readerInput));
        return;
    }
    const QByteArray reading = takeReading();
    m_identification.whenIdle([this, reading] { decodeGeneralRS232Reading(reading); });
}

void BadgeReader::decodeGeneralRS232Reading(const QByteArray& reading)
{
    Program& p = m_program;
    const QByteArray trimmed = TrimLineReading(reading);
    m_entryBox.setText(shown(trimmed));
    const std::optional<QString> badge = cleanBadge(trimmed);
    if (!badge)
        return;
    closeRunningTest();

    // This reader's badge is always cut, whatever kind of reader the station is set up for.
    const QString key = CutBadgeKey(*badge, p.settings.BarcodeUseLastChars, p.settings.BarcodeSkipChars);
    p.employees.CurrentEmployee =
        LookUpEmployee(p, m_remote, key, [&p, &key] { return FindEmployeeByBadge(p.employees, key); }, key);
    if (!p.employees.isValidPosition(p.employees.CurrentEmployee)) {
        m_identification.endWithMessage([&p] {
            ShowMessageWindow(p.messages(), QStringLiteral("ID not found"), UnknownIdText(p), ProximityMessageTicks,
                              FlagTrue);
        });
    } else {
        m_identification.AdmitCurrentEmployee(
            [&p] { ShowMessage(p.messages(), ExpiredIdMessage, ReadingMessageSeconds); });
    }
    m_entryBox.clear();
}

void BadgeReader::HandleProximityReading()
{
    const Settings& s = m_program.settings;
    const qint16 reader = s.BarCodeFlag;
    if (m_readerInput.size() < (reader == BarCode::RW400 ? 3 : 4))
        return;

    if (reader == BarCode::CasiRusco && s.UseProxMiddleBits > BitStreamSelection) {
        if (m_readerInput.size() < BitStreamFrameMinimum) {
            // The bytes received so far stay: the rest of the frame is added to them.
            ShowMessageWindow(m_program.messages(), QStringLiteral("Please scan again"),
                              QStringLiteral("Did not receive all 44 characters, please scan again"),
                              ProximityMessageTicks, FlagTrue);
            return;
        }
        const QByteArray frame = takeReading();
        m_identification.whenIdle([this, frame] { HandleBitStreamBadgeReading(frame); });
        return;
    }

    if (reader == BarCode::CasiRusco) {
        decodeDigitsWhenIdle(CasiRuscoHexDigits(takeReading()));
        return;
    }

    if (reader == BarCode::RW400) {
        const RW400Reading reply = ReadRW400Reply(takeReading());
        // No card, or nothing but NUL bytes: nobody to identify.
        if (!reply.noCard && !reply.digits.isEmpty())
            decodeDigitsWhenIdle(reply.digits);
        return;
    }

    if (reader != BarCode::Hid5352)
        return;
    if (!EndsWithLineEnd(m_readerInput)) {
        m_entryBox.setText(shown(m_readerInput));
        return;
    }
    const QByteArray reading = takeReading();
    m_identification.whenIdle([this, reading] {
        const QByteArray trimmed = TrimLineReading(reading);
        m_entryBox.setText(shown(trimmed));
        decodeHexReading(trimmed);
    });
}

void BadgeReader::decodeDigitsWhenIdle(const QString& digits)
{
    m_identification.whenIdle([this, digits] {
        m_entryBox.setText(digits);
        decodeHexReading(digits.toLatin1());
    });
}

void BadgeReader::decodeHexReading(const QByteArray& reading)
{
    const Settings& s = m_program.settings;
    const std::optional<QString> digits = cleanBadge(reading);
    if (!digits)
        return;
    closeRunningTest();
    const BadgeBits bits = SelectBadgeBits(*digits, s.SkipProxBits, s.UseProxMiddleBits);
    if (!bits.ok()) {
        showCommunicationsError(*digits, bits.badPosition);
        return;
    }
    identifyBadgeNumber(bits.number, *digits, false);
}

void BadgeReader::HandleBitStreamBadgeReading(const QByteArray& frame)
{
    m_entryBox.setText(CasiRuscoHexDigits(frame));
    const quint64 number = BitStreamBadgeNumber(frame);
    closeRunningTest();
    // The remote database is asked for the number, as the employee table is.
    identifyBadgeNumber(number, QString::number(number), true);
}

// Cleans a reading into its badge characters and checks their number. Nothing, after saying
// why when there is something to say, when the reading identifies nobody; the entry box then
// keeps what was read.
std::optional<QString> BadgeReader::cleanBadge(const QByteArray& trimmed)
{
    Program& p = m_program;
    const CleanedReading cleaned = CleanReading(trimmed);
    if (cleaned.illegal()) {
        m_identification.endWithMessage([&p, &cleaned] {
            ShowMessage(p.messages(),
                        IllegalCharacterMessage(QString(QChar(cleaned.illegalCode)), cleaned.illegalCode),
                        ReadingMessageSeconds);
        });
        return std::nullopt;
    }
    m_entryBox.setText(cleaned.badge);
    const std::optional<QString> wrongLength = BadgeLengthMessage(cleaned.badge.size(), p.settings.BadgeCharacterMask);
    if (wrongLength) {
        m_identification.endWithMessage(
            [&p, &wrongLength] { ShowMessage(p.messages(), *wrongLength, ReadingMessageSeconds); });
        return std::nullopt;
    }
    if (cleaned.badge.isEmpty()) {
        // Noise without a single badge character: nobody is identified, and no empty badge
        // is ever enrolled.
        m_entryBox.clear();
        return std::nullopt;
    }
    return cleaned.badge;
}

void BadgeReader::closeRunningTest()
{
    // A new badge ends the test that is running and starts its own.
    if (m_program.test.TestInProgress != 0 || m_meter.testWindow())
        m_meter.requestTestWindowClose();
}

void BadgeReader::identifyBadgeNumber(quint64 number, const QString& remoteKey, bool bitStream)
{
    Program& p = m_program;
    const BadgeNumberReading reading = bitStream ? BadgeNumberReading::Locale : BadgeNumberReading::LeadingNumber;
    p.employees.CurrentEmployee = LookUpEmployee(
        p, m_remote, remoteKey,
        [&p, number, reading] { return FindEmployeeByBadgeNumber(p.employees, number, reading, p.formats.locale()); },
        QString::number(number));

    const qint16 ticks = bitStream ? BitStreamMessageTicks : ProximityMessageTicks;
    if (!p.employees.isValidPosition(p.employees.CurrentEmployee)) {
        QString text = UnknownIdText(p);
        if (bitStream && text.isEmpty())
            text = QStringLiteral("Sorry, your badge was not found.  ");
        m_identification.endWithMessage([&p, &text, ticks] {
            CloseMessageWindow(p.messages());
            ShowMessageWindow(p.messages(), QStringLiteral("Badge Not Found"), text, ticks, FlagTrue);
        });
    } else {
        m_identification.AdmitCurrentEmployee([this, &p, ticks] {
            CloseMessageWindow(m_program.messages());
            ShowMessageWindow(p.messages(), QStringLiteral("Error"), ExpiredIdMessage, ticks, p.message.MessageBeep);
        });
    }
    m_entryBox.clear();
}

void BadgeReader::showCommunicationsError(const QString& reading, qsizetype position)
{
    Program& p = m_program;
    const bool hidden = p.settings.DontShowCardNumbers != 0;
    m_identification.endWithMessage([&p, &reading, position, hidden] {
        CloseMessageWindow(p.messages());
        ShowMessageWindow(p.messages(), QStringLiteral("Communications error"),
                          CommunicationsErrorText(reading, position, hidden),
                          hidden ? CommunicationsErrorShortTicks : ProximityMessageTicks, p.message.MessageBeep);
    });
    m_entryBox.clear();
}

}  // namespace korvale
