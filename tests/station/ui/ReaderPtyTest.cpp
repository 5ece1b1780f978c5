/*
 * Exercises the main window as the program starts it, with its badge reader on a pseudo-terminal:
 * bytes go in through station.reader, and each test polls with waitUntil until the meter's test
 * window shows a name. startWithReader writes the names file and settings before load, so the
 * window reads both at start-up, and it replaces the beep and tag printer hooks. The tests cover a
 * line-ended reader (flag 4), a burst that fills the reader buffer, the timer-decoded reader (flag
 * 5), and badge text handed over through the shared meter port hook.
 */
#include "station/ui/NameForm.h"

#include "EventWait.h"
#include "MainWindowStation.h"
#include "station/ui/BadgeReader.h"
#include "station/ui/MeterPort.h"
#include "station/ui/RS232Form.h"

#include <QLabel>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::MainWindowStation;
using test::waitUntil;

// Returns an empty string while no test window is open, so waitUntil can poll it until a name
// appears.
QString testedName(NameForm& form)
{
    const RS232Form* window = form.meter().testWindow();
    return window ? window->NameLabel->text() : QString();
}

// The main window as the program starts it, its badge reader on a pseudo-terminal (port 2).
NameForm& startWithReader(MainWindowStation& station, qint16 reader)
{
    // Jane's line carries badge 777 and Al's carries 1715004, the two values the tests scan.
    station.t.folder.write(QStringLiteral("Names.txt"), "Doe, Jane, PRD-1234:777\r\nSmith, Al, QA-55:1715004\r\n");
    Settings& s = station.t.program.settings;
    s.EmployeeSelectionType = 2;
    s.BarCodeFlag = reader;
    s.ProximityComport = 2;
    s.UseProxMiddleBits = 24;
    station.writeSettings();
    NameForm& form = station.load();
    // The beep does nothing, and the tag printer hook returns an empty pointer.
    form.meter().hooks.beep = [] {};
    form.meter().hooks.tagPrinter = [] { return std::unique_ptr<QPrinter>(); };
    return form;
}

TEST(ReaderOnAPseudoTerminal, AGeneralRS232BadgeStartsItsTest)
{
    MainWindowStation station;
    NameForm& form = startWithReader(station, 4);
    ASSERT_TRUE(form.ProxComm.isOpen()) << qPrintable(form.ProxComm.lastError());

    // The badge arrives in two pieces, "77" and then "7\r\n", so the reader has to join partial
    // reads until the line end to get 777.
    ASSERT_TRUE(station.reader.send("77"));
    ASSERT_TRUE(station.reader.send("7\r\n"));
    ASSERT_TRUE(waitUntil([&] { return !testedName(form).isEmpty(); }));
    EXPECT_EQ(testedName(form), QStringLiteral("Doe, Jane"));
    // The name form is disabled while the test window is up.
    EXPECT_FALSE(form.isEnabled());
}

TEST(ReaderOnAPseudoTerminal, ALongBurstLeavesThePortOpenForTheNextBadge)
{
    MainWindowStation station;
    NameForm& form = startWithReader(station, 4);
    ASSERT_TRUE(form.ProxComm.isOpen()) << qPrintable(form.ProxComm.lastError());

    // Noise without a line end that fills the buffer, more than one read takes; the badge
    // that follows overflows the buffer, which drops the noise.
    ASSERT_TRUE(station.reader.send(QByteArray(4096, '-')));
    // The buffer stops at ReaderInputLimit rather than growing to the 4096 bytes sent, and the
    // port stays open.
    ASSERT_TRUE(waitUntil([&] { return form.ReaderInput.size() == BadgeReader::ReaderInputLimit; }));
    EXPECT_TRUE(form.ProxComm.isOpen()) << qPrintable(form.ProxComm.lastError());
    // The name that decodes is Jane's, so none of the noise is left in front of 777.
    ASSERT_TRUE(station.reader.send("777\r\n"));
    ASSERT_TRUE(waitUntil([&] { return !testedName(form).isEmpty(); }));
    EXPECT_EQ(testedName(form), QStringLiteral("Doe, Jane"));
}

TEST(ReaderOnAPseudoTerminal, TheRW400KeepsItsNulBytesAndItsPortAcrossThePollingCycle)
{
    MainWindowStation station;
    NameForm& form = startWithReader(station, 5);
    ASSERT_TRUE(form.ProxComm.isOpen()) << qPrintable(form.ProxComm.lastError());

    // 0x21A2B3C without its highest bit is 1A2B3C, 1,715,004.
    ASSERT_TRUE(station.reader.send(QByteArray("\0\0\x02\x1A\x2B\x3C", 6)));
    // This reader decodes when Timer1 fires, not at a line end; the test calls the handler
    // directly instead of waiting out the interval.
    ASSERT_TRUE(waitUntil([&] { return form.Timer1->isActive(); }));
    form.Timer1_Timer();
    EXPECT_TRUE(form.ProxComm.isOpen());
    EXPECT_EQ(testedName(form), QStringLiteral("Smith, Al"));

    // The port opened again hears the next reply.
    ASSERT_TRUE(station.reader.send("????"));
    ASSERT_TRUE(waitUntil([&] { return form.Timer1->isActive(); }));
    form.Timer1_Timer();
    // The buffer is emptied and the earlier name stays on the window.
    EXPECT_TRUE(form.ReaderInput.isEmpty());
    EXPECT_EQ(testedName(form), QStringLiteral("Smith, Al"));
}

TEST(ReaderOnAPseudoTerminal, BadgeTextFromASharedMeterPortGoesToTheSerialDecoder)
{
    MainWindowStation station;
    NameForm& form = startWithReader(station, 0);
    // With reader flag 0, a badge comes in through this hook; a text ending in only a carriage
    // return still decodes.
    ASSERT_TRUE(form.meter().hooks.sharedPortBadge);
    form.meter().hooks.sharedPortBadge(QStringLiteral("777\r"));
    ASSERT_TRUE(waitUntil([&] { return !testedName(form).isEmpty(); }));
    EXPECT_EQ(testedName(form), QStringLiteral("Doe, Jane"));
}

}  // namespace
}  // namespace korvale
