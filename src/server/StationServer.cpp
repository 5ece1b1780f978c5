#include "server/StationServer.h"

#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "server/StationFeedback.h"
#include "station/PortProblem.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace korvale {

namespace {

const QString StatOk = QStringLiteral("OK");
const QString StatNotOpen = QStringLiteral("ERR***");
const QString StatError = QStringLiteral("**ERROR**");
const QString StatInactive = QStringLiteral("Inactive");

// A station port's number must name a device to be set, and have an entry in the port map
// to be filed there.
constexpr qint64 HighestPortNumber = ComPortMapSize - 1;

constexpr int BlinkMilliseconds = 500;

qint32 milliseconds(qint64 seconds)
{
    return qint32(std::clamp<qint64>(seconds * 1000, 0, std::numeric_limits<qint32>::max()));
}

}  // namespace

// One start-up or check going through the ports. Only its first port error shows a window:
// a site with many stations on a missing adapter would otherwise wait through one window per
// port. The others go to the grid and the operations file.
struct StationServer::Pass {
    PortAttempt attempt;
    qint16 ticks = 0;
    bool windowShown = false;
    QList<int> withoutMeterPort;  // the stations, numbered as the grid numbers them
};

// The steps on one port: the first that fails is reported, later failures of the same port
// pass silently, and every step is still tried.
class StationServer::PortSteps {
public:
    PortSteps(StationServer& server, Pass& pass, int station)
        : m_server(server)
        , m_pass(pass)
        , m_station(station)
    {
    }

    // `systemReason`: why the system refused the port, when that is what failed.
    void failed(const QString& systemReason = {})
    {
        if (m_reported)
            return;
        m_reported = true;
        m_server.reportPortError(m_pass, m_station, com, systemReason);
    }

    qint64 com = 0;

private:
    StationServer& m_server;
    Pass& m_pass;
    int m_station;
    bool m_reported = false;
};

StationServer::StationServer(Program& program, const SerialPortFactory& makePort, QObject* parent)
    : QObject(parent)
    , m_program(program)
{
    for (int port = 0; port < StationPortCount; ++port) {
        m_ports[size_t(port)] = makePort();
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        // Result pulses are told apart by their length.
        timer->setTimerType(Qt::PreciseTimer);
        m_timers[size_t(port)] = timer;
        connect(timer, &QTimer::timeout, this, [this, port] {
            // Ticks keep the program clock's time: an event that comes before the tick is due
            // (a test's clock standing still) waits again. A precise timer on the system
            // clock never comes early.
            if (m_program.clock.monotonic() < m_tickDue[size_t(port)]) {
                ComTimer(port).start();
                return;
            }
            ComTimerTick(port);
        });
        connect(m_ports[size_t(port)].get(), &AbstractSerialPort::received, this,
                [this, port] { StationComPortOnComm(port); });
    }
    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setObjectName(QStringLiteral("BlinkIfOkToTestTimer"));
    m_blinkTimer->setInterval(BlinkMilliseconds);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] {
        // Blinks come as the program clock moves on; a test's clock standing still has none
        // but those the test asks for. The system clock always has moved.
        const std::chrono::milliseconds now = m_program.clock.monotonic();
        if (std::exchange(m_blinkedAt, now) != now)
            BlinkIfOkToTestTick();
    });
    // A zero timer runs after the receive events the event loop has at hand.
    m_queueTimer = new QTimer(this);
    m_queueTimer->setSingleShot(true);
    m_queueTimer->setInterval(0);
    connect(m_queueTimer, &QTimer::timeout, this, [this] {
        // Work that lets events run goes on by itself; answers given meanwhile are passed on.
        if (m_working || m_evaluating)
            answersGone();
        else
            runQueue();
    });
}

StationServer::~StationServer() = default;

void StationServer::buildGrids()
{
    const Settings& s = m_program.settings;
    const int stations = StationCount(s);
    StationStatusGrid.setColumnCount(7);
    StationStatusGrid.setRowCount(stations + 1);
    StationStatusGrid.setRow(0, {QStringLiteral("Station"), QStringLiteral("Name"), QStringLiteral("Stat"),
                                 QStringLiteral("Action"), QStringLiteral("Employee ID"),
                                 QStringLiteral("Employee Name"), QStringLiteral("Readings")});
    // The other columns keep what they showed until the stations write them again.
    for (int station = 0; station < stations; ++station) {
        StationStatusGrid.setText(station + 1, StationColumn, SignedNumberText(station + 1));
        StationStatusGrid.setText(station + 1, NameColumn, s.StationName[size_t(station)]);
    }
    // The measurement log starts again from its captions and its first row.
    LogGrid.setColumnCount(9);
    LogGrid.setRowCount(2);
    LogGrid.setRow(0, {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Sta#"),
                       QStringLiteral("Employee Name"), QStringLiteral("Employee ID"), QStringLiteral("Test Status"),
                       QStringLiteral("Wrist"), QStringLiteral("L foot"), QStringLiteral("R foot")});
}

void StationServer::setStat(int station, const QString& text)
{
    StationStatusGrid.setText(station + 1, StatColumn, text);
}

bool StationServer::mapPort(qint64 com, qint32 port)
{
    if (com < 0 || com > HighestPortNumber)
        return false;
    table.ComPortMap[size_t(com)] = port;
    return true;
}

bool StationServer::setPortNumber(AbstractSerialPort& port, qint64 com)
{
    if (com < 1 || com > HighestPortNumber)
        return false;
    port.setCommPort(int(com), m_program.files.ProgramDir);
    return true;
}

AbstractSerialPort& StationServer::reopenPort(int index, qint64 com, const QString& settings, bool discardNulls,
                                              PortSteps& steps)
{
    AbstractSerialPort& port = StationComPort(index);
    if (port.isOpen())
        port.close();
    // A port whose number names no device is not opened: it would open the device it had before.
    const bool numbered = setPortNumber(port, com);
    if (!numbered)
        steps.failed();
    if (!port.setSettings(settings))
        steps.failed();
    port.setNullDiscard(discardNulls);
    if (!numbered)
        steps.failed();
    else if (!port.open())
        steps.failed(port.lastError());
    return port;
}

void StationServer::openMeterPort(int index, qint64 com, const QString& settings, PortSteps& steps)
{
    AbstractSerialPort& port = reopenPort(index, com, settings, true, steps);
    // The meter sees its line drop and come back. A device without modem lines refuses; the
    // port still works, so that is no port failure.
    port.setDtr(false);
    port.setDtr(true);
    port.readAll();
}

void StationServer::openReaderPort(int index, qint64 com, PortSteps& steps)
{
    const Settings& s = m_program.settings;
    AbstractSerialPort& port = reopenPort(index, com, ReaderPortSettings(s), ReaderPortDiscardsNulls(s), steps);
    port.setDtr(false);
    port.readAll();
}

void StationServer::reportPortError(Pass& pass, int station, qint64 com, const QString& systemReason)
{
    setStat(station, StatError);
    const QString text = PortProblemText(pass.attempt, com, m_program.files.ProgramDir, systemReason);
    if (pass.windowShown) {
        // Logged as the window would have logged itself.
        AppendOperationsLog(m_program.operationsLog(), PortProblemCaption() + QStringLiteral(". ") + text);
        return;
    }
    pass.windowShown = true;
    CloseMessageWindow(m_program.messages());
    if (beep)
        beep();
    ShowMessageWindow(m_program.messages(), PortProblemCaption(), text, pass.ticks, FlagFalse);
}

// A station needs a meter or exit relay port; one without cannot test, which its grid row
// shows, and the ports of the stations after it are opened all the same.
void StationServer::noMeterPort(Pass& pass, int station, bool active)
{
    setStat(station, active ? StatError : StatInactive);
    pass.withoutMeterPort.append(station + 1);
}

// One message for the pass names every station without a meter or relay port.
void StationServer::reportMissingMeterPorts(const Pass& pass)
{
    const QList<int>& stations = pass.withoutMeterPort;
    if (stations.isEmpty())
        return;
    QStringList numbers;
    for (const int station : stations)
        numbers.append(QString::number(station));
    const QString list = stations.size() == 1
                             ? numbers.front()
                             : numbers.first(numbers.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
                                   + numbers.back();
    ShowMessage(m_program.messages(),
                QStringLiteral("There is no meter nor relay comport defined for station")
                    + (stations.size() == 1 ? QStringLiteral(" ") : QStringLiteral("s ")) + list,
                2);
}

void StationServer::resetInactive(int port)
{
    // A timer left running would later tick on a port that has nothing under way.
    ComTimer(port).stop();
    table.PortStates[size_t(port)] = PortState::Idle;
}

bool StationServer::replyArriving(int station) const
{
    return table.PortStates[size_t(MeterPortOf(station, m_program.settings.SharedComPort != 0))]
           == PortState::ReplyArriving;
}

bool StationServer::badgeArriving(int station) const
{
    if (!m_program.settings.SharedComPort && m_timers[size_t(ReaderPortOf(station))]->isActive())
        return true;
    const QDateTime& last = table.stations[size_t(station)].ReaderLastByteAt;
    if (!last.isValid())
        return false;
    const qint64 since = last.msecsTo(m_program.clock.now());
    return since >= 0 && since < 1000;
}

int StationServer::StartRemoteStations(Flag& portsReady)
{
    Settings& s = m_program.settings;
    const QScopedValueRollback goingThrough(m_goingThroughPorts, true);
    buildGrids();
    table.ComPortMap.fill(StationTable::NoPort);
    for (QByteArray& input : m_input)
        input.clear();
    m_setupProblemShown.fill(false);
    m_lastTestFailed.fill(false);
    m_droppedBytes.fill(0);
    m_droppedBytesReported.fill(0);
    if (!m_blinkTimer->isActive()) {
        m_blinkedAt = m_program.clock.monotonic();
        m_blinkTimer->start();
    }

    const BusyCursor busy(m_program.ui);
    const bool shared = s.SharedComPort != 0;
    Pass pass{PortAttempt::Open, 8, false, {}};
    for (int port = 0; port < UsedPortCount(s); ++port) {
        const int station = StationOfPort(port, shared);
        StationRecord& record = table.stations[size_t(station)];
        QString& status = s.StationStatus[size_t(station)];
        record.Employee.clear();
        status = status.toUpper();
        const bool active = IsStationActive(status);
        ComTimer(port).stop();
        PortSteps steps(*this, pass, station);

        if (IsReaderPort(port, shared)) {
            steps.com = StationPortNumber(s.StationReaderPort[size_t(station)]);
            record.StationTestEnded = FlagFalse;
            if (!mapPort(steps.com, port + ReaderPortOffset))
                steps.failed();
            setStat(station, StatOk);
            if (active) {
                openReaderPort(port, steps.com, steps);
                setStat(station, StationComPort(port).isOpen() ? StatOk : StatNotOpen);
            } else {
                setStat(station, StatInactive);
            }
            record.StationReaderBuffer.clear();
        } else {
            if (const std::optional<qint64> com = MeterComPort(s, station); !com) {
                noMeterPort(pass, station, active);
            } else {
                steps.com = *com;
                if (!mapPort(steps.com, port))
                    steps.failed();
                if (active)
                    openMeterPort(port, steps.com, shared ? SharedPortSettings() : MeterPortSettings(s, station), steps);
                if (shared)
                    setStat(station, !active ? StatInactive : StationComPort(port).isOpen() ? StatOk : StatNotOpen);
            }
            record.StationMeterBuffer.clear();
            if (shared) {
                record.StationTestEnded = FlagFalse;
                record.StationReaderBuffer.clear();
            }
        }
        table.PortStates[size_t(port)] = PortState::Idle;
    }
    reportMissingMeterPorts(pass);
    portsReady = FlagTrue;
    return s.PortCheckSeconds > 0 ? milliseconds(s.PortCheckSeconds) : 0;
}

void StationServer::CheckClosedComports(Flag& portsReady)
{
    Settings& s = m_program.settings;
    if (m_goingThroughPorts || s.NumberOfRemoteMeters <= 1 || !portsReady || s.PortCheckSeconds <= 0)
        return;
    const QScopedValueRollback goingThrough(m_goingThroughPorts, true);

    const BusyCursor busy(m_program.ui);
    const bool shared = s.SharedComPort != 0;
    Pass pass{PortAttempt::Reopen, 1, false, {}};
    for (int port = 0; port < UsedPortCount(s); ++port) {
        const int station = StationOfPort(port, shared);
        StationRecord& record = table.stations[size_t(station)];
        QString& status = s.StationStatus[size_t(station)];
        status = status.toUpper();
        const bool active = IsStationActive(status);
        AbstractSerialPort& serial = StationComPort(port);
        PortSteps steps(*this, pass, station);

        // Ports are only ever reopened here; an open port keeps its settings.
        if (IsReaderPort(port, shared)) {
            steps.com = StationPortNumber(s.StationReaderPort[size_t(station)]);
            if (!mapPort(steps.com, port + ReaderPortOffset))
                steps.failed();
            setStat(station, StatOk);
            if (active) {
                if (!serial.isOpen())
                    openReaderPort(port, steps.com, steps);
                setStat(station, serial.isOpen() ? StatOk : StatNotOpen);
            } else {
                setStat(station, StatInactive);
                resetInactive(port);
                record.Employee.clear();
            }
        } else if (const std::optional<qint64> com = MeterComPort(s, station); !com) {
            // Nothing can be under way on a meter that has no port.
            noMeterPort(pass, station, active);
            resetInactive(port);
            record.StationMeterBuffer.clear();
        } else {
            steps.com = *com;
            if (!mapPort(steps.com, port))
                steps.failed();
            if (active && !serial.isOpen())
                openMeterPort(port, steps.com, shared ? SharedPortSettings() : MeterPortSettings(s, station), steps);
            if (!active)
                resetInactive(port);
            if (shared) {
                setStat(station, !active ? StatInactive : serial.isOpen() ? StatOk : StatNotOpen);
                if (!active)
                    record.Employee.clear();
            }
            // A reply being received stays whole: cut, it would be judged a communication failure.
            if (!active || !replyArriving(station))
                record.StationMeterBuffer.clear();
        }
        // So does a badge still arriving: cut, it would be read as another badge.
        if ((shared || IsReaderPort(port, shared)) && (!active || !badgeArriving(station)))
            record.StationReaderBuffer.clear();
    }
    reportMissingMeterPorts(pass);
    portsReady = FlagTrue;
}

void StationServer::CloseRemoteComStations()
{
    // The log lines of tests already answered are written before anything else goes; the rest
    // of the queued work ends with the stations.
    for (;;) {
        const auto line =
            std::find_if(m_work.begin(), m_work.end(), [](const Work& work) { return work.station == NoStation; });
        if (line == m_work.end())
            break;
        const std::function<void()> write = std::move(line->run);
        m_work.erase(line);
        write();
    }
    const Settings& s = m_program.settings;
    // With the check switched off the ports stay open until the program has ended.
    if (s.NumberOfRemoteMeters < 1 || s.PortCheckSeconds <= 0)
        return;
    const BusyCursor busy(m_program.ui);
    for (int port = 0; port < 2 * StationCount(s); ++port) {
        const int station = port / 2;
        AbstractSerialPort& serial = StationComPort(port);
        if (IsStationActive(s.StationStatus[size_t(station)]) && serial.isOpen())
            serial.close();
    }
}

void StationServer::startTimer(int port, qint32 intervalMs)
{
    QTimer& timer = ComTimer(port);
    timer.stop();
    timer.setInterval(intervalMs);
    m_tickDue[size_t(port)] = m_program.clock.monotonic() + std::chrono::milliseconds(intervalMs);
    // A time of 0 is no time limit: the wait never ends by itself.
    if (intervalMs > 0)
        timer.start();
}

void StationServer::StopMeterTimer(int station)
{
    if (station < 0 || station >= MaxRemoteMeters)
        return;
    const int port = MeterPortOf(station, m_program.settings.SharedComPort != 0);
    ComTimer(port).stop();
    // Stopped in the middle of a pulse, the meter would be left with its control line off.
    if (StopLeavesControlLineOff(table.PortStates[size_t(port)])) {
        StationComPort(port).setDtr(true);
        flushInput(port);
    }
    table.PortStates[size_t(port)] = PortState::Idle;
}

}  // namespace korvale
