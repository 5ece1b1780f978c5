#pragma once

#include "platform/Flag.h"
#include "server/GridTexts.h"
#include "server/StationTable.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QTimer;

namespace korvale {

class AbstractSerialPort;
class Program;

using SerialPortFactory = std::function<std::unique_ptr<AbstractSerialPort>()>;

// Columns of the station status grid; the row of station s is s + 1.
enum StationStatusColumn {
    StationColumn = 0,
    NameColumn = 1,
    StatColumn = 2,
    ActionColumn = 3,
    EmployeeIdColumn = 4,
    EmployeeNameColumn = 5,
    ReadingsColumn = 6,
};

// The station server: the ports and timers of the stations, their start-up, the periodic
// check that reopens ports found closed, the shutdown, and the texts of the two station
// grids. It writes what happened into the grid texts and the message window; the main
// window shows the texts and runs the port check's timer.
class StationServer : public QObject {
    Q_OBJECT

public:
    // `makePort` makes the station ports, one per port index.
    StationServer(Program& program, const SerialPortFactory& makePort, QObject* parent = nullptr);
    ~StationServer() override;

    // Builds the grid texts and opens the ports of the active stations. `portsReady` becomes
    // true once every port has been gone through. Returns the interval in milliseconds at
    // which the port check is to run, or 0 when the check is not to be started.
    int StartRemoteStations(Flag& portsReady);

    // One tick of the port check: reopens the ports of active stations found closed, writes
    // every station's port status, resets the stations that are not active.
    void CheckClosedComports(Flag& portsReady);

    // Closes the open ports of the active stations as the program ends.
    void CloseRemoteComStations();

    // The waiting time of station s for its test, on its meter port's timer.
    void StartMeterTimer(int station);
    // `timeOutMs` of 0 or below becomes the retest time, which the caller sees.
    void ReStartMeterTimer(int station, qint32& timeOutMs);
    void StopMeterTimer(int station);

    AbstractSerialPort& StationComPort(int port) { return *m_ports[size_t(port)]; }
    QTimer& ComTimer(int port) { return *m_timers[size_t(port)]; }

    StationTable table;
    GridTexts StationStatusGrid;
    GridTexts LogGrid;
    // The system beep that goes with a port error's window.
    std::function<void()> beep;

private:
    struct Pass;
    class PortSteps;

    void buildGrids();
    void setStat(int station, const QString& text);
    bool mapPort(qint64 com, qint32 port);
    void openMeterPort(int port, qint64 com, const QString& settings, PortSteps& steps);
    void openReaderPort(int port, qint64 com, PortSteps& steps);
    bool setPortNumber(AbstractSerialPort& port, qint64 com);
    void reportPortError(Pass& pass, int station, qint64 com);
    void resetInactive(int port);
    bool replyArriving(int station) const;
    bool badgeArriving(int station) const;
    bool missingMeterPortReported(int station);
    void waitForTest(int station, qint32 timeOutMs);

    Program& m_program;
    std::array<std::unique_ptr<AbstractSerialPort>, StationPortCount> m_ports;
    std::array<QTimer*, StationPortCount> m_timers{};
    // A start-up or check is going through the ports; its message windows let the check's
    // timer tick, which then waits for the next one.
    bool m_goingThroughPorts = false;
};

}  // namespace korvale
