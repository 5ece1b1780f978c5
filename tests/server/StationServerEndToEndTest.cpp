#include "../common/NamesTestData.h"
#include "DeviceLocks.h"
#include "EmployeeBuilder.h"
#include "KorvaleProcess.h"
#include "TestProgram.h"
#include "common/SettingsFile.h"

#include <QFileInfo>

#include <csignal>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

constexpr int Stations = 16;
// Station s has its reader on port number 2s + 1 and its meter on 2s + 2; the last meter's
// adapter is missing.
constexpr int MissingPort = 2 * Stations;

qsizetype linesContaining(const QStringList& lines, const QString& text)
{
    qsizetype count = 0;
    for (const QString& line : lines)
        count += line.contains(text) ? 1 : 0;
    return count;
}

TEST(StationServerEndToEnd, SixteenStationsHaveTheirPortsOpenedReportedAndClosed)
{
    test::TestProgram t;
    test::KorvaleProcess korvale(QStringLiteral(KORVALE_EXECUTABLE), t.folder.path());
    Settings& s = t.program.settings;
    s.NumberOfRemoteMeters = Stations;
    s.BarCodeFlag = BarCode::GeneralSerial;
    for (int station = 0; station < Stations; ++station) {
        s.StationReaderPort[size_t(station)] = QString::number(2 * station + 1);
        s.StationMeterPort[size_t(station)] = QString::number(2 * station + 2);
        s.StationStatus[size_t(station)] = QStringLiteral("Active");
    }
    WriteSettingsFile(t.program.settingsStore());
    // Without a names file start-up would wait on its message.
    const EmployeeRecord jane = test::EmployeeBuilder().names(QStringLiteral("Doe"), QStringLiteral("Jane")).build();
    t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({jane}));
    for (int number = 1; number < MissingPort; ++number)
        ASSERT_TRUE(korvale.port(number).isValid());
    korvale.mapToMissingDevice(MissingPort);
    korvale.writeComPorts();

    ASSERT_TRUE(korvale.start());
    // Start-up first waits for a printer and shows the title window; then it opens the ports.
    ASSERT_TRUE(korvale.waitUntilPortOpen(1, 120s)) << korvale.output().constData();
    for (int number = 2; number < MissingPort; ++number)
        EXPECT_TRUE(korvale.waitUntilPortOpen(number, 20s)) << number;

    // The start-up's last word is logged once its window closes; the missing adapter was
    // reported before it, once.
    ASSERT_TRUE(korvale.waitUntilStartedUp(60s)) << korvale.output().constData();
    const QStringList operations = korvale.lines(QStringLiteral("OPERATION.TXT"));
    EXPECT_EQ(linesContaining(operations, QStringLiteral(", Com port problem.. Error trying to read Com port  32.  "
                                                         "Please make sure the correct com port is selected in the "
                                                         "setup menu.")),
              1)
        << qPrintable(operations.join(QLatin1Char('\n')));
    EXPECT_EQ(linesContaining(operations, QStringLiteral("Com port problem.")), 1);

    QStringList locks;
    for (int number = 1; number < MissingPort; ++number)
        locks += test::DeviceLockFiles(korvale.port(number).devicePath());
    EXPECT_EQ(locks.size(), MissingPort - 1);

    // Ending the program closes the station ports, which takes their locks away.
    ASSERT_TRUE(korvale.signal(SIGTERM));
    EXPECT_TRUE(korvale.waitForCleanEnd(30s)) << korvale.output().constData();
    for (const QString& lock : locks)
        EXPECT_FALSE(QFileInfo::exists(lock)) << qPrintable(lock);
}

}  // namespace
}  // namespace korvale
