/*
 * Exercises BadgeReader, which owns the badge reader's serial port, gathers its bytes in
 * readerInput and turns them into a badge that the station looks up before starting a test. The
 * tests run through the ReaderStation fixture with its fake port, clock and message script. Four
 * reader kinds are covered: a line-based serial reader whose badge is the cleaned last line, a
 * reader sending hexadecimal lines whose selected bits form the badge number, a reader whose burst
 * is decoded when timer1 fires, and a reader whose reply is read after a delay with the port
 * opened again. Port loss and its timed retries, buffer overflow, readings that arrive during a
 * question or message, and the unknown, expired and remote-lookup paths are checked for each kind
 * where they differ. The last test covers FindEmployeeByBadgeNumber, which matches a number
 * against the badges of the employee table.
 */
#include "station/ui/BadgeReader.h"

#include "MeterStation.h"
#include "../ReaderBytes.h"
#include "ReaderStation.h"
#include "station/BadgeDecoders.h"
#include "station/BadgeLookup.h"
#include "station/EmployeeLookup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvale {
namespace {

using test::bitStream;
using test::bytes;
using test::ReaderStation;

TEST(BadgeReaderPort, OpensWithTheLineSettingsOfTheReaderOnceForTheRun)
{
    // This reader's port is open once the station is set up, on port 2 at 57600 baud with no
    // parity, 8 data bits and 1 stop bit.
    ReaderStation s(BarCode::RW400);
    EXPECT_TRUE(s.readerPort.isOpen());
    EXPECT_EQ(s.readerPort.commPort(), 2);
    EXPECT_EQ(s.readerPort.settings(), QStringLiteral("57600,n,8,1"));
    // Its frames are binary: a NUL is a byte of the badge.
    EXPECT_EQ(s.readerPort.readOf(QByteArray("1\0" "2", 3)), QByteArray("1\0" "2", 3));

    // An open port is left alone: the buffer keeps its reading, a new port number waits for
    // the next start.
    s.readerInput = "12";
    s.program.settings.ProximityComport = 7;
    // OpenProxComm on a port that is already open neither reopens it nor clears the buffer, so
    // opens stays at 1.
    s.badgeReader->OpenProxComm();
    EXPECT_EQ(s.readerPort.commPort(), 2);
    EXPECT_EQ(s.readerInput, QByteArray("12"));
    EXPECT_EQ(s.readerPort.opens, 1);

    // Opening empties the buffer; a port that cannot be opened says nothing and keeps it.
    s.readerPort.close();
    s.badgeReader->OpenProxComm();
    EXPECT_TRUE(s.readerInput.isEmpty());
    s.readerPort.close();
    s.readerPort.failOpen = true;
    s.readerInput = "34";
    // The failed open shows no message and leaves busyDepth at 0.
    s.badgeReader->OpenProxComm();
    EXPECT_FALSE(s.readerPort.isOpen());
    EXPECT_EQ(s.readerInput, QByteArray("34"));
    EXPECT_TRUE(s.script.messages.empty());
    EXPECT_EQ(s.script.busyDepth, 0);
}

TEST(BadgeReaderPort, ALostPortIsTriedAgainAtThePortCheckIntervalUntilItOpens)
{
    ReaderStation s(BarCode::GeneralSerial);
    s.program.settings.PortCheckSeconds = 30;
    // notes counts how often a phrase occurs in the operation log OPERATION.TXT.
    const auto notes = [&s](const char* text) { return s.folder.read(QStringLiteral("OPERATION.TXT")).count(text); };

    s.readerInput = "12";
    s.readerPort.failOpen = true;
    // Losing the port is written to the log once and starts proxCommCheckTimer at PortCheckSeconds
    // × 1000, so 30 seconds gives 30000 ms.
    s.readerPort.vanish();
    EXPECT_EQ(notes("badge reader port 2 was lost"), 1);
    ASSERT_TRUE(s.proxCommCheckTimer.isActive());
    EXPECT_EQ(s.proxCommCheckTimer.interval(), 30000);

    // Tries that fail say nothing more.
    s.badgeReader->ProxCommCheckTimer_Timer();
    s.badgeReader->ProxCommCheckTimer_Timer();
    EXPECT_FALSE(s.readerPort.isOpen());
    EXPECT_EQ(notes("badge reader port 2 was lost"), 1);

    // The port comes back as it was, its stale input dropped, and reads the next badge.
    s.program.settings.ProximityComport = 7;
    s.readerPort.failOpen = false;
    // Bytes that are waiting when the port comes back are discarded, so readerInput is empty after
    // the reopen.
    s.readerPort.pending = "99";
    s.badgeReader->ProxCommCheckTimer_Timer();
    EXPECT_TRUE(s.readerPort.isOpen());
    EXPECT_EQ(s.readerPort.commPort(), 2);
    EXPECT_FALSE(s.proxCommCheckTimer.isActive());
    EXPECT_EQ(notes("badge reader port 2 is open again"), 1);
    EXPECT_TRUE(s.readerInput.isEmpty());
    s.scan("12345\r");
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
    EXPECT_TRUE(s.script.messages.empty());

    // With the port check off the loss is noted and the port stays closed.
    s.program.settings.PortCheckSeconds = 0;
    s.readerPort.vanish();
    EXPECT_EQ(notes("badge reader port 2 was lost"), 2);
    EXPECT_FALSE(s.proxCommCheckTimer.isActive());
}

TEST(GeneralRS232Reader, ABadgeSentOneCharacterAtATimeIsIdentifiedAtItsLineEnd)
{
    ReaderStation s(BarCode::GeneralSerial);
    // The badge arrives one byte per receive event and ends in CR LF.
    s.readerPort.injectInChunks("12345\r\n", 1);

    // The box shows the reading from its fourth character on, then the cleaned badge.
    EXPECT_EQ(s.shown, QStringList({QStringLiteral("1234"), QStringLiteral("12345")}));
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
    EXPECT_TRUE(s.box.text().isEmpty());
    // The line feed waits in the buffer and is trimmed off the front of the next badge, which
    // ends the running test and starts its own.
    EXPECT_EQ(s.readerInput, QByteArray("\n"));
    s.scan("A555\r");
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Smith, Al"));
    EXPECT_TRUE(s.readerInput.isEmpty());
    EXPECT_TRUE(s.script.messages.empty());
}

TEST(GeneralRS232Reader, ABurstThatOverflowsTheBufferIsDroppedSoTheNextBadgeStartsClean)
{
    // letters is 3000 bytes long. Two of them exceed the buffer, and a third arrives after the
    // overflow.
    const QByteArray letters(3000, 'x');
    // Each case ends with one "without a complete reading" note in the log and Jane's test
    // started, whether or not the reader paused first.
    const struct {
        const char* what;
        std::vector<QByteArray> burst;  // one receive event each
        bool pause;                     // the reader is quiet for a while before the badge
        QByteArray badge;
    } cases[] = {
        {"one event", {QByteArray(5000, 'x')}, true, "12345\r"},
        {"the rest in a second event", {QByteArray(4095, 'x'), QByteArray(905, 'x')}, true, "12345\r"},
        {"control characters", {QByteArray(4095, '\a'), QByteArray(905, '\a')}, true, "12345\r"},
        {"more events after the overflow", {letters, letters, QByteArray(1000, 'x')}, true, "12345\r"},
        {"a full buffer, the badge at once", {QByteArray(4096, 'x')}, false, "12345\r"},
        {"the badge at once with a line end before it", {letters, letters}, false, "\r12345\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderStation s(BarCode::GeneralSerial);
        for (const QByteArray& bytes : c.burst)
            s.scan(bytes);
        // However the burst arrives, the buffer never holds more than ReaderInputLimit bytes.
        EXPECT_LE(s.readerInput.size(), BadgeReader::ReaderInputLimit);
        if (c.pause)
            s.clock.advance(BadgeReader::ReaderQuietTime);
        s.scan(c.badge);
        EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
        EXPECT_TRUE(s.script.messageTexts().empty());
        EXPECT_TRUE(s.readerInput.isEmpty());
        EXPECT_EQ(s.folder.read(QStringLiteral("OPERATION.TXT")).count("without a complete reading"), 1);
    }

    // An overflow is noted once until the buffer is emptied.
    ReaderStation s(BarCode::GeneralSerial);
    const auto overflowNotes = [&s] {
        return s.folder.read(QStringLiteral("OPERATION.TXT")).count("without a complete reading");
    };
    s.scan(letters);
    s.scan(letters);
    s.scan(letters);
    // Three blocks of 3000 bytes overflow only once, and the note is not repeated while the buffer
    // has not been emptied.
    EXPECT_EQ(overflowNotes(), 1);
    // A block longer than the buffer keeps its newest bytes: the badge at its end.
    s.scan(QByteArray(6000, '-') + "12345\r");
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
    EXPECT_TRUE(s.readerInput.isEmpty());
    // Once the badge has emptied the buffer, the next overflow is noted again, and the buffer is
    // capped at the limit.
    s.scan(letters + letters);
    EXPECT_EQ(s.readerInput.size(), BadgeReader::ReaderInputLimit);
    EXPECT_EQ(overflowNotes(), 2);
}

TEST(GeneralRS232Reader, TheBadgeIsTheDigitsAndLettersOfTheLastLineCut)
{
    // A negative skip counts from the end: A555XYZ with 4 and -3 takes the 4 characters before the
    // last 3, giving A555. A positive skip counts from the front: X12345YZ with 5 and 1 skips X
    // and takes 12345.
    const struct {
        QByteArray reading;
        qint16 useLastChars;
        qint16 skipChars;
        const char* found;
    } cases[] = {
        {"12-34 5\r", 0, 0, "Doe, Jane"},
        {"  a555\n", 0, 0, "Smith, Al"},                     // letter case is ignored
        {QByteArray("12\r") + "12345\r", 0, 0, "Doe, Jane"},  // 3 characters wait; the line end resets
        {"XY12A555\r", 4, 0, "Smith, Al"},                   // the last 4 characters
        {"A555XYZ\r", 4, -3, "Smith, Al"},
        {"X12345YZ\r", 5, 1, "Doe, Jane"},
        // Only the badge counts: not the ID number, not the name.
        {"1234\r", 0, 0, ""},
        {"DoeJane\r", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading.toStdString());
        ReaderStation s(BarCode::GeneralSerial);
        s.program.settings.AcceptIdNumber = FlagTrue;
        s.program.settings.AcceptTypedName = FlagTrue;
        s.program.settings.BarcodeUseLastChars = c.useLastChars;
        s.program.settings.BarcodeSkipChars = c.skipChars;
        // Each byte is its own receive event.
        for (const char byte : c.reading)
            s.scan(QByteArray(1, byte));
        EXPECT_EQ(s.testWindowName(), QLatin1StringView(c.found));
        // An empty expected name means nobody was found, which brings exactly one message.
        EXPECT_EQ(s.script.messages.size(), *c.found ? 0u : 1u);
    }
}

TEST(GeneralRS232Reader, IllegalOrWrongLengthReadingsAreDroppedAndTheTestGoesOn)
{
    ReaderStation s(BarCode::GeneralSerial);
    s.scan("12345\r");
    ASSERT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));

    // A control character rejects the whole reading: the box keeps it as read, bell included, and
    // the running test goes on.
    s.scan("A5\a55\r");
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].text,
              QStringLiteral("Illegal char \a(ascii 7) found in the badge reading.  Please scan again."));
    EXPECT_EQ(s.script.messages[0].ticks, 9);  // 2 seconds
    EXPECT_EQ(s.box.text(), QStringLiteral("A5\a55"));

    // A mask of "8" asks for 8 characters. A55-5 cleans to the 4 characters A555, so it is
    // refused, and the box shows the cleaned badge.
    s.program.settings.BadgeCharacterMask = QStringLiteral("8");
    s.scan("A55-5\r");
    ASSERT_EQ(s.script.messages.size(), 2u);
    EXPECT_EQ(s.script.messages[1].text, QStringLiteral("Expected 8 characters but received 4.  Please scan again."));
    EXPECT_EQ(s.box.text(), QStringLiteral("A555"));

    EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
    EXPECT_TRUE(s.readerInput.isEmpty());

    // A five-character mask accepts the five-character badge 12345 silently and empties the box.
    s.program.settings.BadgeCharacterMask = QStringLiteral("ABCDE");
    s.scan("12345\r");
    EXPECT_EQ(s.script.messages.size(), 2u);
    EXPECT_TRUE(s.box.text().isEmpty());
}

TEST(GeneralRS232Reader, UnknownAndExpiredBadgesAreToldSo)
{
    {
        ReaderStation s(BarCode::GeneralSerial);
        // With UnknownIdMessage empty, the station falls back to its own wording, beeps, and
        // leaves CurrentEmployee at -1.
        s.program.settings.UnknownIdMessage.clear();
        s.scan("4242\r");
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("ID not found"));
        EXPECT_EQ(s.script.messages[0].text,
                  QStringLiteral("Sorry your ID was not found.  Please contact your supervisor."));
        EXPECT_EQ(s.script.messages[0].ticks, 17);  // 4 seconds
        EXPECT_GT(s.script.messages[0].beeps, 0);
        EXPECT_EQ(s.employees().CurrentEmployee, -1);
    }
    {
        // Enrolment takes any badge, letters too, whenever unknown badges are added.
        ReaderStation s(BarCode::GeneralSerial);
        s.program.settings.AddUnknownId = 1;
        // Answering Yes adds the badge as a new employee named "Employee, XQ42" and starts that
        // employee's test.
        s.script.boxAnswers = {BoxAnswer::Yes};
        s.scan("XQ42\r");
        ASSERT_EQ(s.script.boxes.size(), 1u);
        EXPECT_EQ(s.script.boxes[0].text,
                  QStringLiteral("The badge number XQ42 was not found.\r\nAdd it to the list?"));
        EXPECT_EQ(s.testWindowName(), QStringLiteral("Employee, XQ42"));
    }
    {
        ReaderStation s(BarCode::GeneralSerial);
        // An X in today's attendance entry marks the ID as expired, so no test starts.
        s.employees()[0].EmpAttendance[test::TodayInCalendar] = 'X';
        s.scan("12345\r");
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].text, ExpiredIdMessage);
        EXPECT_EQ(s.script.messages[0].ticks, 9);  // 2 seconds
        EXPECT_EQ(s.testWindowName(), QString());
    }
    {
        // The remote employee database is asked for the badge as it was cut.
        ReaderStation s(BarCode::GeneralSerial);
        s.program.settings.NamesDbUsage = 2;
        s.program.settings.BarcodeUseLastChars = 3;
        // With BarcodeUseLastChars at 3, XY555 is cut to 555 before the remote lookup, and an
        // answer of 1 leads to Al.
        s.remote.answer = 1;
        s.scan("XY555\r");
        EXPECT_EQ(s.remote.keysLookedUp, QStringList({QStringLiteral("555")}));
        EXPECT_EQ(s.testWindowName(), QStringLiteral("Smith, Al"));
    }
}

TEST(BadgeReaders, AReadingWithoutBadgeCharactersIdentifiesNobody)
{
    // Even with a catch-all employee, enrolment on, and an employee whose badge is 0.
    const struct {
        qint16 reader;
        QByteArray reading;
    } cases[] = {
        {BarCode::GeneralSerial, "-.-.\r\n"},
        {BarCode::GeneralSerial, " x\r\n"},
        {BarCode::Hid5352, "7\r\n\n"},
        {BarCode::Hid5352, "++++\r"},
        {BarCode::RW400, bytes({0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reader << " " << c.reading.toHex().toStdString());
        ReaderStation s(c.reader);
        // Neither the badge 0 nor 000 is matched and nothing is enrolled, so the table keeps its 2
        // employees and no message or box appears.
        s.writeNames({test::EmployeeBuilder().names("Nobody", "Known").id("XX-???").badge("0").build(),
                      test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1").badge("000").build()});
        s.program.settings.AddUnknownId = 1;
        s.scan(c.reading);
        // Readers that decode on timer1 need it to fire, so it is fired whenever it is running.
        if (s.timer1.isActive())
            s.timerFires();
        EXPECT_TRUE(s.script.messages.empty());
        EXPECT_TRUE(s.script.boxes.empty());
        EXPECT_EQ(s.testWindowName(), QString());
        EXPECT_EQ(s.employees().EmployeeCount(), 2);
        EXPECT_TRUE(s.readerInput.isEmpty());
    }
}

TEST(BadgeReaders, AReadingThatArrivesDuringAQuestionIsDecodedAfterIt)
{
    for (const qint16 reader : {BarCode::GeneralSerial, BarCode::Hid5352}) {
        SCOPED_TRACE(reader);
        ReaderStation s(reader);
        s.program.settings.AddUnknownId = 1;
        s.program.settings.UseProxMiddleBits = 24;
        s.script.boxAnswers = {BoxAnswer::No};
        bool decodedDuringQuestion = false;
        // The hook runs while the enrolment box for the unknown badge waits for its No.
        s.ui.duringNextQuestion = [&] {
            // Jane's badge (12345, or 0x3039 for the HID reader) comes while enrolment asks.
            s.scan(reader == BarCode::GeneralSerial ? "12345\r" : "003039\r");
            decodedDuringQuestion = s.meter->testWindow() != nullptr || !s.script.messages.empty();
            // The reading is taken out of the buffer during the question and decoded only
            // afterwards.
            EXPECT_TRUE(s.readerInput.isEmpty());
        };
        s.scan(reader == BarCode::GeneralSerial ? "4242\r" : "004242\r");

        EXPECT_FALSE(decodedDuringQuestion);
        ASSERT_EQ(s.script.boxes.size(), 1u);
        // After No, Jane's deferred reading starts her test.
        EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
        EXPECT_TRUE(s.takesEntryAtOnce()) << "the identification is over, yet the next entry waits";
    }
}

TEST(BadgeReaders, ABadgeScannedWhileTheMessageOfTheLastOneShowsIsTestedAtOnce)
{
    // Each first reading ends its identification with a message; Jane's badge comes while it
    // shows (12345, or 0x3039 for the HID reader), and then her reply from the meter.
    const struct {
        const char* what;
        qint16 reader;
        QByteArray refused;
        QByteArray jane;
        const char* caption;
        bool alExpired = false;  // Al's ID has expired today
    } cases[] = {
        {"ID not found", BarCode::GeneralSerial, "4242\r", "12345\r", "ID not found"},
        {"illegal character", BarCode::GeneralSerial, "A5\a55\r", "12345\r", ""},
        {"expired ID", BarCode::GeneralSerial, "A555\r", "12345\r", "", true},
        {"badge not found", BarCode::Hid5352, "004242\r", "003039\r", "Badge Not Found"},
        {"communications error", BarCode::Hid5352, "004a42\r", "003039\r", "Communications error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderStation s(c.reader);
        s.program.settings.UseProxMiddleBits = 24;
        if (c.alExpired)
            s.employees()[1].EmpAttendance[test::TodayInCalendar] = 'X';
        bool scanned = false;
        QString testedWhileShown;
        s.script.whileMessageShown = [&] {
            // std::exchange lets only the first shown message scan Jane's badge, so a later
            // message does not scan again.
            if (std::exchange(scanned, true))
                return;
            s.scan(c.jane);
            testedWhileShown = s.testWindowName();
            // The meter's reply ends her test, and finishResultPulse lets the result pulse run out
            // on the fixture clock so that the result is logged.
            s.port->inject(test::ExampleReply);
        };
        s.scan(c.refused);
        test::finishResultPulse(*s.meter, s.clock);

        EXPECT_EQ(testedWhileShown, QStringLiteral("Doe, Jane"));
        ASSERT_EQ(s.logLines().size(), 1);
        EXPECT_TRUE(s.logLines()[0].startsWith(QStringLiteral("Doe, Jane")));
        // Only the first, refusing message is shown, and Jane's test brings none.
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].caption, QLatin1StringView(c.caption));
        EXPECT_TRUE(s.readerInput.isEmpty());
        EXPECT_TRUE(s.takesEntryAtOnce()) << "the identification is over, yet the next entry waits";
    }
}

TEST(BadgeReaders, ABadgeDuringAnEvaluationClosesTheTestOnceTheEvaluationIsOver)
{
    ReaderStation s(BarCode::GeneralSerial);
    s.scan("12345\r");
    ASSERT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));

    bool testClosedDuringEvaluation = false;
    // The queued call runs inside the evaluation of the reply injected below and scans Al's badge
    // there.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(s.meter->evaluationRunning());
        s.scan("A555\r");
        testClosedDuringEvaluation = s.meter->testWindow() == nullptr;
    });
    s.port->inject(test::ExampleReply);
    // The badge comes while the result pulse runs: the evaluation lasts until it has ended.
    QCoreApplication::processEvents();
    // The test window stays open while the result pulse runs, so Jane's evaluation finishes first.
    EXPECT_FALSE(testClosedDuringEvaluation);
    // The pulse keeps the program's clock.
    test::finishResultPulse(*s.meter, s.clock);
    QCoreApplication::processEvents();

    // Jane's result is logged exactly once before Al's test opens.
    ASSERT_EQ(s.logLines().size(), 1);
    EXPECT_TRUE(s.logLines()[0].startsWith(QStringLiteral("Doe, Jane")));
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Smith, Al"));
}

TEST(HidReader, TheSelectedBitsOfTheHexadecimalLineAreTheBadgeNumber)
{
    ReaderStation s(BarCode::Hid5352);
    // SkipProxBits and UseProxMiddleBits choose which bits of the hexadecimal line form the badge
    // number.
    s.program.settings.SkipProxBits = 7;
    s.program.settings.UseProxMiddleBits = 16;
    // Al's badge 592x is listed first, yet Jane's 0592 is the one found: the number is compared
    // only with badges read as numbers.
    s.writeNames({test::EmployeeBuilder().names("Smith", "Al").id("QA-55").badge("592x").build(),
                  test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("0592").build()});

    // The line comes in two receive events, and the box shows the first part, then the whole line.
    s.scan("2004A");
    s.scan("1B2C3\r");
    EXPECT_EQ(s.shown, QStringList({QStringLiteral("2004A"), QStringLiteral("2004A1B2C3")}));
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
    EXPECT_TRUE(s.box.text().isEmpty());
    EXPECT_TRUE(s.readerInput.isEmpty());
}

TEST(HidReader, SmallLettersAreACommunicationsErrorThatEndsTheRunningTest)
{
    ReaderStation s(BarCode::Hid5352);
    s.program.settings.SkipProxBits = 7;
    s.program.settings.UseProxMiddleBits = 16;
    s.writeNames({test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("592").build()});
    s.scan("2004A1B2C3\r");
    ASSERT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));

    // Lower-case hexadecimal digits are a communications error: the running test closes, the box
    // empties, and the message is built by CommunicationsErrorText from the reading.
    s.scan("2004a1b2c3\r");
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Communications error"));
    EXPECT_EQ(s.script.messages[0].text, CommunicationsErrorText(QStringLiteral("2004a1b2c3"), 5, false));
    EXPECT_EQ(s.script.messages[0].ticks, 17);
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    EXPECT_TRUE(s.box.text().isEmpty());

    // With DontShowCardNumbers on, the message leaves out the reading and is shown for a shorter
    // time.
    s.program.settings.DontShowCardNumbers = FlagTrue;
    s.scan("2004a1b2c3\r");
    ASSERT_EQ(s.script.messages.size(), 2u);
    EXPECT_EQ(s.script.messages[1].text, QStringLiteral("Please scan your badge again."));
    EXPECT_EQ(s.script.messages[1].ticks, 9);
}

TEST(HidReader, UnknownAndExpiredBadgesAreToldByTheProximityRules)
{
    {
        ReaderStation s(BarCode::Hid5352);
        s.program.settings.UseProxMiddleBits = 16;
        s.program.settings.NamesDbUsage = 1;
        // A remote answer of -1 brings the Badge Not Found message.
        s.remote.answer = -1;
        s.scan("1092\r");
        // The remote database is asked for the hexadecimal digits.
        EXPECT_EQ(s.remote.keysLookedUp, QStringList({QStringLiteral("1092")}));
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Badge Not Found"));
        EXPECT_EQ(s.script.messages[0].ticks, 17);
    }
    {
        // Enrolment takes the badge number in decimal.
        ReaderStation s(BarCode::Hid5352);
        s.program.settings.UseProxMiddleBits = 16;
        s.program.settings.AddUnknownId = 1;
        s.script.boxAnswers = {BoxAnswer::Yes};
        // 0x1092 is 4096 + 144 + 2 = 4242, so the enrolment box and the new employee both use
        // 4242.
        s.scan("1092\r");
        ASSERT_EQ(s.script.boxes.size(), 1u);
        EXPECT_EQ(s.script.boxes[0].text,
                  QStringLiteral("The badge number 4242 was not found.\r\nAdd it to the list?"));
        EXPECT_EQ(s.testWindowName(), QStringLiteral("Employee, 4242"));
    }
    {
        ReaderStation s(BarCode::Hid5352);
        s.program.settings.UseProxMiddleBits = 16;
        // 00B1 is 177 in decimal. With today's X that employee is expired, shown under the caption
        // Error and for longer than the line reader's expired message.
        s.employees()[2].EmpAttendance[test::TodayInCalendar] = 'X';
        s.scan("00B1\r");
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(s.script.messages[0].text, ExpiredIdMessage);
        EXPECT_EQ(s.script.messages[0].ticks, 17);
        EXPECT_EQ(s.testWindowName(), QString());
    }
}

TEST(CasiRuscoReader, ABurstIsDecodedOnceWhenTheDelayHasPassed)
{
    ReaderStation s(BarCode::CasiRusco);
    // This reader runs at 19200 baud, and its reads drop NUL bytes, unlike the binary reader
    // above.
    EXPECT_EQ(s.readerPort.settings(), QStringLiteral("19200,n,8,1"));
    EXPECT_EQ(s.readerPort.readOf(QByteArray("1\0" "2", 3)), QByteArray("12"));
    s.program.settings.UseProxMiddleBits = 16;

    // After the chunks arrive, timer1 runs at 200 ms and no test has started yet. The burst is
    // decoded once, when the timer fires.
    s.readerPort.injectInChunks(bytes({248, 128, 248, 248, 128, 128, 128, 248}), 3);
    EXPECT_TRUE(s.timer1.isActive());
    EXPECT_EQ(s.timer1.interval(), 200);
    EXPECT_EQ(s.testWindowName(), QString());
    s.timerFires();
    // B1 is 177, and Bo Lee's badge is 00177.
    EXPECT_EQ(s.shown, QStringList({QStringLiteral("B1")}));
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Lee, Bo"));
    EXPECT_TRUE(s.readerInput.isEmpty());
}

TEST(CasiRuscoReader, AShortLongFrameWaitsForTheRestOfItsBytes)
{
    ReaderStation s(BarCode::CasiRusco);
    s.program.settings.UseProxMiddleBits = 34;
    const QByteArray frame = bitStream(44, {20, 39});

    // With 34 middle bits the reader expects the 44-character frame, so 39 characters bring a
    // please-scan-again message and stay in the buffer.
    s.scan(frame.left(39));
    s.timerFires();
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Please scan again"));
    EXPECT_EQ(s.script.messages[0].text, QStringLiteral("Did not receive all 44 characters, please scan again"));
    EXPECT_EQ(s.script.messages[0].ticks, 17);
    EXPECT_EQ(s.readerInput.size(), 39);

    s.scan(frame.mid(39));
    // The remaining 5 characters complete the frame, and it decodes on the next timer firing.
    s.timerFires();
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Roe, Cy"));  // 1,000,001
    EXPECT_TRUE(s.readerInput.isEmpty());
}

TEST(CasiRuscoReader, TheLongFrameHasItsOwnMessages)
{
    {
        ReaderStation s(BarCode::CasiRusco);
        s.program.settings.UseProxMiddleBits = 34;
        s.program.settings.NamesDbUsage = 2;
        s.program.settings.UnknownIdMessage = QStringLiteral("Ask at the desk.");
        s.remote.answer = -1;
        s.scan(bitStream(44, {2}));
        s.timerFires();
        // The remote key is the decoded number written in decimal.
        EXPECT_EQ(s.remote.keysLookedUp, QStringList({QStringLiteral("262144000000")}));
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Badge Not Found"));
        // A non-empty UnknownIdMessage replaces the default text.
        EXPECT_EQ(s.script.messages[0].text, QStringLiteral("Ask at the desk."));
        EXPECT_EQ(s.script.messages[0].ticks, 21);  // 5 seconds
    }
    {
        ReaderStation s(BarCode::CasiRusco);
        s.program.settings.UseProxMiddleBits = 34;
        s.employees()[3].EmpAttendance[test::TodayInCalendar] = 'X';
        s.scan(bitStream(44, {20, 39}));
        s.timerFires();
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Error"));
        // The long frame's expired message lasts 21 ticks, longer than the 17 of the hexadecimal
        // reader.
        EXPECT_EQ(s.script.messages[0].ticks, 21);
    }
}

TEST(RW400Reader, EachReplyIsReadAfterItsDelayAndThePortIsOpenedAgain)
{
    ReaderStation s(BarCode::RW400);
    s.program.settings.UseProxMiddleBits = 24;
    s.writeNames({test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("1715004").build()});

    s.scan(bytes({0, 0, 2}));
    // The reply comes in two events of three bytes and stays out of readerInput until timer1 fires
    // after 100 ms.
    s.scan(bytes({26, 43, 60}));
    // Nothing is read before the delay.
    EXPECT_TRUE(s.readerInput.isEmpty());
    EXPECT_EQ(s.timer1.interval(), 100);
    s.timerFires();
    // Reading the reply opens the port a second time and writes nothing to the reader.
    EXPECT_EQ(s.readerPort.opens, 2);
    EXPECT_TRUE(s.readerPort.isOpen());
    EXPECT_TRUE(s.readerPort.writes.empty());
    EXPECT_EQ(s.shown, QStringList({QStringLiteral("1A2B3C")}));
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));

    // No card: nothing happens, and the box keeps its text.
    s.box.setText(QStringLiteral("kept"));
    s.scan("????");
    s.timerFires();
    EXPECT_EQ(s.box.text(), QStringLiteral("kept"));
    EXPECT_TRUE(s.readerInput.isEmpty());
    EXPECT_TRUE(s.script.messages.empty());
    EXPECT_EQ(s.testWindowName(), QStringLiteral("Doe, Jane"));
}

TEST(BadgeLookup, ANumberFindsTheFirstNumericBadgeOfItsValue)
{
    test::TestProgram t;
    EmployeeTable& table = t.program.employees;
    // The badges in table order are: index 0 B1, 1 177x, 2 empty, 3 " 00177 ", 4 177.
    for (const char* badge : {"B1", "177x", "", " 00177 ", "177"}) {
        table.append(test::EmployeeBuilder().badge(QString::fromLatin1(badge)).build());
    }
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // 177 passes over 177x and matches " 00177 " at index 3, the first badge whose number is 177
    // once spaces and leading zeros are dropped, ahead of 177 at index 4.
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, 177, BadgeNumberReading::LeadingNumber, locale), 3);
    // 0xB1 is 177, so the Locale reading finds the same index, and B1 itself is not taken as a
    // hexadecimal number.
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, 0xB1, BadgeNumberReading::Locale, locale), 3);
    // 0 finds nothing, not even the empty badge at index 2.
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, 0, BadgeNumberReading::LeadingNumber, locale), -1);
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, 1, BadgeNumberReading::LeadingNumber, locale), -1);

    // Numbers of the locale: read from their start, or by the locale.
    table[0].EmpBadge = QStringLiteral("1,234");
    // Read from its start, 1,234 gives 1. Read by the US English locale, the group separator is
    // accepted and it gives 1234.
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, 1, BadgeNumberReading::LeadingNumber, locale), 0);
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, 1234, BadgeNumberReading::Locale, locale), 0);
    // Long badges compare exactly.
    table[1].EmpBadge = QStringLiteral("18446744073709551615");
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, ~quint64(0), BadgeNumberReading::LeadingNumber, locale), 1);
    // One below the maximum finds nobody, so the 20-digit badge is not rounded to match a nearby
    // value.
    EXPECT_EQ(FindEmployeeByBadgeNumber(table, ~quint64(0) - 1, BadgeNumberReading::LeadingNumber, locale), -1);
}

}  // namespace
}  // namespace korvale
