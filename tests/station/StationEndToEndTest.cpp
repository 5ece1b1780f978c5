#include "EndToEndStation.h"
#include "DeviceLocks.h"
#include "LockHoldingProcess.h"
#include "ProcessLimits.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace korvale {
namespace {

using namespace std::chrono_literals;

using test::DateAndTime;
using Station = test::EndToEndStation;

// Jane's badge and a passing reply: her test is the first line of the station's log.
void testJaneAndFindHerLineInTheLog(Station& station)
{
    test::KorvaleProcess& korvale = station.korvale;
    ASSERT_TRUE(station.reader.send("777\r"));
    ASSERT_TRUE(korvale.waitForTestWindows(1, 20s)) << korvale.output().constData();
    ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", 1, 10s));
    ASSERT_TRUE(station.meter.send(test::PassingReply));
    const QStringList log = korvale.waitForLines(QStringLiteral("Log.txt"), 1, 10s);
    ASSERT_EQ(log.size(), 1) << korvale.output().constData();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(log[0]);
}

TEST(StationEndToEnd, BadgesFromTheReaderAndRepliesOfTheMeterAreJudgedAnsweredAndLogged)
{
    Station station;
    ASSERT_NO_FATAL_FAILURE(station.start());
    test::KorvaleProcess& korvale = station.korvale;
    test::PseudoTerminal& meter = station.meter;
    test::PseudoTerminal& reader = station.reader;

    const struct {
        const char* what;
        QByteArray badge;
        QByteArray reply;
        QByteArray answer;  // result and detail byte; none after a communication failure
        const char* logLine;
    } tests[] = {
        // The badge follows a burst of noise longer than the reader buffer, which the port
        // takes without closing.
        {"a pass", QByteArray(4096, '-') + "777\r\n", "W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M",
         QByteArray("\xFF\x7E", 2), "Doe, Jane +, PRD-1234 +, DATE, Wok, Lok, Rok, 01\\.23, 05\\.00, 04\\.90"},
        // Al's badge ends Jane's good-reading hold.
        {"a failure", "A555\r", "W=00.50M=LO, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M",
         QByteArray("\xFE\x6F", 2), "Smith, Al +, QA-55 +, DATE, Wlo, Lok, Rok, 00\\.50, 05\\.00, 04\\.90"},
        // Jane's badge ends Al's wait for a retest; the meter's reply then lacks its last "M".
        {"a communication failure", "777\r", "W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00X",
         QByteArray(), "Doe, Jane +, PRD-1234 +, DATE, ComFail, \\*, \\*, +\\*, +\\*, +\\*"},
    };
    qsizetype count = 0;
    for (const auto& test : tests) {
        SCOPED_TRACE(test.what);
        ++count;
        ASSERT_TRUE(reader.send(test.badge));
        ASSERT_TRUE(korvale.waitForTestWindows(count, 10s)) << korvale.output().constData();
        // The test start empties the meter's receive buffer just after the window opens; a
        // reply must come after that, as from an employee who steps onto the meter.
        ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", count, 10s));
        ASSERT_TRUE(meter.send(test.reply));

        if (!test.answer.isEmpty()) {
            EXPECT_EQ(meter.receive(2, 10s).toHex(), test.answer.toHex());
        }
        const QStringList log = korvale.waitForLines(QStringLiteral("Log.txt"), count, 10s);
        ASSERT_EQ(log.size(), count) << korvale.output().constData();
        const QString pattern = QString::fromLatin1(test.logLine)
                                    .replace(QStringLiteral("DATE"), QString::fromLatin1(DateAndTime));
        EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(log.back()).hasMatch())
            << qPrintable(log.back());
        if (test.answer.isEmpty()) {
            EXPECT_TRUE(meter.receive(1, 500ms).isEmpty());
        }
    }
    EXPECT_TRUE(korvale.isRunning());
}

// The program folder's volume fills while the station runs (log and report folders blank): no
// file takes Jane's test, which the program holds under a message that only OK closes. The
// station goes on testing under it: Al's badge and reply are tested and answered, his line held
// behind hers, and once there is room again Jane's next test writes all three, once and in order.
TEST(StationEndToEnd, BadgesAndRepliesWhileTheHeldTestMessageShowsAreTestedAnsweredAndLoggedInOrder)
{
    Station station;
    ASSERT_NO_FATAL_FAILURE(station.start());
    test::KorvaleProcess& korvale = station.korvale;
    // Less than a test line may be added to a file, and the log is past that already.
    constexpr rlim_t FullBytes = 64;
    const QByteArray full(qsizetype(2 * FullBytes), 'x');
    station.t.folder.write(QStringLiteral("Log.txt"), full + "\r\n");
    station.t.folder.write(QStringLiteral("UNRECORDED.TXT"), full + "\r\n");
    const pid_t program = pid_t(korvale.processId());
    ASSERT_TRUE(test::LimitFileSizesOf(program, FullBytes));

    const struct {
        const char* what;
        QByteArray badge;
        QByteArray reply;
        QByteArray answer;
        bool room;  // the volume has room again before the badge
    } tests[] = {
        {"Jane's test, held", "777\r", test::PassingReply, QByteArray("\xFF\x7E", 2), false},
        {"Al's test under the message, held behind hers", "A555\r", test::FailingReply, QByteArray("\xFE\x6F", 2), false},
        {"Jane's next test, with room again", "777\r", test::PassingReply, QByteArray("\xFF\x7E", 2), true},
    };
    qsizetype count = 0;
    for (const auto& test : tests) {
        SCOPED_TRACE(test.what);
        ++count;
        if (test.room) {
            ASSERT_TRUE(test::LimitFileSizesOf(program, RLIM_INFINITY));
        }
        ASSERT_TRUE(station.reader.send(test.badge));
        ASSERT_TRUE(korvale.waitForTestWindows(count, 20s)) << korvale.output().constData();
        ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", count, 20s));
        ASSERT_TRUE(station.meter.send(test.reply));
        EXPECT_EQ(station.meter.receive(2, 20s).toHex(), test.answer.toHex());
        if (!test.room) {
            ASSERT_TRUE(korvale.waitUntil([&] { return korvale.output().count("Not recorded in") == count; }, 20s))
                << korvale.output().constData();
        }
    }
    const QStringList log = korvale.waitForLines(QStringLiteral("Log.txt"), 4, 20s);
    ASSERT_EQ(log.size(), 4) << korvale.output().constData();
    EXPECT_EQ(log[0], QString::fromLatin1(full));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Doe, Jane")) && log[1].contains(QStringLiteral("Wok"))) << qPrintable(log[1]);
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Smith, Al")) && log[2].contains(QStringLiteral("Wlo"))) << qPrintable(log[2]);
    EXPECT_TRUE(log[3].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(log[3]);
    EXPECT_TRUE(korvale.isRunning());
}

// A test answered while another program holds the log's lock is on the program folder's disk
// before anything can end the program: killed then, the station puts it in the log at its next
// start, once.
// Starts the station with the log's lock held by another program, which `holder` keeps.
void startWithTheLogHeld(Station& station, std::optional<test::LockHoldingProcess>& holder)
{
    station.t.program.settings.LockLogFile = FlagTrue;
    station.t.folder.write(QStringLiteral("Log.txt"), "");
    holder.emplace(station.t.folder.filePath(QStringLiteral("Log.txt")));
    ASSERT_TRUE(holder->holdsLock());
    ASSERT_NO_FATAL_FAILURE(station.start());
}

// The `count`th test window's badge and a passing reply, answered: its line then waits in the
// program folder.
void testWhileTheLogIsHeld(Station& station, const QByteArray& badge, qsizetype count, const char* id)
{
    test::KorvaleProcess& korvale = station.korvale;
    ASSERT_TRUE(station.reader.send(badge));
    ASSERT_TRUE(korvale.waitForTestWindows(count, 10s)) << korvale.output().constData();
    ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", count, 10s));
    ASSERT_TRUE(station.meter.send(test::PassingReply));
    EXPECT_EQ(station.meter.receive(2, 10s).size(), 2) << "answered";
    ASSERT_TRUE(korvale.waitUntil(
        [&] { return station.t.folder.read(QStringLiteral("PENDINGLOG.TXT")).contains(id); }, 10s))
        << korvale.output().constData();
}

// The station started with the log held, Jane's test answered: her line waits in the program folder.
void startWithJanesLineWaitingForAHeldLog(Station& station, std::optional<test::LockHoldingProcess>& holder)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheLogHeld(station, holder));
    ASSERT_NO_FATAL_FAILURE(testWhileTheLogIsHeld(station, "777\r\n", 1, "PRD-1234"));
}

TEST(StationEndToEnd, ATestTheLogDidNotTakeOutlivesAKillAndReachesTheLogOnceAtTheNextStart)
{
    Station station;
    std::optional<test::LockHoldingProcess> holder;
    ASSERT_NO_FATAL_FAILURE(startWithJanesLineWaitingForAHeldLog(station, holder));
    test::KorvaleProcess& korvale = station.korvale;
    ASSERT_TRUE(korvale.signal(SIGKILL));
    korvale.stop();
    EXPECT_EQ(station.t.folder.read(QStringLiteral("Log.txt")), QByteArray());
    holder.reset();
    // The killed program could not remove its ports' lock files; whoever restarts it does.
    for (const QString& lock : test::DeviceLockFiles(station.meter.devicePath())
                                   + test::DeviceLockFiles(station.reader.devicePath()))
        QFile::remove(lock);

    // The lines that waited go in early in the start, before the ports open.
    ASSERT_TRUE(korvale.start());
    const QStringList log = korvale.waitForLines(QStringLiteral("Log.txt"), 1, 120s);
    ASSERT_EQ(log.size(), 1) << korvale.output().constData();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(log[0]);
    EXPECT_FALSE(station.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
}

// While another program holds the log, a test's line waits in the program folder and the
// attempts to move it into the log are made from the event loop: a badge scanned and a reply
// sent meanwhile are tested and answered at once, and both lines reach the log once, in order,
// when the lock comes free.
TEST(StationEndToEnd, ABadgeAndAReplyWhileALineWaitsForAHeldLogAreTestedAnsweredAndLoggedInOrder)
{
    Station station;
    std::optional<test::LockHoldingProcess> holder;
    ASSERT_NO_FATAL_FAILURE(startWithTheLogHeld(station, holder));
    test::KorvaleProcess& korvale = station.korvale;
    const qsizetype waits = korvale.steps("wait opened");
    ASSERT_NO_FATAL_FAILURE(testWhileTheLogIsHeld(station, "777\r\n", 1, "PRD-1234"));
    ASSERT_NO_FATAL_FAILURE(testWhileTheLogIsHeld(station, "A555\r", 2, "QA-55"));
    // No wait inside the first test could read the second's reply and leave it unjudged.
    EXPECT_EQ(korvale.steps("wait opened"), waits);
    EXPECT_EQ(station.t.folder.read(QStringLiteral("Log.txt")), QByteArray());
    holder.reset();
    // An attempt still to come, or else the next test, takes the waiting lines along.
    ASSERT_TRUE(station.reader.send("777\r\n"));
    ASSERT_TRUE(korvale.waitForTestWindows(3, 10s)) << korvale.output().constData();
    ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", 3, 10s));
    ASSERT_TRUE(station.meter.send(test::PassingReply));
    EXPECT_EQ(station.meter.receive(2, 10s).size(), 2) << "answered";
    const QStringList log = korvale.waitForLines(QStringLiteral("Log.txt"), 3, 10s);
    ASSERT_EQ(log.size(), 3) << korvale.output().constData();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(log.join(QLatin1Char('|')));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Smith, Al"))) << qPrintable(log.join(QLatin1Char('|')));
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(log.join(QLatin1Char('|')));
    EXPECT_EQ(log.filter(QStringLiteral("QA-55")).size(), 1);
    EXPECT_TRUE(korvale.isRunning());
}

// One program works in a program folder. A second one started there while the first has a test's
// line waiting for a held log is refused, names the first, and takes nothing of the folder's
// waiting lines; once the lock comes free, with no further test, the first program's later
// attempt puts the line into the log, once.
TEST(StationEndToEnd, ASecondProgramInTheSameFolderIsRefusedAndTheFirstsWaitingLineReachesTheLogOnce)
{
    Station station;
    std::optional<test::LockHoldingProcess> holder;
    ASSERT_NO_FATAL_FAILURE(startWithJanesLineWaitingForAHeldLog(station, holder));
    test::KorvaleProcess& korvale = station.korvale;
    const QByteArray waiting = station.t.folder.read(QStringLiteral("PENDINGLOG.TXT"));

    test::KorvaleProcess second(QStringLiteral(KORVALE_EXECUTABLE), station.t.folder.path());
    ASSERT_TRUE(second.start());
    EXPECT_FALSE(second.waitForCleanEnd(120s)) << "refused";
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(station.t.folder.read(QStringLiteral("OPERATION.TXT"))
                    .contains(QStringLiteral("Another Korvale program (process %1) is running in the program folder ")
                                  .arg(korvale.processId())
                                  .toLatin1()))
        << second.output().constData();
    EXPECT_EQ(station.t.folder.read(QStringLiteral("PENDINGLOG.TXT")), waiting);
    EXPECT_TRUE(korvale.isRunning());

    holder.reset();
    const QStringList log = korvale.waitForLines(QStringLiteral("Log.txt"), 1, 90s);
    ASSERT_EQ(log.size(), 1) << korvale.output().constData();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(log[0]);
    EXPECT_TRUE(korvale.waitUntil([&] { return !station.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")); }, 10s));
}

TEST(StationEndToEnd, ABadgeScannedWhileTheNotFoundMessageShowsStartsItsTest)
{
    Station station;
    ASSERT_NO_FATAL_FAILURE(station.start());
    test::KorvaleProcess& korvale = station.korvale;

    const qsizetype messagesBefore = korvale.lines(QStringLiteral("OPERATION.TXT")).size();

    // The unknown badge's not-found window shows for 4 seconds; Jane's badge arrives while it
    // does. (Sent before the program has handled the first, both would be one reading.)
    const qsizetype windows = korvale.steps("message window shown");
    ASSERT_TRUE(station.reader.send("999\r"));
    ASSERT_TRUE(korvale.waitForStep("message window shown", windows + 1, 20s)) << korvale.output().constData();
    ASSERT_TRUE(station.reader.send("777\r"));
    EXPECT_TRUE(korvale.waitForTestWindows(1, 20s)) << korvale.output().constData();

    const QStringList messages = korvale.waitForLines(QStringLiteral("OPERATION.TXT"), messagesBefore + 1, 20s);
    ASSERT_EQ(messages.size(), messagesBefore + 1);
    EXPECT_TRUE(messages.back().contains(QStringLiteral(", ID not found. "))) << qPrintable(messages.back());
    EXPECT_TRUE(korvale.isRunning());
}

// The operations file of the program folder made a sparse file of 64 GiB, as anyone who can
// write the folder can in an instant: the station starts, an unknown badge's message is logged
// in a new operations file once the giant is set aside unread as the old one, with a warning
// that names it, and the next badge is tested and logged.
TEST(StationEndToEnd, AnOperationsFileFarTooLargeLeavesTheStationTesting)
{
    Station station;
    const QString operations = QStringLiteral("OPERATION.TXT");
    constexpr qint64 Sparse = qint64(64) << 30;
    station.t.folder.write(operations, "\r\n12/15/2026 10:00:00, first entry");
    station.t.folder.extend(operations, Sparse);
    ASSERT_NO_FATAL_FAILURE(station.start());
    test::KorvaleProcess& korvale = station.korvale;

    const qsizetype windows = korvale.steps("message window shown");
    ASSERT_TRUE(station.reader.send("999\r"));
    ASSERT_TRUE(korvale.waitForStep("message window shown", windows + 1, 20s)) << korvale.output().constData();
    ASSERT_NO_FATAL_FAILURE(testJaneAndFindHerLineInTheLog(station));
    EXPECT_TRUE(korvale.isRunning());
    const QByteArray output = korvale.output();
    EXPECT_TRUE(output.contains("OPERATION.TXT") && output.contains("set aside unread")) << output.constData();
    EXPECT_EQ(QFileInfo(station.t.folder.filePath(QStringLiteral("OPERATION_OLD.TXT"))).size(), Sparse);
    EXPECT_TRUE(station.t.folder.read(operations).contains(", ID not found. "));
}

// A site sets up a second station by copying a configured station's folder: the copy's blank
// folder settings mean its own folder, so its tests go to its own log and not the original's.
TEST(StationEndToEnd, AStationFolderCopiedElsewhereLogsIntoItsOwnFolder)
{
    const QString ini = QStringLiteral("KORVALE.INI");
    Station original;
    original.writeSettings();
    Station copy;
    copy.t.folder.write(ini, original.t.folder.read(ini));
    ASSERT_NO_FATAL_FAILURE(copy.startWithFolderAsItIs());

    ASSERT_NO_FATAL_FAILURE(testJaneAndFindHerLineInTheLog(copy));
    EXPECT_FALSE(original.t.folder.exists(QStringLiteral("LOG.TXT")));
    EXPECT_FALSE(original.t.folder.exists(QStringLiteral("OPERATION.TXT")));
    EXPECT_TRUE(copy.korvale.isRunning());
}

}  // namespace
}  // namespace korvale
