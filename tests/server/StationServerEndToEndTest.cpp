#include "../common/NamesTestData.h"
#include "DeviceLocks.h"
#include "EmployeeBuilder.h"
#include "KorvaleProcess.h"
#include "TestProgram.h"
#include "common/SettingsFile.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <thread>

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

// Whether the program is stopped (by SIGSTOP), as /proc shows its state.
bool isStopped(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype state = text.lastIndexOf(')') + 2;
    return state < text.size() && text[state] == 'T';
}

// A reply that came while the station still waited for it is answered and logged, however late
// the program gets to it: on a busy machine its wait for the reply may be over by the time it
// reads the reply. Here the program is stopped from before the reply comes until its wait is
// over.
TEST(StationServerEndToEnd, AReplyThatCameInTimeIsAnsweredAfterTheWaitForItIsOver)
{
    test::TestProgram t;
    test::KorvaleProcess korvale(QStringLiteral(KORVALE_EXECUTABLE), t.folder.path());
    Settings& s = t.program.settings;
    s.NumberOfRemoteMeters = 2;
    s.BarCodeFlag = BarCode::GeneralSerial;
    s.BadgeCharacterMask = QStringLiteral("0");
    s.RetestSeconds = 10;
    for (int station = 0; station < 2; ++station) {
        s.StationReaderPort[size_t(station)] = QString::number(2 * station + 1);
        s.StationMeterPort[size_t(station)] = QString::number(2 * station + 2);
        s.StationStatus[size_t(station)] = QStringLiteral("Active");
        ASSERT_TRUE(korvale.port(2 * station + 1).isValid() && korvale.port(2 * station + 2).isValid());
    }
    WriteSettingsFile(t.program.settingsStore());
    t.folder.write(QStringLiteral("Names.txt"),
                   test::namesFileBytes({test::CertifiedEmployee(QStringLiteral("Doe"), QStringLiteral("Jane"),
                                                                 QStringLiteral("A-5000"), QStringLiteral("5000"))}));
    korvale.writeComPorts();
    ASSERT_TRUE(korvale.start());
    ASSERT_TRUE(korvale.waitUntilPortOpen(2, 5min)) << korvale.output().constData();
    ASSERT_TRUE(korvale.waitUntilStartedUp(5min)) << korvale.output().constData();

    korvale.port(1).send("5000\r\n");
    ASSERT_TRUE(korvale.waitForStep("station 1 ready for a reply", 1, 5min)) << korvale.output().constData();
    ASSERT_TRUE(korvale.signal(SIGSTOP));
    ASSERT_TRUE(korvale.waitUntil([&] { return isStopped(korvale.processId()); }, 5min));
    korvale.port(2).send("W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M");
    // Stopped for longer than the wait, so that the wait is over when the program goes on.
    std::this_thread::sleep_for(std::chrono::seconds(s.RetestSeconds + 1));
    ASSERT_TRUE(korvale.signal(SIGCONT));

    EXPECT_EQ(korvale.port(2).receive(2, 5min).toHex().toStdString(), "ff7e");
    const QStringList logged = korvale.waitForLines(QStringLiteral("LOG.TXT"), 1, 5min);
    ASSERT_EQ(logged.size(), 1) << korvale.output().constData();
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(logged[0]);
    EXPECT_TRUE(logged[0].contains(QStringLiteral(", Wok, Lok, Rok, "))) << qPrintable(logged[0]);
}

}  // namespace
}  // namespace korvale
