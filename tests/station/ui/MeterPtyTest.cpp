#include "station/ui/MeterPort.h"

#include "EventWait.h"
#include "PseudoTerminal.h"
#include "TestProgram.h"
#include "platform/FolderLookup.h"
#include "platform/SerialPort.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using std::chrono::milliseconds;
using test::waitUntil;

// The station on a real serial port whose device is a pseudo-terminal; the test is the meter.
TEST(MeterOnAPseudoTerminal, AReplyIsJudgedAndTheResultGoesBackToTheMeter)
{
    test::TestProgram t;
    test::PseudoTerminal meter;
    ASSERT_TRUE(meter.isValid());
    t.folder.write(QStringLiteral("COMPORTS.TXT"), "1=" + meter.devicePath().toLocal8Bit() + "\n");
    t.program.settings.ComboComport = 1;
    t.program.settings.TestStationId.clear();
    EmployeeRecord jane;
    jane.EmpLastName = QStringLiteral("Doe");
    jane.EmpFirstName = QStringLiteral("Jane");
    jane.EmpId = QStringLiteral("PRD-1234");
    jane.EmpWristRequired = FlagTrue;
    jane.EmpFootRequired = FlagTrue;
    jane.rebuildFullName();
    t.program.employees.append(jane);
    t.program.employees.CurrentEmployee = 0;

    // Something the meter sent before the test is dropped when the test starts.
    ASSERT_TRUE(meter.send("stale"));
    {
        MeterPort station(t.program, std::make_unique<SerialPort>());
        station.hooks.beep = [] {};
        station.pressForm().show();
        RS232Form& window = station.LoadTestWindow();
        window.show();
        station.ResetMeterReception();
        ASSERT_TRUE(station.Comm1.isOpen()) << qPrintable(station.Comm1.lastError());

        // The meter sends its reply in two pieces.
        ASSERT_TRUE(meter.send("W=00.50M=LO, L=05.00M=OK, R=40.00M=HI, 00.75"));
        ASSERT_TRUE(waitUntil([&] { return station.reply().text().size() >= 44; }));
        ASSERT_TRUE(meter.send("M<W<10.00M, 00.75M<F<35.00M"));
        ASSERT_TRUE(waitUntil([&] { return t.program.test.ResultCode == 7; }));

        EXPECT_EQ(meter.receive(2, milliseconds(5000)), QByteArray("\xC0\x6D", 2));
        EXPECT_EQ(window.WristResultLabel->text(), QStringLiteral("**LOW** = .5 Meg"));
        QFile log(resolveFilePath(t.program.files.LogFilePath));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("Wlo, Lok, Rhi"));

        // Re-armed once the pulse is over: the retest is judged too. The pulse keeps the
        // program's clock, which the test moves on while its timer runs.
        ASSERT_TRUE(waitUntil([&] {
            t.clock.advance(milliseconds(10));
            return !station.evaluationRunning();
        }));
        ASSERT_TRUE(meter.send("W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M"));
        ASSERT_TRUE(waitUntil([&] { return t.program.test.ResultCode == 0; }));
        EXPECT_EQ(meter.receive(2, milliseconds(5000)), QByteArray("\xFF\x7E", 2));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace korvale
