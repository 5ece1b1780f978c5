#include "EndToEndStation.h"
#include "../remotedb/RemoteResultSettings.h"
#include "DeviceLocks.h"
#include "LockHoldingProcess.h"
#include "ProcessLimits.h"
#include "platform/Odbc.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <string>

#include <unistd.h>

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

// What stands in a test's way when the program is killed right after its answer: nothing, the
// log held by another program, or the remote result table held by another session, so that the
// insert waits for it.
enum class Held { Nothing, Log, SqliteTable, PostgresTable };

struct KillCase {
    const char* name;
    Held held;
    qint32 usage;
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class KilledAfterTheAnswer : public ::testing::TestWithParam<KillCase> {
protected:
    void TearDown() override
    {
        station.korvale.stop();
        if (m_table.isEmpty())
            return;
        odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
        if (db.ok())
            db.value().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    }

    // The result table, made in the database of `connect` and held by a session of the test's
    // own: SQLite's file by a write not yet committed, PostgreSQL's table by a lock.
    void holdResultTable(const QString& connect, const QString& table, const QString& hold)
    {
        m_connect = connect;
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        ASSERT_TRUE(db.value().execute(test::createResultTable(table, true)).ok());
        // A SQLite file goes with the program folder; a server's table is dropped at the end.
        if (!connect.startsWith(QLatin1String("Driver=SQLite3")))
            m_table = table;
        test::useResultTable(station.t.program.settings, connect, table);
        odbc::Result<odbc::Connection> holder = odbc::Connection::open(connect, 5s);
        ASSERT_TRUE(holder.ok() && holder.value().begin().ok() && holder.value().execute(hold).ok());
        m_holder.emplace(std::move(holder.value()));
    }

    // The program users run, as its site runs it.
    Station station{QStringLiteral(KORVALE_USER_EXECUTABLE)};
    std::optional<test::LockHoldingProcess> m_logHolder;
    std::optional<odbc::Connection> m_holder;
    QString m_connect;
    QString m_table;
};

// A test is on record before the meter hears its result: the program users run, killed as soon
// as the meter has read its answer, finds the test in a file at its next start and puts it in the
// log, once. Its line waits in the program folder while the log is held, and under "insert only"
// while the insert waits.
TEST_P(KilledAfterTheAnswer, TheTestIsInTheLogOnceAfterTheRestart)
{
    const KillCase c = GetParam();
    station.t.program.settings.LogDbUsage = c.usage;
    switch (c.held) {
    case Held::Nothing:
        break;
    case Held::Log:
        station.t.program.settings.LockLogFile = FlagTrue;
        station.t.folder.write(QStringLiteral("Log.txt"), "");
        m_logHolder.emplace(station.t.folder.filePath(QStringLiteral("Log.txt")));
        ASSERT_TRUE(m_logHolder->holdsLock());
        break;
    case Held::SqliteTable:
        ASSERT_NO_FATAL_FAILURE(holdResultTable(
            QStringLiteral("Driver=SQLite3;Database=%1;Timeout=60000")
                .arg(station.t.folder.filePath(QStringLiteral("results.db"))),
            QStringLiteral("ESD_RESULTS"), QStringLiteral("INSERT INTO ESD_RESULTS (EMPID) VALUES ('held')")));
        break;
    case Held::PostgresTable: {
        const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
        if (connect.isEmpty())
            GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server";
        const QString table = QStringLiteral("killed_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        ASSERT_NO_FATAL_FAILURE(
            holdResultTable(connect, table, QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table)));
        break;
    }
    }
    ASSERT_NO_FATAL_FAILURE(station.start());
    test::KorvaleProcess& korvale = station.korvale;
    ASSERT_TRUE(station.reader.send("777\r\n"));
    ASSERT_TRUE(korvale.waitForTestWindows(1, 20s)) << korvale.output().constData();
    ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", 1, 20s));
    ASSERT_TRUE(station.meter.send(test::PassingReply));
    ASSERT_EQ(station.meter.receive(2, 20s).size(), 2) << "answered";
    ASSERT_TRUE(korvale.signal(SIGKILL));
    korvale.stop();
    m_logHolder.reset();
    if (m_holder) {
        EXPECT_TRUE(m_holder->rollback().ok());
        m_holder.reset();
    }
    // The killed program could not remove its ports' lock files; whoever restarts it does.
    for (const QString& lock : test::DeviceLockFiles(station.meter.devicePath())
                                   + test::DeviceLockFiles(station.reader.devicePath()))
        QFile::remove(lock);

    // The lines that waited go in early in the start, before the ports open: the pending file
    // goes once they are in the log.
    ASSERT_TRUE(korvale.start());
    ASSERT_TRUE(korvale.waitUntil(
        [&] {
            return !station.t.folder.exists(QStringLiteral("PENDINGLOG.TXT"))
                   && !korvale.lines(QStringLiteral("Log.txt")).isEmpty();
        },
        120s))
        << korvale.output().constData();
    const QStringList log = korvale.lines(QStringLiteral("Log.txt"));
    ASSERT_EQ(log.size(), 1) << korvale.output().constData();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(log[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, KilledAfterTheAnswer,
    ::testing::Values(KillCase{"LogFree", Held::Nothing, LogUsage::FileOnly},
                      KillCase{"LogHeld", Held::Log, LogUsage::FileOnly},
                      KillCase{"InsertThenLogSqliteTableHeld", Held::SqliteTable, LogUsage::Both},
                      KillCase{"InsertOnlySqliteTableHeld", Held::SqliteTable, LogUsage::DatabaseOnly},
                      KillCase{"InsertThenLogPostgresTableHeld", Held::PostgresTable, LogUsage::Both},
                      KillCase{"InsertOnlyPostgresTableHeld", Held::PostgresTable, LogUsage::DatabaseOnly}),
    [](const ::testing::TestParamInfo<KillCase>& c) { return std::string(c.param.name); });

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
    // The message's note is written as its window closes, which may come after Jane's line.
    EXPECT_TRUE(korvale.waitUntil(
        [&] { return station.t.folder.read(operations).contains(", ID not found. "); }, 30s))
        << station.t.folder.read(operations).right(400).constData();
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
