#pragma once

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "KorvaleProcess.h"
#include "TestProgram.h"
#include "common/SettingsFile.h"

#include <gtest/gtest.h>

#include <chrono>

namespace korvale::test {

inline constexpr int MeterPortNumber = 1;
inline constexpr int ReaderPortNumber = 2;

// The date and time of a test log line.
inline constexpr const char* DateAndTime = "\\d\\d-\\d\\d-\\d{4}, \\d\\d:\\d\\d:\\d\\d";

inline const QByteArray PassingReply = "W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M";
inline const QByteArray FailingReply = "W=00.50M=LO, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M";

// A single station as a site sets it up: the meter on port 1, a General RS232 badge reader on
// port 2, employees identified by badge (Jane Doe 777, Al Smith A555). The test is the reader
// and the meter. Settings the test puts in t.program.settings before writeSettings() are the
// station's.
class EndToEndStation {
public:
    explicit EndToEndStation(const QString& executable = QStringLiteral(KORVALE_EXECUTABLE))
        : korvale(executable, t.folder.path())
        , meter(korvale.port(MeterPortNumber))
        , reader(korvale.port(ReaderPortNumber))
    {
        Settings& s = t.program.settings;
        s.ComboComport = MeterPortNumber;
        s.BarCodeFlag = 4;
        s.ProximityComport = ReaderPortNumber;
        s.EmployeeSelectionType = 2;
        s.TestStationId.clear();
        t.folder.write(QStringLiteral("Names.txt"),
                       namesFileBytes({CertifiedEmployee("Doe", "Jane", "PRD-1234", "777"),
                                       CertifiedEmployee("Smith", "Al", "QA-55", "A555")}));
        korvale.writeComPorts();
        korvale.markTestWindowOpenings();
    }

    void writeSettings() { WriteSettingsFile(t.program.settingsStore()); }

    // Writes the settings, starts the program and waits until its ports are open.
    void start()
    {
        writeSettings();
        startWithFolderAsItIs();
    }

    // Starts the program on the settings file the folder holds and waits until its ports are open.
    void startWithFolderAsItIs(const QStringList& arguments = {})
    {
        ASSERT_TRUE(meter.isValid() && reader.isValid());
        ASSERT_TRUE(korvale.start(arguments));
        // Start-up waits up to 15 seconds for a printer, says for 15 more that there is none,
        // and shows the title window for 5; then it opens the reader port and the meter port.
        ASSERT_TRUE(korvale.waitUntilPortOpen(ReaderPortNumber, std::chrono::seconds(120)))
            << korvale.output().constData();
        ASSERT_TRUE(korvale.waitUntilPortOpen(MeterPortNumber, std::chrono::seconds(10)))
            << korvale.output().constData();
    }

    TestProgram t;
    KorvaleProcess korvale;
    PseudoTerminal& meter;
    PseudoTerminal& reader;
};

}  // namespace korvale::test
