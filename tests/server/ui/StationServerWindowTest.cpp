#include "server/ui/StationServerWindow.h"

#include "../../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "EventWait.h"
#include "PseudoTerminal.h"
#include "TestProgram.h"
#include "TimerEvents.h"
#include "common/NamesFile.h"
#include "common/SettingsFile.h"
#include "platform/SerialPort.h"
#include "server/MeasurementLog.h"
#include "station/ui/NameForm.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QTimer>

#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

constexpr int Stations = 16;
constexpr int MissingPort = 40;

// The main window of a station server as the app wires it, on 32 pseudo-terminals: station s
// has its reader on port number 2s + 1 and its meter on 2s + 2. Port 40 names a device that
// does not exist.
class ServerWindow {
public:
    ServerWindow()
    {
        for (int number = 1; number <= 2 * Stations; ++number)
            ports[number] = std::make_unique<test::PseudoTerminal>();
        writeComPorts();
        Settings& s = t.program.settings;
        s.NumberOfRemoteMeters = Stations;
        for (int station = 0; station < Stations; ++station) {
            s.StationName[size_t(station)] = QStringLiteral("Bench %1").arg(station + 1);
            s.StationReaderPort[size_t(station)] = QString::number(2 * station + 1);
            s.StationMeterPort[size_t(station)] = QString::number(2 * station + 2);
            s.StationStatus[size_t(station)] = QStringLiteral("Active");
        }
        s.BarCodeFlag = BarCode::GeneralSerial;
        WriteSettingsFile(t.program.settingsStore());
    }

    ~ServerWindow()
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Badges are looked up in the names file alone, as read.
    void lookUpInNamesFileOnly()
    {
        Settings& s = t.program.settings;
        s.BadgeCharacterMask = QStringLiteral("0");
        s.NamesDbUsage = NamesUsage::FileOnly;
        WriteSettingsFile(t.program.settingsStore());
    }

    void writeComPorts()
    {
        QByteArray text;
        for (const auto& [number, port] : ports)
            text += QByteArray::number(number) + '=' + port->devicePath().toLocal8Bit() + '\n';
        text += QByteArray::number(MissingPort) + "=" + t.folder.filePath(QStringLiteral("no-such-device")).toLocal8Bit()
                + '\n';
        t.folder.write(QStringLiteral("COMPORTS.TXT"), text);
    }

    void load()
    {
        NameFormServices services;
        services.printerReady = [] { return true; };
        services.singleCopyFolder = t.folder.path();
        form = std::make_unique<NameForm>(t.program, std::move(services));
        server = &InstallStationServer(*form, t.program);
        ASSERT_EQ(form->Form_Load(), StartUpOutcome::Running);
    }

    // What the window's station grid shows in the "Stat" column of each station.
    QStringList shownStats() const
    {
        QStringList texts;
        for (int row = 0; row < form->StationStatusGrid->rowCount(); ++row) {
            const QTableWidgetItem* item = form->StationStatusGrid->item(row, StatColumn);
            texts << (item ? item->text() : QString());
        }
        return texts;
    }

    std::vector<QString> portProblems() const
    {
        std::vector<QString> texts;
        for (const auto& m : t.ui.messages) {
            if (m.caption == QStringLiteral("Com port problem."))
                texts.push_back(m.text);
        }
        return texts;
    }

    int openPorts() const
    {
        int open = 0;
        for (int index = 0; index < StationPortCount; ++index)
            open += server->StationComPort(index).isOpen() ? 1 : 0;
        return open;
    }

    test::TestProgram t;
    std::map<int, std::unique_ptr<test::PseudoTerminal>> ports;
    std::unique_ptr<NameForm> form;
    StationServer* server = nullptr;
};

test::EmployeeBuilder janeDoe(float footMaximum)
{
    return test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").footLimits(0.75f, footMaximum);
}

QStringList repeated(const QString& text, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << text;
    return texts;
}

TEST(StationServerWindow, StartsSupervisesAndClosesSixteenStationsOnPseudoTerminals)
{
    ServerWindow w;
    ASSERT_NO_FATAL_FAILURE(w.load());
    NameForm& form = *w.form;
    StationServer& server = *w.server;

    // Every port is open, each on its own device, and the grids show the stations.
    EXPECT_EQ(w.openPorts(), 2 * Stations);
    EXPECT_TRUE(server.StationComPort(31).write("16"));
    EXPECT_EQ(w.ports[32]->receive(2, 10s), QByteArray("16"));
    EXPECT_EQ(w.shownStats(), repeated(QStringLiteral("OK"), Stations));
    ASSERT_EQ(form.StationStatusGrid->rowCount(), Stations);
    EXPECT_EQ(form.StationStatusGrid->item(15, StationColumn)->text(), QStringLiteral(" 16"));
    EXPECT_EQ(form.StationStatusGrid->item(15, NameColumn)->text(), QStringLiteral("Bench 16"));
    EXPECT_EQ(form.StationStatusGrid->horizontalHeaderItem(StatColumn)->text(), QStringLiteral("Stat"));
    EXPECT_EQ(form.LogGrid->rowCount(), 1);
    EXPECT_EQ(form.LogGrid->horizontalHeaderItem(5)->text(), QStringLiteral("Test Status"));
    EXPECT_TRUE(w.portProblems().empty());
    // Started without a names file: that is said once the stations run, where no later start-up
    // message takes its place, and it holds nothing.
    const std::vector<QString> told = w.t.ui.messageTexts();
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[told.size() - 2],
              QStringLiteral("Allow several minutes for connecting if using wireless connections."));
    EXPECT_TRUE(told.back().startsWith(QStringLiteral("Error opening ") + w.t.program.files.NamesFilePath))
        << told.back().toStdString();
    EXPECT_TRUE(w.t.ui.messages.back().withoutWaiting);
    EXPECT_EQ(form.PortsReady, FlagTrue);
    EXPECT_TRUE(form.CheckClosedComportsTimer->isActive());
    EXPECT_EQ(form.CheckClosedComportsTimer->interval(), 60000);

    // Station 3's reader adapter is pulled out: the port closes, and the check cannot open
    // it again until it is back.
    AbstractSerialPort& reader3 = server.StationComPort(4);
    w.ports[5]->closeDeviceSide();
    ASSERT_TRUE(test::waitUntil([&] { return !reader3.isOpen(); }, 10s));
    form.CheckClosedComportsTimer_Timer();
    EXPECT_EQ(w.shownStats()[2], QStringLiteral("ERR***"));
    EXPECT_EQ(w.portProblems(), std::vector<QString>{QStringLiteral("Error trying to reopen Com port  5.  Please make "
                                                                    "sure the correct com port is selected in the "
                                                                    "setup menu.  Device tried: ")
                                                     + w.ports[5]->devicePath()
                                                     + QStringLiteral(", which COMPORTS.TXT of the program folder maps "
                                                                      "to port 5.  The system's reason: No such file or "
                                                                      "directory.")});
    w.ports[5] = std::make_unique<test::PseudoTerminal>();
    w.writeComPorts();
    form.CheckClosedComportsTimer_Timer();
    EXPECT_TRUE(reader3.isOpen());
    EXPECT_EQ(w.shownStats()[2], QStringLiteral("OK"));
    EXPECT_EQ(w.portProblems().size(), 1u);

    // Station 6 is set inactive while it waits for a test: it is reset, its ports stay open.
    w.t.program.settings.BadgeCharacterMask = QStringLiteral("0");
    w.t.folder.write(QStringLiteral("Names.txt"),
                     test::namesFileBytes({test::EmployeeBuilder().names("Doe", "Jane").badge("777").build()}));
    ASSERT_TRUE(ReadNamesFile(w.t.program.names(), w.t.program.messages()));
    ASSERT_TRUE(w.ports[11]->send("777\r\n"));
    ASSERT_TRUE(test::waitUntil([&] { return server.table.PortStates[11] == PortState::AwaitingTest; }, 10s));
    ASSERT_TRUE(server.table.stations[5].Employee.isSet());
    w.t.program.settings.StationStatus[5] = QStringLiteral("Inactive");
    form.CheckClosedComportsTimer_Timer();
    EXPECT_EQ(w.shownStats()[5], QStringLiteral("Inactive"));
    EXPECT_FALSE(server.table.stations[5].Employee.isSet());
    EXPECT_EQ(server.table.PortStates[11], PortState::Idle);
    EXPECT_FALSE(server.ComTimer(11).isActive());
    EXPECT_TRUE(server.StationComPort(11).isOpen());

    // Station 9's reader moves to a port whose device is missing; the layout restarts the
    // server, which reports it once and shows the port not open.
    w.t.program.settings.StationStatus[5] = QStringLiteral("Active");
    w.t.program.settings.StationReaderPort[8] = QString::number(MissingPort);
    form.ArrangeMainScreen();
    EXPECT_EQ(w.shownStats()[8], QStringLiteral("ERR***"));
    EXPECT_EQ(w.portProblems().size(), 2u);
    EXPECT_EQ(w.portProblems().back(), QStringLiteral("Error trying to read Com port  40.  Please make sure the "
                                                      "correct com port is selected in the setup menu.  Device tried: ")
                                           + w.t.folder.filePath(QStringLiteral("no-such-device"))
                                           + QStringLiteral(", which COMPORTS.TXT of the program folder maps to port "
                                                            "40.  The system's reason: No such file or directory."));
    EXPECT_EQ(w.openPorts(), 2 * Stations - 1);
    EXPECT_TRUE(w.t.folder.read(QStringLiteral("OPERATION.TXT")).contains("Com port problem.. Error trying to read "
                                                                          "Com port  40."));

    // The window's unload closes every station port.
    form.Form_Unload();
    EXPECT_EQ(w.openPorts(), 0);
}

// A port map that is there but refused opens none of the ports, each of which would open a
// device the site never mapped to it: every station says so, and the ports open at the port
// check once the map is mended.
TEST(StationServerWindow, APortMapThatIsRefusedOpensNoPortUntilThePortCheckAfterItIsMended)
{
    ServerWindow w;
    w.t.folder.extend(QStringLiteral("COMPORTS.TXT"), (1 << 20) + 1);
    ASSERT_NO_FATAL_FAILURE(w.load());

    EXPECT_EQ(w.openPorts(), 0);
    EXPECT_EQ(w.shownStats(), repeated(QStringLiteral("**ERROR**"), Stations));
    const QString notRead = QStringLiteral("  No device was opened, as COMPORTS.TXT of the program folder was not "
                                           "read: too large to be read.  The port opens once the file is mended.");
    EXPECT_EQ(w.portProblems(),
              (std::vector<QString>{QStringLiteral("COMPORTS.TXT of the program folder was not read: too large to be "
                                                   "read.  Until it is mended no serial port is opened; once it is, "
                                                   "each port opens when it is next tried (at the port check of a "
                                                   "station server, at the next test of a single station)."),
                                    QStringLiteral("Error trying to read Com port  1.  Please make sure the correct "
                                                   "com port is selected in the setup menu.")
                                        + notRead}));
    // The window tells the first port; the others are in the operations log.
    const QString log = QString::fromLatin1(w.t.folder.read(QStringLiteral("OPERATION.TXT")));
    for (int number = 2; number <= 2 * Stations; ++number) {
        EXPECT_TRUE(log.contains(QStringLiteral("Error trying to read Com port  %1.  Please make sure the correct "
                                                "com port is selected in the setup menu.")
                                     .arg(number)
                                 + notRead))
            << number;
    }

    w.writeComPorts();
    w.form->CheckClosedComportsTimer_Timer();
    EXPECT_EQ(w.openPorts(), 2 * Stations);
    EXPECT_EQ(w.shownStats(), repeated(QStringLiteral("OK"), Stations));
    EXPECT_TRUE(w.server->StationComPort(31).write("16"));
    EXPECT_EQ(w.ports[32]->receive(2, 10s), QByteArray("16"));
}

// A names file replaced while the server runs is read within the check's sixteen seconds, as at
// a single station: a new employee's badge is found, and a lowered limit judges the next test.
TEST(StationServerWindow, ANamesFileReplacedWhileItRunsIsReadWithinSixteenSeconds)
{
    ServerWindow w;
    w.lookUpInNamesFileOnly();
    w.t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({janeDoe(60).build()}));
    ASSERT_NO_FATAL_FAILURE(w.load());
    ASSERT_TRUE(w.form->Timer2->isActive());

    w.t.folder.write(QStringLiteral("Names.txt"),
                     test::namesFileBytes({janeDoe(20).build(),
                                           test::EmployeeBuilder().names("Roe", "John").id("PRD-7002").badge("7002").build()}));
    test::runTimerFor(*w.form->Timer2, w.t.clock, 15s);
    EXPECT_EQ(w.t.program.employees.EmployeeCount(), 1);
    test::runTimerFor(*w.form->Timer2, w.t.clock, 1s);

    auto identified = [&w](int station, const QByteArray& badge) {
        return w.ports[2 * station + 1]->send(badge + "\r\n") && test::waitUntil([&] {
            return w.server->table.PortStates[size_t(MeterPortOf(station, false))] == PortState::AwaitingTest;
        }, 10s);
    };
    auto logged = [&w](const char* name) {
        bool found = false;
        test::waitUntil([&] { return found = w.t.folder.read(QStringLiteral("LOG.TXT")).contains(name); }, 10s);
        return found;
    };
    ASSERT_TRUE(identified(0, "7002"));
    ASSERT_TRUE(w.ports[2]->send("W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M"));
    ASSERT_TRUE(logged("Roe, John"));
    EXPECT_EQ(w.ports[2]->receive(2, 10s).toHex(), QByteArray("ff7e"));

    // The meter passes 30 megohms on each foot; Jane's own maximum is now 20.
    ASSERT_TRUE(identified(1, "777"));
    ASSERT_TRUE(w.ports[4]->send("W=01.50M=OK, L=30.00M=OK, R=30.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M"));
    ASSERT_TRUE(logged("Doe, Jane"));
    EXPECT_NE(w.ports[4]->receive(2, 10s).toHex(), QByteArray("ff7e"));
    EXPECT_TRUE(w.t.folder.read(QStringLiteral("LOG.TXT")).contains(", Wok, Lhi, Rhi, 01.50, 30.00, 30.00, "))
        << w.t.folder.read(QStringLiteral("LOG.TXT")).constData();
}

// A names file that cannot be taken while the server runs is told once, in a message that closes
// by itself and holds no window, so the menus its remedy names stay in reach; nothing more is
// said until the file changes, and the stations test with the names read before. A file cut
// within its last line may still be being written: it is read again at the next check, and
// told when found so there again.
TEST(StationServerWindow, ANamesFileThatCannotBeTakenIsToldOnceWithoutHoldingTheMenus)
{
    ServerWindow w;
    w.lookUpInNamesFileOnly();
    const EmployeeRecord roe = test::EmployeeBuilder().names("Roe", "John").id("PRD-7002").badge("7002").build();
    w.t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({roe, janeDoe(60).build()}));
    ASSERT_NO_FATAL_FAILURE(w.load());

    const QByteArray whole = test::namesFileBytes({roe, janeDoe(20).build()});
    QByteArray notText = whole;
    notText.insert(10, '\0');
    // Cut within Doe's line right after her foot minimum.
    const qsizetype doeLine = whole.lastIndexOf("Doe");
    qsizetype footMaximum = doeLine;
    for (int field = 0; field < 6; ++field)
        footMaximum = whole.indexOf(',', footMaximum + 1);
    const QByteArray cut = whole.first(footMaximum);
    const struct {
        const char* what;
        QByteArray bytes;
        QString told;  // the start of the one message; empty: none
        float footMaximum;
    } cases[] = {
        {"not text", notText, QStringLiteral("Error reading Names.txt . The file is not a text file"), 60},
        {"its comment line only", QByteArray(NamesFileCommentLine1.data()) + "\r\n",
         QStringLiteral("Did not find any names in the names.txt file."), 60},
        {"cut within its last line", cut,
         QStringLiteral("Error reading Names.txt . Its last line (line 4) has no line end"), 60},
        {"whole", whole, {}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.t.ui.messages.clear();
        w.t.folder.write(QStringLiteral("Names.txt"), c.bytes);
        test::runTimerFor(*w.form->Timer2, w.t.clock, 90s);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(w.t.ui.messages.empty()) << w.t.ui.messages.front().text.toStdString();
        } else {
            ASSERT_EQ(w.t.ui.messages.size(), 1u);
            const test::ScriptedUserInteraction::MessageShown& told = w.t.ui.messages[0];
            EXPECT_TRUE(told.text.startsWith(c.told)) << told.text.toStdString();
            EXPECT_TRUE(told.withoutWaiting);
            EXPECT_FALSE(told.okButton);
            EXPECT_FALSE(told.closedByOk);
            EXPECT_EQ(told.ticks, 4 * 180 + 1);
        }
        const qint32 jane = w.t.program.employees.findByBadge(QStringLiteral("777"));
        ASSERT_GE(jane, 0);
        EXPECT_EQ(w.t.program.employees[jane].EmpFootMax, c.footMaximum);
        EXPECT_EQ(w.t.program.employees.EmployeeCount(), 2);
    }
}

// The measurement log moves its rows up as one once it is full; the window shows what the
// grid holds, also a text the new bottom row shares with the row it replaces.
TEST(StationServerWindow, TheMeasurementLogShowsEveryRowAsItScrolls)
{
    ServerWindow w;
    ASSERT_NO_FATAL_FAILURE(w.load());
    GridTexts& log = w.server->LogGrid;
    const QTableWidget& shown = *w.form->LogGrid;
    for (int n = 1; n <= 7; ++n) {
        QStringList entry;
        for (int column = 0; column < MeasurementLogColumns; ++column)
            entry << (column == 5 ? QStringLiteral("Pass") : QStringLiteral("%1.%2").arg(n).arg(column));
        AddLogGridRow(log, entry, 4);
        ASSERT_EQ(shown.rowCount(), log.rowCount() - 1) << "entry " << n;
        for (int row = 1; row < log.rowCount(); ++row) {
            for (int column = 0; column < MeasurementLogColumns; ++column) {
                const QTableWidgetItem* item = shown.item(row - 1, column);
                EXPECT_EQ(item ? item->text() : QString(), log.text(row, column))
                    << "entry " << n << ", row " << row << ", column " << column;
            }
        }
    }
    EXPECT_EQ(log.text(1, 0), QStringLiteral("5.0"));
    EXPECT_EQ(log.text(3, 0), QStringLiteral("7.0"));
}

}  // namespace
}  // namespace korvale
