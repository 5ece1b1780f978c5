#include "station/ui/StartUp.h"

#include "FakeSerialPort.h"
#include "MainWindowStation.h"
#include "platform/SerialPort.h"
#include "station/ui/FormLook.h"
#include "station/ui/MeterPort.h"
#include "station/ReplyCollector.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <unistd.h>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::MainWindowStation;
using namespace std::chrono_literals;

TEST(StartUp, WithoutSettingsFileRunsOnTheDefaultsAndCreatesOnlyTheOperationsFile)
{
    MainWindowStation station;
    NameForm& form = station.load();

    ASSERT_EQ(station.outcome, StartUpOutcome::Running);
    const Program& p = station.t.program;
    ASSERT_FALSE(station.t.ui.boxes.empty());
    EXPECT_EQ(station.t.ui.boxes.front().text,
              QStringLiteral("Error opening ") + p.files.IniFilePath
                  + QStringLiteral(": there is no such file yet (the Setup windows write it).  Will use default "
                                   "values"));
    EXPECT_TRUE(station.t.ui.messages.back().text.startsWith(QStringLiteral("Error opening ") + p.files.NamesFilePath))
        << qPrintable(station.t.ui.messages.back().text);

    // Nothing is written at start but the record of the messages shown.
    EXPECT_FALSE(station.t.folder.exists(QStringLiteral("KORVALE.INI")));
    EXPECT_FALSE(station.t.folder.exists(QStringLiteral("Names.txt")));
    EXPECT_FALSE(station.t.folder.exists(QStringLiteral("Log.txt")));
    EXPECT_TRUE(station.t.folder.read(QStringLiteral("OPERATION.TXT")).contains("Error opening "));

    // No company name: the title is a blank and the English title text.
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" ESD PROTECTION TEST LOG"));
    EXPECT_EQ(p.run.MainTitle, QStringLiteral(" ESD PROTECTION TEST LOG"));
    // No administrator password: the administrator is let through.
    EXPECT_EQ(p.login.AdminUnlocked, FlagTrue);
    // The defaults make a single station with the name list, its meter on port 1.
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.List1N->isHidden());
    EXPECT_TRUE(form.NameOrIDTextN->isHidden());
    EXPECT_EQ(form.PortsReady, FlagTrue);
    EXPECT_TRUE(form.Comm1.isOpen()) << qPrintable(form.Comm1.lastError());
    EXPECT_EQ(form.Comm1.settings(), QStringLiteral("9600,N,7,1"));
    EXPECT_FALSE(form.ProxComm.isOpen());
    EXPECT_TRUE(form.Timer2->isActive());
    EXPECT_EQ(form.ClockTickCount, 0);
    EXPECT_EQ(station.titleWindows, 1);
    EXPECT_TRUE(station.mainWindowShownAtTitle);
    EXPECT_EQ(station.t.ui.busyDepth, 0);
}

// One copy runs per title, and one program per program folder: a copy with the same title is
// refused, and so is one with another company name in the same folder, whose message names the
// process that holds the folder; with another company name in another folder it runs.
TEST(StartUp, ACopyWithTheSameTitleOrInTheSameFolderIsRefusedAndOneWithAnotherCompanyElsewhereRuns)
{
    MainWindowStation station;
    Program& p = station.t.program;
    p.settings.CompanyName = QStringLiteral("Plant A");
    station.writeSettings();
    NameForm& first = station.load();
    ASSERT_EQ(station.outcome, StartUpOutcome::Running);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Plant A ESD PROTECTION TEST LOG"));

    Program second(station.t.clock, station.t.ui, station.t.formats);
    NameForm& refused = station.load(&second);
    EXPECT_EQ(station.outcome, StartUpOutcome::Refused);
    EXPECT_EQ(station.t.ui.messages.back().text, SecondCopyMessage);
    EXPECT_TRUE(refused.unloaded());
    EXPECT_FALSE(refused.isVisible());
    EXPECT_EQ(station.titleWindows, 1);
    // The running copy is not touched.
    EXPECT_TRUE(first.Timer2->isActive());
    EXPECT_TRUE(first.Comm1.isOpen());

    const auto startPlantB = [&](Program& program) {
        program.settings = p.settings;
        program.settings.CompanyName = QStringLiteral("Plant B");
        program.settings.ComboComport = 0;
        WriteSettingsFile(program.settingsStore());
        return &station.load(&program);
    };
    Program third(station.t.clock, station.t.ui, station.t.formats);
    const NameForm* sameFolder = startPlantB(third);
    EXPECT_EQ(station.outcome, StartUpOutcome::Refused);
    EXPECT_EQ(station.t.ui.messages.back().text, SecondProgramMessage(p.files.ProgramDir, ::getpid()));
    EXPECT_TRUE(station.t.ui.messages.back().text.contains(QStringLiteral("(process %1)").arg(::getpid())));
    EXPECT_TRUE(sameFolder->unloaded());
    EXPECT_TRUE(first.Timer2->isActive());

    {
        test::ProgramFolder elsewhere;
        Program fourth(station.t.clock, station.t.ui, station.t.formats);
        startPlantB(fourth);
        EXPECT_EQ(station.outcome, StartUpOutcome::Running);
        station.forms.pop_back();
    }

    // Once the first copy has ended, its title and its folder are free again.
    p.settings.CompanyName = QStringLiteral("Plant A");
    p.settings.ComboComport = 0;
    station.writeSettings();
    station.forms.erase(station.forms.begin());
    Program fifth(station.t.clock, station.t.ui, station.t.formats);
    station.load(&fifth);
    EXPECT_EQ(station.outcome, StartUpOutcome::Running);
}

const QString PortAdvice = QStringLiteral(".  Please make sure the correct com port is selected in the setup menu.");

// The message names the device tried and where its name came from, as a station server's does:
// a site sees whether COMPORTS.TXT, the device, its rights or another program is in the way.
TEST(StartUp, AMeterPortThatCannotBeOpenedIsReportedAndTheClockRunsAllTheSame)
{
    // Another port of this process holds this device, as a second station server started on the
    // same COMPORTS.TXT holds the first one's ports: its lock file names a running process.
    test::PseudoTerminal held;
    const QString reasonFollows = QStringLiteral("  The system's reason: ");
    const struct {
        const char* what;
        QByteArray comPorts;
        qint64 comPortsSize;  // the map made this long; 0: as written
        qint16 port;
        QString note;         // after the advice, up to the system's reason when one follows
        QString reasonEnd;    // how the system's reason ends, when it is known
        bool held = false;    // another port holds the device
    } cases[] = {
        {"a device that is missing", "3=/dev/no-such-meter-port\n", 0, 3,
         QStringLiteral("  Device tried: /dev/no-such-meter-port, which COMPORTS.TXT of the program folder maps to "
                        "port 3.")
             + reasonFollows,
         {}},
        {"a map over its bound", "200=/dev/no-such-meter-port\n", (1 << 20) + 1, 200,
         QStringLiteral("  No device was opened, as COMPORTS.TXT of the program folder was not read: too large to be "
                        "read.  The port opens once the file is mended."),
         {}},
        {"a device another program holds", "3=" + held.devicePath().toLocal8Bit() + "\n", 0, 3,
         QStringLiteral("  Device tried: ") + held.devicePath()
             + QStringLiteral(", which COMPORTS.TXT of the program folder maps to port 3.") + reasonFollows,
         QStringLiteral("; it is in use by %1, process %2.")
             .arg(QCoreApplication::applicationName())
             .arg(QCoreApplication::applicationPid()),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowStation station;
        station.t.folder.write(QStringLiteral("COMPORTS.TXT"), c.comPorts);
        if (c.comPortsSize > 0)
            station.t.folder.extend(QStringLiteral("COMPORTS.TXT"), c.comPortsSize);
        SerialPort holder;
        if (c.held) {
            holder.setCommPort(c.port, station.t.folder.path());
            ASSERT_TRUE(holder.open()) << qPrintable(holder.lastError());
        }
        station.t.program.settings.ComboComport = c.port;
        station.writeSettings();
        NameForm& form = station.load();

        ASSERT_EQ(station.outcome, StartUpOutcome::Running);
        // Before the names file's message, which start-up shows last.
        const auto& messages = station.t.ui.messages;
        const auto problem = std::find_if(messages.rbegin(), messages.rend(), [](const auto& m) {
            return m.caption == QStringLiteral("Com port problem.");
        });
        ASSERT_NE(problem, messages.rend());
        const auto& shown = *problem;
        const QString start =
            QStringLiteral("Error trying to read Com port  %1").arg(c.port) + PortAdvice + c.note;
        EXPECT_TRUE(shown.text.startsWith(start)) << qPrintable(shown.text);
        if (c.note.endsWith(reasonFollows))
            EXPECT_GT(shown.text.size(), start.size()) << "the reason is missing";
        else
            EXPECT_EQ(shown.text, start);
        EXPECT_TRUE(shown.text.endsWith(c.reasonEnd)) << qPrintable(shown.text);
        EXPECT_EQ(shown.ticks, 17);  // 4 seconds
        EXPECT_GT(shown.beeps, 0);
        EXPECT_FALSE(form.Comm1.isOpen());
        EXPECT_TRUE(form.Timer2->isActive());
    }
}

// A port map that is there but refused opens no port: each would open a device the site never
// mapped to it. That is named at start in either mode, the meter's message says no device was
// tried, and the meter's port opens at the next test once the map is mended.
TEST(StartUp, APortMapThatIsRefusedOpensNoPortUntilItIsMended)
{
    const QString named = QStringLiteral("COMPORTS.TXT of the program folder was not read: too large to be read.  "
                                         "Until it is mended no serial port is opened; once it is, each port opens "
                                         "when it is next tried (at the port check of a station server, at the next "
                                         "test of a single station).");
    for (const qint32 stations : {1, 3}) {
        SCOPED_TRACE(stations);
        MainWindowStation station;
        const QByteArray map = station.t.folder.read(QStringLiteral("COMPORTS.TXT"));
        station.t.folder.extend(QStringLiteral("COMPORTS.TXT"), (1 << 20) + 1);
        station.t.program.settings.NumberOfRemoteMeters = stations;
        station.t.program.settings.ComboComport = stations == 1 ? 1 : 0;
        station.writeSettings();
        NameForm& form = station.load();
        ASSERT_EQ(station.outcome, StartUpOutcome::Running);
        EXPECT_TRUE(station.shownMessage(named));
        if (stations > 1)
            continue;

        EXPECT_FALSE(form.Comm1.isOpen());
        EXPECT_TRUE(station.shownMessage(QStringLiteral("Error trying to read Com port  1") + PortAdvice
                                         + QStringLiteral("  No device was opened, as COMPORTS.TXT of the program "
                                                          "folder was not read: too large to be read.  The port "
                                                          "opens once the file is mended.")));
        station.t.folder.write(QStringLiteral("COMPORTS.TXT"), map);
        form.meter().OpenMeterPort();
        ASSERT_TRUE(form.Comm1.isOpen());
        EXPECT_TRUE(form.Comm1.write("W"));
        EXPECT_EQ(station.meter.receive(1, 10s), QByteArray("W"));
    }

    // A map read, or none at all, is not mentioned.
    for (const bool map : {true, false}) {
        MainWindowStation station;
        if (!map) {
            ASSERT_TRUE(QFile::remove(station.t.folder.filePath(QStringLiteral("COMPORTS.TXT"))));
        }
        station.load();
        EXPECT_FALSE(station.shownMessage(named)) << map;
    }
}

TEST(StartUp, AMeterPortNumberOutsideOneTo254MakesAServerOnlyStation)
{
    for (const qint16 port : {qint16(0), qint16(255), qint16(-1)}) {
        SCOPED_TRACE(port);
        MainWindowStation station;
        station.t.program.settings.ComboComport = port;
        station.writeSettings();
        NameForm& form = station.load();

        ASSERT_EQ(station.outcome, StartUpOutcome::Running);
        const QString serverOnly =
            QStringLiteral("The meter meter serial port is set to %1 so this station can only be used as a server.")
                .arg(port);
        const auto& messages = station.t.ui.messages;
        const auto shown =
            std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return m.text == serverOnly; });
        ASSERT_NE(shown, messages.end());
        EXPECT_EQ(shown->ticks, 17);  // 4 seconds
        EXPECT_FALSE(form.Comm1.isOpen());
        EXPECT_TRUE(form.Timer2->isActive());
        EXPECT_EQ(form.PortsReady, FlagTrue);
    }
}

TEST(StartUp, TheBadgeReaderPortOpensForTheSerialReaderTypesOnly)
{
    struct Case {
        qint16 barCodeFlag;
        bool opened;
        const char* settings;
        bool nullDiscard;
    };
    for (const Case& c : {Case{0, false, "", true}, Case{1, false, "", true}, Case{2, true, "9600,n,8,1", true},
                          Case{3, true, "19200,n,8,1", true}, Case{4, true, "9600,n,8,1", true},
                          Case{5, true, "57600,n,8,1", false}, Case{6, false, "", true}}) {
        SCOPED_TRACE(c.barCodeFlag);
        MainWindowStation station;
        station.t.program.settings.BarCodeFlag = c.barCodeFlag;
        station.t.program.settings.ProximityComport = 2;
        station.writeSettings();
        NameForm& form = station.load();

        EXPECT_EQ(form.ProxComm.isOpen(), c.opened) << qPrintable(form.ProxComm.lastError());
        if (c.opened) {
            EXPECT_EQ(form.ProxComm.settings(), QLatin1StringView(c.settings));
            // A NUL the reader sends is dropped or kept as its type asks; read before the event
            // loop hands the bytes to the window.
            const QByteArray withNul("1\0" "2", 3);
            const QByteArray expected = c.nullDiscard ? QByteArray("12") : withNul;
            ASSERT_TRUE(station.reader.send(withNul));
            QByteArray read;
            for (QDeadlineTimer bound(5s); read.size() < expected.size() && !bound.hasExpired();)
                read += form.ProxComm.readAll();
            EXPECT_EQ(read, expected);
        }
        EXPECT_TRUE(form.Comm1.isOpen());
    }
}

TEST(StartUp, SeveralStationsShowTheStationGridsAndOpenNoSingleStationPort)
{
    MainWindowStation station;
    Settings& s = station.t.program.settings;
    s.NumberOfRemoteMeters = 5;
    s.StationName[0] = QStringLiteral("Door");
    s.StationName[4] = QStringLiteral("Lab");
    s.BarCodeFlag = 4;
    s.ProximityComport = 2;
    station.writeSettings();
    NameForm& form = station.load();

    ASSERT_EQ(station.outcome, StartUpOutcome::Running);
    EXPECT_TRUE(
        station.shownMessage(QStringLiteral("Allow several minutes for connecting if using wireless connections.")));
    EXPECT_FALSE(form.Comm1.isOpen());
    EXPECT_FALSE(form.ProxComm.isOpen());
    // The clock runs for the names file's check.
    EXPECT_TRUE(form.Timer2->isActive());
    EXPECT_EQ(form.PortsReady, FlagTrue);
    EXPECT_TRUE(form.List1N->isHidden());
    EXPECT_TRUE(form.MoreNameLabel->isHidden());

    for (QWidget* shown : std::initializer_list<QWidget*>{form.StationStatusGrid, form.LogGrid, form.StationStatusLabel,
                                                          form.LogLabel})
        EXPECT_FALSE(shown->isHidden());
    auto captions = [](const QTableWidget* grid) {
        QStringList texts;
        for (int column = 0; column < grid->columnCount(); ++column)
            texts << grid->horizontalHeaderItem(column)->text();
        return texts;
    };
    EXPECT_EQ(captions(form.StationStatusGrid), QStringList({QStringLiteral("Station"), QStringLiteral("Name"), QStringLiteral("Stat"), QStringLiteral("Action"), QStringLiteral("Employee ID"),
                                                              QStringLiteral("Employee Name"), QStringLiteral("Readings")}));
    EXPECT_EQ(captions(form.LogGrid), QStringList({QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Sta#"), QStringLiteral("Employee Name"), QStringLiteral("Employee ID"),
                                                    QStringLiteral("Test Status"), QStringLiteral("Wrist"), QStringLiteral("L foot"), QStringLiteral("R foot")}));
    ASSERT_EQ(form.StationStatusGrid->rowCount(), 5);
    EXPECT_EQ(form.StationStatusGrid->item(0, 0)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(form.StationStatusGrid->item(0, 1)->text(), QStringLiteral("Door"));
    EXPECT_EQ(form.StationStatusGrid->item(4, 1)->text(), QStringLiteral("Lab"));

    // In a tall window the station grid is as high as its rows: the stations and one more.
    form.resize(twips(9000), twips(12000));
    const int rowHeight = form.StationStatusGrid->rowHeight(0) * TwipsPerPixel;
    EXPECT_EQ(form.StationStatusGrid->height(), twips(6 * rowHeight + 80));
    EXPECT_GT(form.LogGrid->y(), form.StationStatusGrid->y() + form.StationStatusGrid->height());
}

TEST(StartUp, APrinterThatIsNotReadyIsAskedForFifteenSecondsThenReported)
{
    MainWindowStation missing;
    missing.printerReady = false;
    missing.load();
    EXPECT_EQ(missing.printerQueries, 60);
    ASSERT_FALSE(missing.t.ui.messages.empty());
    EXPECT_EQ(missing.t.ui.messages.front().text,
              QStringLiteral("Printer problem - Make sure a printer is selected and has the proper driver"));
    EXPECT_EQ(missing.outcome, StartUpOutcome::Running);
    EXPECT_TRUE(missing.t.folder.read(QStringLiteral("OPERATION.TXT"))
                    .contains(", Printer problem - Make sure a printer is selected"));

    // With a report folder set, it goes to that folder's operations file, as every other message.
    MainWindowStation reported;
    reported.printerReady = false;
    ASSERT_TRUE(QDir().mkpath(reported.t.folder.filePath(QStringLiteral("reports"))));
    reported.t.program.settings.ReportTxtDir = reported.t.folder.filePath(QStringLiteral("reports/"));
    reported.writeSettings();
    reported.load();
    EXPECT_TRUE(reported.t.folder.read(QStringLiteral("reports/OPERATION.TXT"))
                    .contains(", Printer problem - Make sure a printer is selected"));
    EXPECT_FALSE(reported.t.folder.read(QStringLiteral("OPERATION.TXT")).contains("Printer problem"));

    MainWindowStation ready;
    ready.load();
    EXPECT_EQ(ready.printerQueries, 1);
    EXPECT_FALSE(ready.shownMessage(
        QStringLiteral("Printer problem - Make sure a printer is selected and has the proper driver")));
}

// Asked to end while it waits for a printer, start-up goes no further: it opens no port and
// shows no title window.
TEST(StartUp, AnEndAskedForDuringStartUpOpensNothing)
{
    MainWindowStation station;
    station.printerReady = false;
    station.writeSettings();
    QTimer::singleShot(0, [&station] { station.form().EndProgram(); });
    NameForm& form = station.load();
    EXPECT_LE(station.printerQueries, 2);
    EXPECT_TRUE(form.unloaded());
    EXPECT_EQ(station.titleWindows, 0);
    EXPECT_FALSE(form.Comm1.isOpen());
    EXPECT_FALSE(form.ProxComm.isOpen());
    EXPECT_FALSE(form.Timer2->isActive());
}

TEST(StartUp, ASchedulerThatRanAtTheLastExitComesBackMinimisedWithTheMainWindow)
{
    const QString badgeNote = QStringLiteral("The AutoEmail task scheduler will be restarted but hidden since the "
                                             "employee selection mode is set for badge scanning.");
    for (const qint16 selectionType : {qint16(0), qint16(2)}) {
        SCOPED_TRACE(selectionType);
        MainWindowStation station;
        Settings& s = station.t.program.settings;
        s.AutoStartEmailServer = FlagTrue;
        s.AllowMinimizedStartup = FlagTrue;
        s.EmployeeSelectionType = selectionType;
        station.writeSettings();
        NameForm& form = station.load();

        EXPECT_EQ(station.schedulerShown, 1);
        EXPECT_TRUE(station.schedulerMinimised);
        EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
        // Only the typed entry says why, as the scheduler window will not be seen.
        EXPECT_EQ(station.shownMessage(badgeNote), selectionType == 2);
    }

    MainWindowStation notRunning;
    notRunning.load();
    EXPECT_EQ(notRunning.schedulerShown, 0);
}

// The station starts on the names file and tests from it; the remote names, where they come
// first, are asked for once it runs, so a database that takes long to answer never holds it.
TEST(StartUp, NamesComeFromTheRemoteDatabaseFirstOnlyWhenItIsTheFirstSourceAndOnceTheStationRuns)
{
    for (const qint32 usage : {1, 2, 3, 4}) {
        SCOPED_TRACE(usage);
        MainWindowStation station;
        station.t.folder.write(QStringLiteral("Names.txt"), "Doe, Jane, PRD-1:11\r\nTarrow, Fen, PRD-2:22\r\n");
        station.t.program.settings.NamesDbUsage = usage;
        station.writeSettings();
        const NameForm& form = station.load();

        EXPECT_EQ(station.remoteNames.imports, 0);
        EXPECT_EQ(station.t.program.employees.EmployeeCount(), 2);
        EXPECT_TRUE(form.Comm1.isOpen());
        QCoreApplication::processEvents();
        EXPECT_EQ(station.remoteNames.imports, usage == 3 ? 1 : 0);
    }

    // A station that ended before its event loop ran imports nothing.
    MainWindowStation ended;
    ended.t.program.settings.NamesDbUsage = NamesUsage::DatabaseFirst;
    ended.writeSettings();
    ended.load().Form_Unload();
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.remoteNames.imports, 0);
}

// Start-up leaves the meter's control line on, so the meter can test, unless offline testing
// is allowed; the other line stays off.
TEST(StartUpMeterPort, ControlLinesAndLineSettings)
{
    struct Case {
        Flag offline;
        Flag eightBits;
        Flag shared;
        bool dtr;
        const char* settings;
    };
    for (const Case& c : {Case{0, 0, 0, true, "9600,N,7,1"}, Case{FlagTrue, 0, 0, false, "9600,N,7,1"},
                          Case{0, FlagTrue, 0, true, "9600,N,8,1"}, Case{0, 0, FlagTrue, true, "9600,N,8,1"}}) {
        test::TestProgram t;
        t.program.settings.ComboComport = 4;
        t.program.settings.AllowOfflineTesting = c.offline;
        t.program.settings.bUse8DataBits = c.eightBits;
        t.program.settings.SharedComPort = c.shared;
        ReplyCollector reply;
        reply.setText(QStringLiteral("W=01"));
        test::FakeSerialPort port(t.clock);
        port.pending = "stale";

        EXPECT_TRUE(OpenStartUpMeterPort(t.program, port, reply));
        EXPECT_TRUE(port.isOpen());
        EXPECT_EQ(port.commPort(), 4);
        EXPECT_EQ(port.settings(), QLatin1StringView(c.settings));
        EXPECT_EQ(port.dtr(), c.dtr);
        EXPECT_FALSE(port.rts());
        EXPECT_TRUE(port.pending.isEmpty());
        EXPECT_EQ(port.readOf(QByteArray("1\0" "2", 3)), QByteArray("12"));
        EXPECT_TRUE(reply.text().isEmpty());
        EXPECT_TRUE(t.ui.messages.empty());
    }
}

TEST(StartUpMeterPort, APortThatRefusesToOpenGivesAnEmptyReasonWhenThePortSaysNone)
{
    test::TestProgram t;
    t.program.settings.ComboComport = 12;
    test::FakeSerialPort port(t.clock);
    port.failOpen = true;
    ReplyCollector reply;

    EXPECT_FALSE(OpenStartUpMeterPort(t.program, port, reply));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].caption, QStringLiteral("Com port problem."));
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Error trying to read Com port  12.  Please make sure the correct "
                                                    "com port is selected in the setup menu.  Device tried: "
                                                    "/dev/ttyS11, as COMPORTS.TXT of the program folder maps no "
                                                    "device to port 12."));
}

TEST(SingleCopyLock, TheLockFollowsTheExactTitle)
{
    test::ProgramFolder folder;
    SingleCopyLock first;
    ASSERT_TRUE(first.acquire(QStringLiteral("Acme ESD PROTECTION TEST LOG"), folder.path()));

    SingleCopyLock second;
    EXPECT_FALSE(second.acquire(QStringLiteral("Acme ESD PROTECTION TEST LOG"), folder.path()));
    EXPECT_TRUE(second.acquire(QStringLiteral("acme ESD PROTECTION TEST LOG"), folder.path()));
    SingleCopyLock third;
    EXPECT_TRUE(third.acquire(QStringLiteral("Acme ESD PROTECTION TEST LOG "), folder.path()));

    first.release();
    SingleCopyLock fourth;
    EXPECT_TRUE(fourth.acquire(QStringLiteral("Acme ESD PROTECTION TEST LOG"), folder.path()));

    // A folder where no lock can be made says nothing about other copies.
    SingleCopyLock nowhere;
    EXPECT_TRUE(nowhere.acquire(QStringLiteral("Acme ESD PROTECTION TEST LOG"), folder.filePath(QStringLiteral("missing/folder"))));
}

}  // namespace
}  // namespace korvale
