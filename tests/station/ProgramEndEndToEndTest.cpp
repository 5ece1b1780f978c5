// The program asked to end in each state a station can be in: it closes its windows and
// ports and ends by itself with status 0, its ports' lock files gone and every judged test in
// its log, however deep in its windows it was.
#include "../remotedb/RemoteResultSettings.h"
#include "DeviceLocks.h"
#include "EndToEndStation.h"
#include "LoopbackProxy.h"
#include "platform/Odbc.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

// Far beyond the program's own bound: only an end that never comes fails it.
constexpr std::chrono::seconds EndBound{30};

enum class State {
    Idle,
    TestWindow,
    RetestAfterFail,
    LogErrorMessage,
    NotFoundMessage,
    EnrolmentQuestion,
    SchedulerWindow,
    ReportRunning,
    RemoteInsertUnanswered,
};

struct Case {
    const char* name;
    State state;
    int signal;
};

class ProgramEnd : public ::testing::TestWithParam<Case> {
protected:
    // Sends a badge and, when given, the meter's reply once the test window waits for it.
    void test(const QByteArray& badge, const QByteArray& reply, qsizetype windows)
    {
        test::KorvaleProcess& korvale = station.korvale;
        ASSERT_TRUE(station.reader.send(badge));
        ASSERT_TRUE(korvale.waitForTestWindows(windows, 60s)) << korvale.output().constData();
        ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", windows, 60s));
        if (!reply.isEmpty()) {
            ASSERT_TRUE(station.meter.send(reply));
        }
    }

    // A remote test-result table behind a proxy that stalls once the insert goes through; none
    // without the PostgreSQL server of the tests.
    bool useUnansweredDatabase()
    {
        const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
        if (connect.isEmpty())
            return false;
        m_table = QStringLiteral("ends_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
        EXPECT_TRUE(db.ok() && db.value().execute(test::createResultTable(m_table, true)).ok());
        m_connect = connect;
        m_proxy = std::make_unique<test::LoopbackProxy>(
            connect, test::LinkTrouble{.stallOn = "INSERT INTO " + m_table.toLatin1()});
        Settings& s = station.t.program.settings;
        test::useResultTable(s, m_proxy->connectString(), m_table);
        s.LogDbUsage = LogUsage::DatabaseOnly;
        s.DbLoginTimeout = 5;
        return true;
    }

    // The scheduler runs with the program, its window shown with the main window; with a report
    // due, the clock is brought to its time once the scheduler ticks.
    void useScheduler(bool reportDue)
    {
        station.t.program.settings.AutoStartEmailServer = FlagTrue;
        if (!reportDue)
            return;
        station.t.folder.write(QStringLiteral("GENREPORTS.TXT"), "Mo 06:01 ex ALL qa@example.com\r\n");
        m_clockFile = station.t.folder.filePath(QStringLiteral("clock.txt"));
        setClock("2026-03-16T05:00:05");  // a Monday
        station.korvale.setEnvironment(QStringLiteral("KORVALE_CLOCK_FILE"), m_clockFile);
    }

    void setClock(const char* moment) { station.t.folder.write(QStringLiteral("clock.txt"), moment); }

    void TearDown() override
    {
        m_proxy.reset();
        if (!m_table.isEmpty()) {
            odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
            if (db.ok())
                db.value().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
        }
    }

    test::EndToEndStation station;
    std::unique_ptr<test::LoopbackProxy> m_proxy;
    QString m_clockFile;
    QString m_connect;
    QString m_table;
};

TEST_P(ProgramEnd, EndsByItselfWithItsPortsClosedAndEveryJudgedTestLogged)
{
    const Case c = GetParam();
    test::KorvaleProcess& korvale = station.korvale;
    Settings& s = station.t.program.settings;
    switch (c.state) {
    case State::LogErrorMessage:
        ASSERT_TRUE(QDir(station.t.folder.path()).mkdir(QStringLiteral("Log.txt")));
        break;
    case State::EnrolmentQuestion:
        s.AddUnknownId = UnknownId::Add;
        break;
    case State::SchedulerWindow:
        useScheduler(false);
        break;
    case State::ReportRunning:
        useScheduler(true);
        // A log that never gives its lines, as one on a share whose server went silent: the
        // report is still reading it whenever the signal comes.
        ASSERT_EQ(::mkfifo(QFile::encodeName(station.t.folder.filePath(QStringLiteral("LOG.TXT"))).constData(), 0600), 0);
        break;
    case State::RemoteInsertUnanswered:
        if (!useUnansweredDatabase())
            GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server this "
                            "state needs";
        break;
    default:
        break;
    }
    ASSERT_NO_FATAL_FAILURE(station.start());
    const QStringList locks = test::DeviceLockFiles(station.meter.devicePath())
                              + test::DeviceLockFiles(station.reader.devicePath());
    ASSERT_EQ(locks.size(), 2) << qPrintable(locks.join(QLatin1Char(' ')));

    qsizetype judged = 0;
    const qsizetype messages = korvale.steps("message window shown");
    switch (c.state) {
    case State::Idle:
        break;
    case State::TestWindow:
        ASSERT_NO_FATAL_FAILURE(test("777\r\n", {}, 1));
        break;
    case State::RetestAfterFail:
        ASSERT_NO_FATAL_FAILURE(test("777\r\n", test::FailingReply, 1));
        judged = 1;
        // The result goes back to the meter before the line is written and the window waits
        // for a retest.
        ASSERT_EQ(station.meter.receive(2, 60s).size(), 2);
        ASSERT_EQ(korvale.waitForLines(QStringLiteral("Log.txt"), 1, 60s).size(), 1);
        break;
    case State::LogErrorMessage:
        ASSERT_NO_FATAL_FAILURE(test("777\r\n", test::PassingReply, 1));
        judged = 1;
        ASSERT_TRUE(korvale.waitForStep("message window shown", messages + 1, 60s));
        break;
    case State::NotFoundMessage:
    case State::EnrolmentQuestion:
        ASSERT_TRUE(station.reader.send("999\r"));
        ASSERT_TRUE(korvale.waitForStep(c.state == State::NotFoundMessage ? "message window shown" : "message box shown",
                                        c.state == State::NotFoundMessage ? messages + 1 : 1, 60s))
            << korvale.output().constData();
        break;
    case State::SchedulerWindow:
        ASSERT_TRUE(korvale.waitForStep("scheduler window shown", 1, 60s)) << korvale.output().constData();
        break;
    case State::ReportRunning:
        ASSERT_TRUE(korvale.waitForStep("scheduler tick", 1, 60s)) << korvale.output().constData();
        setClock("2026-03-16T06:00:58");
        ASSERT_TRUE(korvale.waitForStep("job started", 1, 60s)) << korvale.output().constData();
        break;
    case State::RemoteInsertUnanswered:
        ASSERT_NO_FATAL_FAILURE(test("777\r\n", test::PassingReply, 1));
        judged = 1;
        ASSERT_TRUE(korvale.waitForStep("job started", 1, 60s)) << korvale.output().constData();
        break;
    }

    QElapsedTimer ending;
    ending.start();
    ASSERT_TRUE(korvale.signal(c.signal));
    EXPECT_TRUE(korvale.waitForCleanEnd(EndBound)) << korvale.output().constData();
    // For the record only: how long the end takes depends on the machine.
    RecordProperty("milliseconds_to_end", int(ending.elapsed()));
    for (const QString& lock : locks)
        EXPECT_FALSE(QFileInfo::exists(lock)) << qPrintable(lock);

    if (c.state == State::LogErrorMessage) {
        // Where the test goes when the log cannot take it.
        EXPECT_EQ(korvale.lines(QStringLiteral("UNRECORDED.TXT")).size(), judged);
    } else if (c.state == State::ReportRunning) {
        // A report cut short leaves no pair.
        EXPECT_FALSE(station.t.folder.exists(QStringLiteral("EXCEPT.TXT")));
        EXPECT_FALSE(station.t.folder.exists(QStringLiteral("EXCEPT.CSV")));
    } else {
        EXPECT_EQ(korvale.lines(QStringLiteral("Log.txt")).size(), judged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ProgramEnd,
    ::testing::Values(Case{"Idle", State::Idle, SIGTERM}, Case{"TestWindow", State::TestWindow, SIGTERM},
                      Case{"RetestAfterFail", State::RetestAfterFail, SIGTERM},
                      Case{"RetestAfterFailOnSigint", State::RetestAfterFail, SIGINT},
                      Case{"LogErrorMessage", State::LogErrorMessage, SIGTERM},
                      Case{"NotFoundMessage", State::NotFoundMessage, SIGTERM},
                      Case{"EnrolmentQuestion", State::EnrolmentQuestion, SIGTERM},
                      Case{"SchedulerWindow", State::SchedulerWindow, SIGTERM},
                      Case{"ReportRunning", State::ReportRunning, SIGTERM},
                      Case{"RemoteInsertUnanswered", State::RemoteInsertUnanswered, SIGTERM}),
    [](const ::testing::TestParamInfo<Case>& state) { return std::string(state.param.name); });

}  // namespace
}  // namespace korvale
