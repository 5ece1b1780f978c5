#include "platform/SerialPort.h"

#include "EventWait.h"
#include "ProgramFolder.h"
#include "PseudoTerminal.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using std::chrono::milliseconds;
using test::waitUntil;

// Whether the port has bytes waiting, as a station's look at its ports sees it.
bool inputWaiting(const AbstractSerialPort& port)
{
    const AbstractSerialPort* const ports[] = {&port};
    bool waiting = false;
    FindInputWaiting(ports, {&waiting, 1});
    return waiting;
}

TEST(SerialPort, SettingsTextsAreParsed)
{
    const struct {
        const char* text;
        bool ok;
        qint32 baud;
        char parity;
        int dataBits;
        int stopBits;
    } cases[] = {
        {"9600,N,7,1", true, 9600, 'N', 7, 1},   {"19200,n,8,1", true, 19200, 'N', 8, 1},
        {" 57600 , e , 7 , 2 ", true, 57600, 'E', 7, 2}, {"1200,O,8,1.5", true, 1200, 'O', 8, 15},
        {"9600,N,7", false, 0, 0, 0, 0},         {"9600,X,7,1", false, 0, 0, 0, 0},
        {"fast,N,7,1", false, 0, 0, 0, 0},       {"9600,N,9,1", false, 0, 0, 0, 0},
        {"9600,N,8,3", false, 0, 0, 0, 0},       {"", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SerialLineSettings settings;
        EXPECT_EQ(ParseSerialSettings(QLatin1String(c.text), settings), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(settings.baud, c.baud) << c.text;
            EXPECT_EQ(settings.parity, c.parity) << c.text;
            EXPECT_EQ(settings.dataBits, c.dataBits) << c.text;
            EXPECT_EQ(settings.stopBits, c.stopBits) << c.text;
        }
    }
}

TEST(SerialPort, PortNumbersMapThroughComportsTxt)
{
    test::ProgramFolder folder;
    EXPECT_EQ(SerialDevicePath(1, folder.path()), QStringLiteral("/dev/ttyS0"));
    folder.write(QStringLiteral("comports.txt"), "# station ports\n"
                                                 "1 = /tmp/meter   # the meter\r\n"
                                                 "2=/dev/ttyUSB0\n"
                                                 "x=/dev/null\n"
                                                 "#3=/dev/ttyUSB1\n");
    EXPECT_EQ(SerialDevicePath(1, folder.path()), QStringLiteral("/tmp/meter"));
    EXPECT_EQ(SerialDevicePath(2, folder.path()), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(SerialDevicePath(3, folder.path()), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(SerialDevicePath(12, folder.path()), QStringLiteral("/dev/ttyS11"));
}

// A map that is there but cannot be read leaves every number without a device: none opens
// its default device, which the site may have mapped to another port or to none. The port
// looks at the map again as it is opened, so it opens once the map is mended.
TEST(SerialPort, APortMapThatCannotBeReadOpensNoPortUntilItIsMended)
{
    test::ProgramFolder folder;
    test::PseudoTerminal pty;
    const QByteArray map = "1=" + pty.devicePath().toLocal8Bit() + "\n";
    folder.write(QStringLiteral("COMPORTS.TXT"), map);
    folder.extend(QStringLiteral("COMPORTS.TXT"), (1 << 20) + 1);
    EXPECT_EQ(SerialDevicePath(1, folder.path()), QString());
    EXPECT_EQ(SerialDevicePath(2, folder.path()), QString());

    SerialPort port;
    port.setCommPort(1, folder.path());
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.lastError(), QStringLiteral("COMPORTS.TXT of the program folder was not read: too large to be read"));
    EXPECT_EQ(SerialDeviceNote(1, folder.path(), port.lastError()),
              QStringLiteral("  No device was opened, as COMPORTS.TXT of the program folder was not read: too large to "
                             "be read.  The port opens once the file is mended."));

    folder.write(QStringLiteral("COMPORTS.TXT"), map);
    ASSERT_TRUE(port.open()) << qPrintable(port.lastError());
    EXPECT_TRUE(port.write("ok"));
    EXPECT_EQ(pty.receive(2, milliseconds(5000)), QByteArray("ok"));
}

class PtyPort : public ::testing::Test {
protected:
    PtyPort()
    {
        folder.write(QStringLiteral("COMPORTS.TXT"), "4=" + pty.devicePath().toLocal8Bit() + "\n");
        port.setCommPort(4, folder.path());
    }

    test::ProgramFolder folder;
    test::PseudoTerminal pty;
    SerialPort port;
};

TEST_F(PtyPort, BytesPassBothWaysAndRefusedControlLinesAreNotFatal)
{
    ASSERT_TRUE(pty.isValid());
    ASSERT_TRUE(port.setSettings(QStringLiteral("9600,N,7,1")));
    port.setDtr(false);
    port.setRts(false);
    ASSERT_TRUE(port.open()) << qPrintable(port.lastError());
    // A pseudo-terminal has no modem lines: the refusal is kept, the port stays open.
    EXPECT_FALSE(port.lastError().isEmpty());
    EXPECT_FALSE(port.setDtr(true));
    EXPECT_TRUE(port.isOpen());

    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_TRUE(port.write(all));
    EXPECT_EQ(pty.receive(all.size(), milliseconds(5000)), all);

    int received = 0;
    QObject::connect(&port, &AbstractSerialPort::received, [&] { ++received; });
    port.setNullDiscard(true);
    ASSERT_TRUE(pty.send(QByteArray("W=\0" "01\0", 6)));
    EXPECT_TRUE(waitUntil([&] { return received > 0; }));
    QByteArray read;
    EXPECT_TRUE(waitUntil([&] {
        read += port.readAll();
        return read.size() >= 4;
    }));
    EXPECT_EQ(read, QByteArray("W=01"));

    // Line settings changed on the open device may be refused; the port goes on working.
    EXPECT_TRUE(port.setSettings(QStringLiteral("9600,E,7,1")));
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.write("ok"));
    EXPECT_EQ(pty.receive(2, milliseconds(5000)), QByteArray("ok"));
}

// A station takes what has arrived without waiting for the event loop to fetch it.
TEST_F(PtyPort, BytesTheEventLoopHasNotFetchedAreWaitingAndRead)
{
    ASSERT_TRUE(port.open());
    EXPECT_FALSE(inputWaiting(port));
    ASSERT_TRUE(pty.send("W=01.23"));
    const QDeadlineTimer deadline(milliseconds(5000));
    while (!inputWaiting(port) && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_TRUE(inputWaiting(port));
    EXPECT_EQ(port.readAll(), QByteArray("W=01.23"));
    EXPECT_FALSE(inputWaiting(port));
}

// A station that takes only what each announcement brought still gets every byte: what
// reaches the device later is announced again.
TEST_F(PtyPort, BytesTakenAsTheyAreAnnouncedArriveWhole)
{
    ASSERT_TRUE(port.open());
    port.setNullDiscard(true);
    QByteArray taken;
    QObject::connect(&port, &AbstractSerialPort::received, [&] { taken += port.readReceived(); });
    ASSERT_TRUE(pty.send(QByteArray("W=0\0" "1", 5)));
    ASSERT_TRUE(waitUntil([&] { return !taken.isEmpty(); }));
    ASSERT_TRUE(pty.send(".23"));
    ASSERT_TRUE(pty.send("M=OK"));
    EXPECT_TRUE(waitUntil([&] { return taken.size() >= 11; }));
    EXPECT_EQ(taken, QByteArray("W=01.23M=OK"));
    EXPECT_FALSE(inputWaiting(port));
}

TEST_F(PtyPort, AVanishedDeviceClosesThePort)
{
    ASSERT_TRUE(port.open());
    int lost = 0;
    QObject::connect(&port, &AbstractSerialPort::lost, [&] { ++lost; });
    pty.closeDeviceSide();
    EXPECT_TRUE(waitUntil([&] { return !port.isOpen(); }));
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(port.readAll().isEmpty());
    EXPECT_FALSE(port.write("x"));
}

TEST(SerialPort, AMissingDeviceDoesNotOpen)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("COMPORTS.TXT"), "7=/nonexistent/tty\n");
    SerialPort port;
    port.setCommPort(7, folder.path());
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.lastError().isEmpty());
}

}  // namespace
}  // namespace korvale
