/*
 * Checks the station server's three stages on fake serial ports: StartRemoteStations opening the
 * active stations' ports and reporting failures, CheckClosedComports run as the periodic check,
 * and CloseRemoteComStations at the end. The Server fixture gives the server a factory that
 * records every fake port in the order it is made, so a test reaches a station's reader or meter
 * by that order. The fixture also counts the beeps and keeps the windows that the test UI records.
 * Results are read back from the status and log grids, the port map, the port states and the ports
 * themselves, mostly through tables of cases, each run on a fresh Server.
 */
#include "server/StationServer.h"

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "EventWait.h"
#include "FakeSerialPort.h"
#include "TestProgram.h"
#include "common/NamesFile.h"

#include <QTimer>

#include <functional>
#include <set>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

// Texts given as Latin-1 literals.
QStringList texts(const std::vector<const char*>& literals)
{
    QStringList list;
    for (const char* literal : literals)
        list << QString::fromLatin1(literal);
    return list;
}

const QString PortAdvice = QStringLiteral(".  Please make sure the correct com port is selected in the setup menu.");

// The end of the message for a port that COMPORTS.TXT does not map, which names the device tried.
QString unmappedDevice(int port)
{
    // For port 5 this gives /dev/ttyS4: the device number is one below the port number.
    return QStringLiteral("  Device tried: /dev/ttyS%1, as COMPORTS.TXT of the program folder maps no device to port %2.")
        .arg(port - 1)
        .arg(port);
}

// A station server on fake ports. Station s has its reader on port number 2s + 3 and its
// meter on 2s + 4, as a site numbers them.
struct Server {
    // Each beep the server asks for is counted, so a test can match the beeps against the port
    // problems shown.
    Server()
    {
        server.beep = [this] { ++beeps; };
    }

    // Without shared ports, port(2s) is then the reader and port(2s + 1) the meter of station s,
    // as the ports are made in that order.
    void stations(int count)
    {
        Settings& s = t.program.settings;
        s.NumberOfRemoteMeters = count;
        for (int station = 0; station < count; ++station) {
            s.StationReaderPort[size_t(station)] = QString::number(2 * station + 3);
            s.StationMeterPort[size_t(station)] = QString::number(2 * station + 4);
            s.StationStatus[size_t(station)] = QStringLiteral("Active");
        }
    }

    // Returns the check interval in milliseconds, which the cases expect as 60000, or 0 with
    // PortCheckSeconds at 0; the server sets portsReady.
    int start() { return server.StartRemoteStations(portsReady); }
    // Runs one tick of the periodic port check with the same ready flag that the start-up set.
    void check() { server.CheckClosedComports(portsReady); }

    // Jane's badge read at `station`, whose meter then waits for her test.
    void identifyJane(int station)
    {
        // Jane must be the only record read from the names file for badge 777 to identify her;
        // waitUntilIdle lets the server handle the injected badge before the meter state is
        // checked.
        Settings& s = t.program.settings;
        s.BarCodeFlag = BarCode::GeneralSerial;
        s.BadgeCharacterMask = QStringLiteral("0");
        s.NamesDbUsage = NamesUsage::FileOnly;
        const EmployeeRecord jane = test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
        t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({jane}));
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        port(ReaderPortOf(station)).inject("777\r\n");
        ASSERT_TRUE(test::waitUntilIdle(server));
        // The meter's slot in PortStates depends on whether the ports are shared; for station 1
        // without sharing it is 3.
        ASSERT_EQ(server.table.PortStates[size_t(MeterPortOf(station, s.SharedComPort != 0))], PortState::AwaitingTest);
    }

    // The index is the order of creation, not a COM port number.
    test::FakeSerialPort& port(int index) { return *ports[size_t(index)]; }
    // Row 0 is the header, so station s is on row s + 1.
    QString stat(int station) const { return server.StationStatusGrid.text(station + 1, StatColumn); }
    QStringList stats() const
    {
        QStringList texts;
        for (int station = 0; station < t.program.settings.NumberOfRemoteMeters; ++station)
            texts << stat(station);
        return texts;
    }
    // Gives port indices, not COM numbers, of the fake ports that are open now.
    std::set<int> openPorts()
    {
        std::set<int> open;
        for (int index = 0; index < StationPortCount; ++index) {
            if (port(index).isOpen())
                open.insert(index);
        }
        return open;
    }
    // Only the windows captioned "Com port problem." count here, so messages about a missing meter
    // or relay are left out.
    std::vector<QString> portProblems() const
    {
        std::vector<QString> texts;
        for (const auto& m : t.ui.messages) {
            if (m.caption == QStringLiteral("Com port problem."))
                texts.push_back(m.text);
        }
        return texts;
    }

    // Members are set up in the order they are declared: t and ports exist before server, which
    // takes t.program and whose factory appends to ports. The server owns each port; ports keeps
    // only their addresses.
    test::TestProgram t;
    std::vector<test::FakeSerialPort*> ports;
    StationServer server{t.program, [this] {
                             auto port = std::make_unique<test::FakeSerialPort>(t.clock);
                             ports.push_back(port.get());
                             return port;
                         }};
    // StartRemoteStations sets this flag and the check reads it; one case clears it to show that
    // the check then does nothing.
    Flag portsReady = FlagFalse;
    int beeps = 0;
};

TEST(StationServerStartUp, OpensThePortsOfTheActiveStationsAndSaysHowEachWent)
{
    // Stations are named as the grid numbers them.
    const QString noMeter = QStringLiteral("There is no meter nor relay comport defined for station ");
    // Each case lists the status text of each station, the port indices left open, the windows'
    // texts, the ready flag and the check interval that start returns.
    const struct {
        const char* what;
        std::function<void(Server&)> setUp;
        std::vector<const char*> stats;
        std::set<int> open;
        std::vector<QString> messages;
        Flag portsReady;
        int checkInterval;
    } cases[] = {
        {"three active stations", [](Server&) {}, {"OK", "OK", "OK"}, {0, 1, 2, 3, 4, 5}, {}, FlagTrue, 60000},
        {"the second station inactive",
         [](Server& x) { x.t.program.settings.StationStatus[1] = QStringLiteral("Inactive"); },
         {"OK", "Inactive", "OK"},
         {0, 1, 4, 5},
         {},
         FlagTrue,
         60000},
        {"a status in small letters",
         [](Server& x) { x.t.program.settings.StationStatus[2] = QStringLiteral("active"); },
         {"OK", "OK", "OK"},
         {0, 1, 2, 3, 4, 5},
         {},
         FlagTrue,
         60000},
        // A station that cannot test shows it; the ports of the stations after it open.
        {"the first station without meter and relay",
         [](Server& x) { x.t.program.settings.StationMeterPort[0] = QStringLiteral("0"); },
         {"**ERROR**", "OK", "OK"},
         {0, 2, 3, 4, 5},
         {noMeter + QStringLiteral("1")},
         FlagTrue,
         60000},
        {"a station without meter and relay",
         [](Server& x) { x.t.program.settings.StationMeterPort[1] = QStringLiteral("0"); },
         {"OK", "**ERROR**", "OK"},
         {0, 1, 2, 4, 5},
         {noMeter + QStringLiteral("2")},
         FlagTrue,
         60000},
        {"an inactive station without meter and relay",
         [](Server& x) {
             x.t.program.settings.StationMeterPort[1] = QStringLiteral("0");
             // An inactive station is still reported for having no meter port, but it shows
             // Inactive rather than **ERROR**.
             x.t.program.settings.StationStatus[1] = QStringLiteral("Not Active");
         },
         {"OK", "Inactive", "OK"},
         {0, 1, 4, 5},
         {noMeter + QStringLiteral("2")},
         FlagTrue,
         60000},
        {"two stations without meter and relay",
         [](Server& x) {
             // An empty port text counts like "0"; two such stations share one message that names
             // both.
             x.t.program.settings.StationMeterPort[0] = QStringLiteral("");
             x.t.program.settings.StationMeterPort[2] = QStringLiteral("0");
         },
         {"**ERROR**", "OK", "**ERROR**"},
         {0, 2, 3, 4},
         {QStringLiteral("There is no meter nor relay comport defined for stations 1 and 3")},
         FlagTrue,
         60000},
        {"the port check switched off",
         [](Server& x) { x.t.program.settings.PortCheckSeconds = 0; },
         {"OK", "OK", "OK"},
         {0, 1, 2, 3, 4, 5},
         {},
         FlagTrue,
         0},
        {"a reader that cannot open",
         [](Server& x) { x.port(2).failOpen = true; },
         {"OK", "ERR***", "OK"},
         {0, 1, 3, 4, 5},
         {QStringLiteral("Error trying to read Com port  5") + PortAdvice + unmappedDevice(5)},
         FlagTrue,
         60000},
        // A meter port writes no status of its own.
        {"a meter that cannot open",
         [](Server& x) { x.port(3).failOpen = true; },
         {"OK", "**ERROR**", "OK"},
         {0, 1, 2, 4, 5},
         {QStringLiteral("Error trying to read Com port  6") + PortAdvice + unmappedDevice(6)},
         FlagTrue,
         60000},
        {"a reader on a port number beyond the map",
         [](Server& x) { x.t.program.settings.StationReaderPort[0] = QStringLiteral("300"); },
         {"ERR***", "OK", "OK"},
         {1, 2, 3, 4, 5},
         {QStringLiteral("Error trying to read Com port  300") + PortAdvice
          + QStringLiteral("  Port number 300 names no device: the port numbers run from 1 to 256.")},
         FlagTrue,
         60000},
        {"an active station's reader on port 0",
         [](Server& x) { x.t.program.settings.StationReaderPort[2] = QStringLiteral("0"); },
         {"OK", "OK", "ERR***"},
         {0, 1, 2, 3, 5},
         {QStringLiteral("Error trying to read Com port  0") + PortAdvice
          + QStringLiteral("  Port number 0 names no device: the port numbers run from 1 to 256.")},
         FlagTrue,
         60000},
    };
    // Each case gets a fresh Server, so no port or window carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server x;
        x.stations(3);
        c.setUp(x);
        const int interval = x.start();

        EXPECT_EQ(x.stats(), texts(c.stats));
        EXPECT_EQ(x.openPorts(), c.open);
        EXPECT_EQ(x.t.ui.messageTexts(), c.messages);
        EXPECT_EQ(x.portsReady, c.portsReady);
        EXPECT_EQ(interval, c.checkInterval);
        // busyDepth back at 0 shows that every busy state the start-up entered was left again.
        EXPECT_EQ(x.t.ui.busyDepth, 0);
        // Every port error comes with one beep of its own; the window's own beeps are off.
        EXPECT_EQ(x.beeps, int(x.portProblems().size()));
        for (const auto& m : x.t.ui.messages) {
            // Two seconds; the window closes on the tick after its time.
            EXPECT_EQ(m.ticks, 8 + 1) << qPrintable(m.text);
            EXPECT_EQ(m.beeps, 0);
        }
    }
}

TEST(StationServerStartUp, FillsTheGridsAndThePortMap)
{
    Server x;
    x.stations(3);
    x.t.program.settings.StationName[1] = QStringLiteral("Door");
    x.start();

    const GridTexts& grid = x.server.StationStatusGrid;
    // Three station rows below a header row.
    ASSERT_EQ(grid.rowCount(), 4);
    ASSERT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("Station"));
    EXPECT_EQ(grid.text(0, 6), QStringLiteral("Readings"));
    EXPECT_EQ(grid.text(1, StationColumn), QStringLiteral(" 1"));
    EXPECT_EQ(grid.text(3, StationColumn), QStringLiteral(" 3"));
    EXPECT_EQ(grid.text(2, NameColumn), QStringLiteral("Door"));
    const GridTexts& log = x.server.LogGrid;
    // A header row and one row below it.
    ASSERT_EQ(log.rowCount(), 2);
    ASSERT_EQ(log.columnCount(), 9);
    EXPECT_EQ(log.text(0, 2), QStringLiteral("Sta#"));
    EXPECT_EQ(log.text(0, 8), QStringLiteral("R foot"));

    const StationTable& table = x.server.table;
    EXPECT_EQ(table.ComPortMap[3], 256);  // station 0's reader
    EXPECT_EQ(table.ComPortMap[4], 1);    // station 0's meter
    EXPECT_EQ(table.ComPortMap[8], 5);
    // No port opened on a number is told apart from port 0.
    EXPECT_EQ(table.ComPortMap[1], StationTable::NoPort);
    EXPECT_EQ(table.ComPortMap[256], StationTable::NoPort);
}

TEST(StationServerStartUp, SetsEachPortUpForItsDevice)
{
    const struct {
        const char* what;
        qint16 readerType;
        const char* exitRelay;
        Flag eightBits;
        const char* meterSettings;
        const char* readerSettings;
        bool readerDropsNul;
    } cases[] = {
        {"a general reader and a 7-bit meter", BarCode::GeneralSerial, "", FlagFalse, "9600,N,7,1", "9600,N,8,1", true},
        {"8-bit meters", BarCode::GeneralSerial, "", FlagTrue, "9600,N,8,1", "9600,N,8,1", true},
        {"a meter and an exit relay", BarCode::GeneralSerial, "5304", FlagFalse, "9600,N,8,1", "9600,N,8,1", true},
        {"a Casi-Rusco reader", BarCode::CasiRusco, "", FlagFalse, "9600,N,7,1", "19200,n,8,1", true},
        {"an RW-400 reader", BarCode::RW400, "", FlagFalse, "9600,N,7,1", "57600,n,8,1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server x;
        x.stations(2);
        Settings& s = x.t.program.settings;
        s.BarCodeFlag = c.readerType;
        s.StationExitRelay[0] = QString::fromLatin1(c.exitRelay);
        s.bUse8DataBits = c.eightBits;
        x.start();

        // The meter's line settings follow bUse8DataBits unless an exit relay is set, which gives
        // 8 bits as well.
        EXPECT_EQ(x.port(1).settings(), QString::fromLatin1(c.meterSettings));
        // The literal is written in two parts so that "\0" is not read together with the "2" as
        // one octal escape; the length 3 keeps the NUL, at which a plain char* would end.
        const QByteArray withNul("1\0" "2", 3);
        EXPECT_EQ(x.port(1).readOf(withNul), QByteArray("12"));
        EXPECT_EQ(x.port(0).settings(), QString::fromLatin1(c.readerSettings));
        // Readers drop NUL bytes except the RW-400, whose reads keep them.
        EXPECT_EQ(x.port(0).readOf(withNul), c.readerDropsNul ? QByteArray("12") : withNul);
        // The meter sees its line drop and come back; the reader's line is dropped.
        ASSERT_EQ(x.port(1).lineChanges.size(), 2u);
        EXPECT_FALSE(x.port(1).lineChanges[0].on);
        EXPECT_TRUE(x.port(1).lineChanges[1].on);
        EXPECT_FALSE(x.port(0).dtr());
    }
}

TEST(StationServerStartUp, AStationWithOnlyAnExitRelayHasItsMeterPortOnTheRelaysPort)
{
    Server x;
    x.stations(2);
    Settings& s = x.t.program.settings;
    s.StationMeterPort[1] = QStringLiteral("0");
    s.StationExitRelay[1] = QStringLiteral("9304");
    s.bUse8DataBits = FlagFalse;
    x.start();

    EXPECT_TRUE(x.port(3).isOpen());
    // With meter port 0 the meter is opened on port 9 for relay 9304, and the map points 9 at that
    // port's index, 3.
    EXPECT_EQ(x.port(3).commPort(), 9);
    EXPECT_EQ(x.port(3).settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(x.server.table.ComPortMap[9], 3);
    EXPECT_EQ(x.stats(), texts({"OK", "OK"}));
}

TEST(StationServerStartUp, SharedPortsCarryBadgesAndRepliesOnTheMetersPort)
{
    Server x;
    x.stations(3);
    Settings& s = x.t.program.settings;
    s.SharedComPort = FlagTrue;
    s.bUse8DataBits = FlagFalse;
    s.StationStatus[1] = QStringLiteral("Inactive");
    x.port(2).failOpen = true;
    x.start();

    // Shared ports open one port per station, the meter's: the readers' numbers are not mapped,
    // station 1 is inactive and station 2's port 8 fails.
    EXPECT_EQ(x.openPorts(), std::set<int>({0}));
    EXPECT_EQ(x.port(0).commPort(), 4);
    EXPECT_EQ(x.port(0).settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(x.server.table.ComPortMap[4], 0);
    EXPECT_EQ(x.server.table.ComPortMap[6], 1);
    EXPECT_EQ(x.server.table.ComPortMap[3], StationTable::NoPort);
    // Station 2's failed meter port shows ERR***, the reader's status, since that port carries its
    // badges.
    EXPECT_EQ(x.stats(), texts({"OK", "Inactive", "ERR***"}));
    EXPECT_EQ(x.portProblems(), std::vector<QString>{QStringLiteral("Error trying to read Com port  8") + PortAdvice + unmappedDevice(8)});
}

TEST(StationServerStartUp, OnlyTheFirstPortErrorOfAStartUpShowsAWindow)
{
    Server x;
    x.stations(16);
    // Indices 5, 9 and 30 are the meters of stations 2 and 4 and the reader of station 15, on
    // ports 8, 12 and 33; 32 ports less these three leaves 29 open.
    for (int index : {5, 9, 30})
        x.port(index).failOpen = true;
    x.start();

    EXPECT_EQ(x.portProblems(), std::vector<QString>{QStringLiteral("Error trying to read Com port  8") + PortAdvice + unmappedDevice(8)});
    // One beep for the one window; the other two failures do not beep at all.
    EXPECT_EQ(x.beeps, 1);
    EXPECT_EQ(x.stat(2), QStringLiteral("**ERROR**"));
    EXPECT_EQ(x.stat(4), QStringLiteral("**ERROR**"));
    EXPECT_EQ(x.stat(15), QStringLiteral("ERR***"));
    EXPECT_EQ(x.openPorts().size(), 29u);
    // Each is in the operations file, as its window would have put it.
    const QByteArray operations = x.t.folder.read(QStringLiteral("OPERATION.TXT"));
    for (const char* port : {" 8.", " 12.", " 33."})
        EXPECT_TRUE(operations.contains(QByteArray("Com port problem.. Error trying to read Com port ") + port))
            << port << operations.constData();
}

TEST(StationServerStartUp, ASecondStartUpRebuildsTheGridsMapAndPorts)
{
    Server x;
    x.stations(3);
    x.start();
    // What the first run left: texts in the grids, a badge under way, a test awaited.
    StationServer& server = x.server;
    server.StationStatusGrid.setText(2, ActionColumn, QStringLiteral("Found name - waiting for test"));
    server.LogGrid.setRowCount(11);
    server.LogGrid.setText(1, 3, QStringLiteral("Doe, Jane"));
    server.LogGrid.setText(10, 3, QStringLiteral("Roe, Al"));
    // Leftovers of a first run that the second start-up must clear or keep: Jane awaited at
    // station 1, a partial badge and a stale map entry at 256.
    x.identifyJane(1);
    server.table.stations[1].StationReaderBuffer = "12";
    server.table.ComPortMap[256] = 7;

    Settings& s = x.t.program.settings;
    // Station 0's reader moves from port 3 to port 9, and the third station drops out.
    s.StationReaderPort[0] = QStringLiteral("9");
    s.NumberOfRemoteMeters = 2;
    x.start();

    EXPECT_EQ(server.StationStatusGrid.rowCount(), 3);
    EXPECT_EQ(server.StationStatusGrid.text(2, ActionColumn), QStringLiteral("Found name - waiting for test"));
    ASSERT_EQ(server.LogGrid.rowCount(), 2);
    EXPECT_EQ(server.LogGrid.text(1, 3), QStringLiteral("Doe, Jane"));
    EXPECT_EQ(server.table.ComPortMap[3], StationTable::NoPort);
    // The map is rebuilt from scratch: 3 and the stale 256 entry are gone, and 9 now holds station
    // 0's reader.
    EXPECT_EQ(server.table.ComPortMap[9], 256);
    EXPECT_EQ(server.table.ComPortMap[256], StationTable::NoPort);
    EXPECT_EQ(x.port(0).commPort(), 9);
    // The same fake port at index 0 is opened again, now on the new number.
    EXPECT_EQ(x.port(0).opens, 2);
    // Station 1's awaited test is dropped: no employee, no buffer, an Idle meter and no running
    // timer.
    EXPECT_FALSE(server.table.stations[1].Employee.isSet());
    EXPECT_TRUE(server.table.stations[1].StationReaderBuffer.isEmpty());
    EXPECT_EQ(server.table.PortStates[3], PortState::Idle);
    EXPECT_FALSE(server.ComTimer(3).isActive());
    // The third station's ports are no longer the server's, but they are not closed.
    EXPECT_TRUE(x.port(4).isOpen());
    EXPECT_EQ(x.port(4).opens, 1);
}

TEST(StationServerStartUp, ACheckTickWhileAPortErrorShowsWaitsForTheNextTick)
{
    Server x;
    x.stations(3);
    x.start();
    x.port(2).failOpen = true;
    x.port(5).failOpen = true;
    // The check's timer ticks while the start-up's window is up.
    int ticks = 0;
    // The beep hook runs a check tick while the start-up's error window is up.
    x.server.beep = [&] {
        ++ticks;
        x.check();
    };
    x.start();

    // Only the first failure beeps, and the check run during it opens no window of its own, so one
    // problem is shown.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(x.portProblems().size(), 1u);
    EXPECT_EQ(x.stats(), texts({"OK", "ERR***", "**ERROR**"}));
}

// A server that has started with three active stations: readers on ports 0, 2, 4.
struct Running : Server {
    Running()
    {
        stations(3);
        start();
        // The start-up windows are cleared so that each test sees only what the check shows.
        t.ui.messages.clear();
    }
};

TEST(StationServerCheck, ReopensClosedPortsOfActiveStationsAndLeavesOpenOnesAlone)
{
    Running x;
    x.port(2).close();
    x.port(5).close();
    x.t.program.settings.BarCodeFlag = BarCode::RW400;  // changed since; an open port keeps its own
    x.check();

    EXPECT_EQ(x.openPorts(), std::set<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(x.port(2).opens, 2);
    EXPECT_EQ(x.port(5).opens, 2);
    EXPECT_EQ(x.port(0).opens, 1);
    EXPECT_EQ(x.port(0).settings(), QStringLiteral("9600,N,8,1"));
    // The reopened port takes the reader type in force now; port 0, left open, keeps the settings
    // it opened with.
    EXPECT_EQ(x.port(2).settings(), QStringLiteral("57600,n,8,1"));
    EXPECT_EQ(x.stats(), texts({"OK", "OK", "OK"}));
    EXPECT_TRUE(x.t.ui.messages.empty());
    EXPECT_EQ(x.t.ui.busyDepth, 0);
}

TEST(StationServerCheck, APortThatCannotBeReopenedIsReportedOnEveryTick)
{
    Running x;
    x.port(2).close();
    x.port(2).failOpen = true;
    x.port(5).close();
    x.port(5).failOpen = true;
    for (int tick = 1; tick <= 2; ++tick) {
        SCOPED_TRACE(tick);
        x.check();
        EXPECT_EQ(x.stats(), texts({"OK", "ERR***", "**ERROR**"}));
        // One window per tick, for the first failing port only; it lasts 1 + 1 ticks, against 8 +
        // 1 for a start-up window.
        ASSERT_EQ(x.t.ui.messages.size(), size_t(tick));
        EXPECT_EQ(x.t.ui.messages.back().text, QStringLiteral("Error trying to reopen Com port  5") + PortAdvice + unmappedDevice(5));
        EXPECT_EQ(x.t.ui.messages.back().ticks, 1 + 1);
    }
    // One beep per tick rather than per port, while port 8's failure still reaches OPERATION.TXT.
    EXPECT_EQ(x.beeps, 2);
    EXPECT_TRUE(x.t.folder.read(QStringLiteral("OPERATION.TXT"))
                    .contains("Com port problem.. Error trying to reopen Com port  8."));
}

TEST(StationServerCheck, ReopenedReadersKeepTheirNulRule)
{
    for (const qint16 readerType : {BarCode::CasiRusco, BarCode::RW400}) {
        SCOPED_TRACE(readerType);
        Server x;
        x.stations(2);
        x.t.program.settings.BarCodeFlag = readerType;
        x.start();
        x.port(2).close();
        x.check();

        ASSERT_TRUE(x.port(2).isOpen());
        // Three bytes with a NUL in the middle; the explicit length keeps the NUL in the
        // QByteArray.
        x.port(2).inject(QByteArray("\x01\0\xFF", 3));
        const QByteArray read = x.port(2).readAll();
        // After the reopen, the NUL rule still follows the reader type: only RW-400 reads keep the
        // NUL.
        EXPECT_EQ(read.contains('\0'), readerType == BarCode::RW400) << read.toHex().constData();
        EXPECT_EQ(x.port(2).settings(), readerType == BarCode::RW400 ? QStringLiteral("57600,n,8,1")
                                                                    : QStringLiteral("19200,n,8,1"));
    }
}

TEST(StationServerCheck, ResetsStationsThatAreNoLongerActiveAndKeepsTheirPortsOpen)
{
    Running x;
    StationServer& server = x.server;
    for (int station : {0, 1})
        x.identifyJane(station);
    x.t.program.settings.StationStatus[1] = QStringLiteral("Not Active");
    x.check();

    // Making the station inactive resets its employee, meter state and timer, but leaves both of
    // its ports open.
    EXPECT_EQ(x.stats(), texts({"OK", "Inactive", "OK"}));
    EXPECT_FALSE(server.table.stations[1].Employee.isSet());
    EXPECT_EQ(server.table.PortStates[3], PortState::Idle);
    EXPECT_FALSE(server.ComTimer(3).isActive());
    EXPECT_TRUE(x.port(2).isOpen());
    EXPECT_TRUE(x.port(3).isOpen());
    // An active station waiting for its test goes on waiting for it.
    EXPECT_EQ(server.table.stations[0].Employee.id, QStringLiteral("PRD-1234"));
    EXPECT_EQ(server.table.PortStates[1], PortState::AwaitingTest);
    EXPECT_TRUE(server.ComTimer(1).isActive());
    // The check also writes the status back in capitals.
    EXPECT_EQ(x.t.program.settings.StationStatus[1], QStringLiteral("NOT ACTIVE"));
}

TEST(StationServerCheck, EmptiesTheBuffersOfStationsWithNothingArriving)
{
    // A meter buffer survives only while a reply is arriving; a reader buffer survives when its
    // last byte came 200 ms before the tick or the reader's delay timer runs, not 1500 ms before.
    // An inactive station loses both buffers and goes Idle whatever its state.
    const struct {
        const char* what;
        PortState meterState;
        bool readerTimerRuns;
        std::optional<std::chrono::milliseconds> lastReaderByte;  // before the tick
        bool active;
        bool meterBufferKept;
        bool readerBufferKept;
    } cases[] = {
        {"idle", PortState::Idle, false, std::nullopt, true, false, false},
        {"waiting for a test", PortState::AwaitingTest, false, std::nullopt, true, false, false},
        {"a reply arriving", PortState::ReplyArriving, false, std::nullopt, true, true, false},
        {"a badge that came just now", PortState::Idle, false, 200ms, true, false, true},
        {"a badge that came a while ago", PortState::Idle, false, 1500ms, true, false, false},
        {"the reader's delay running", PortState::Idle, true, std::nullopt, true, false, true},
        {"an inactive station", PortState::ReplyArriving, true, 200ms, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Running x;
        StationServer& server = x.server;
        StationRecord& record = server.table.stations[1];
        record.StationMeterBuffer = "W=01.5";
        record.StationReaderBuffer = "1234";
        // PortStates[3] and ComTimer(2) are station 1's meter slot and reader timer.
        server.table.PortStates[3] = c.meterState;
        if (c.readerTimerRuns)
            server.ComTimer(2).start(100);
        if (c.lastReaderByte)
            record.ReaderLastByteAt = x.t.clock.now().addMSecs(-c.lastReaderByte->count());
        if (!c.active)
            x.t.program.settings.StationStatus[1] = QStringLiteral("Inactive");
        x.check();

        EXPECT_EQ(!record.StationMeterBuffer.isEmpty(), c.meterBufferKept);
        EXPECT_EQ(!record.StationReaderBuffer.isEmpty(), c.readerBufferKept);
        EXPECT_EQ(server.table.PortStates[3], c.active ? c.meterState : PortState::Idle);
    }
}

TEST(StationServerCheck, DoesNothingUntilTheServerRunsOrWhenSwitchedOff)
{
    const struct {
        const char* what;
        std::function<void(Running&)> setUp;
    } cases[] = {
        {"a single station", [](Running& x) { x.t.program.settings.NumberOfRemoteMeters = 1; }},
        {"ports not ready", [](Running& x) { x.portsReady = FlagFalse; }},
        {"the check switched off", [](Running& x) { x.t.program.settings.PortCheckSeconds = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Running x;
        x.port(0).close();
        x.t.program.settings.StationStatus[1] = QStringLiteral("Inactive");
        c.setUp(x);
        x.check();
        // With any of these, the closed port stays closed and the station made inactive still
        // reads OK.
        EXPECT_FALSE(x.port(0).isOpen());
        EXPECT_EQ(x.stat(1), QStringLiteral("OK"));
        EXPECT_EQ(x.t.ui.busyDepth, 0);
    }
}

TEST(StationServerCheck, GoesPastAStationWithoutMeterAndRelayAndSaysSoOnEveryTick)
{
    Running x;
    // Station 0 loses its meter while port 4, station 2's reader, is closed.
    x.t.program.settings.StationMeterPort[0] = QStringLiteral("");
    x.port(4).close();
    x.check();
    x.check();
    EXPECT_EQ(x.t.ui.messageTexts(),
              std::vector<QString>(2, QStringLiteral("There is no meter nor relay comport defined for station 1")));
    // The station without a meter is passed over, so the reader after it is still reopened, and
    // the message comes on each of the two ticks.
    EXPECT_TRUE(x.port(4).isOpen());
    EXPECT_EQ(x.stat(0), QStringLiteral("**ERROR**"));
    EXPECT_EQ(x.t.ui.busyDepth, 0);
}

TEST(StationServerShutdown, ClosesTheOpenPortsOfActiveStations)
{
    const struct {
        const char* what;
        std::function<void(Running&)> setUp;
        std::set<int> stayOpen;
    } cases[] = {
        {"all active", [](Running&) {}, {}},
        {"one inactive since start-up",
         [](Running& x) { x.t.program.settings.StationStatus[2] = QStringLiteral("Inactive"); },
         {4, 5}},
        {"the check switched off", [](Running& x) { x.t.program.settings.PortCheckSeconds = 0; }, {0, 1, 2, 3, 4, 5}},
        {"no stations", [](Running& x) { x.t.program.settings.NumberOfRemoteMeters = 0; }, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Running x;
        c.setUp(x);
        // Only the ports of stations active now are closed: one made inactive since start-up keeps
        // its two ports open, and with the check off or no stations nothing is closed.
        x.server.CloseRemoteComStations();
        EXPECT_EQ(x.openPorts(), c.stayOpen);
        EXPECT_EQ(x.t.ui.busyDepth, 0);
    }
}

}  // namespace
}  // namespace korvale
