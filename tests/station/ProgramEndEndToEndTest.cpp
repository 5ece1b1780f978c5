// The program asked to end in each state a station can be in, by a signal or by the user's
// File > Exit: it closes its windows and ports and ends by itself with status 0, its ports'
// lock files gone and every judged test in its log, however deep in its windows it was.
#include "../remotedb/RemoteResultSettings.h"
#include "DeviceLocks.h"
#include "EndToEndStation.h"
#include "LoopbackProxy.h"
#include "VirtualDisplay.h"
#include "common/PasswordHash.h"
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
    IdleBehindPassword,  // the administrator password is set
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
    int signal;  // FileExit: the user chooses File > Exit instead
};

constexpr int FileExit = 0;

// The main window's title as the station shows it.
const QString MainWindowTitle = QStringLiteral("Plant 2 ESD PROTECTION TEST LOG");
const QString AdminPassword = QStringLiteral("gate7");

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

    // The program shows its windows on a display of the test's own, where the test can press
    // keys as a user; none when the tools for it are missing.
    void useDisplay()
    {
        if (const QString missing = test::VirtualDisplay::missingTools(); !missing.isEmpty())
            GTEST_SKIP() << "not installed: " << qPrintable(missing)
                         << " (scripts/install-deps installs the virtual display and the tool that presses keys)";
        ASSERT_TRUE(m_display.start(60s));
        station.t.program.settings.CompanyName = QStringLiteral("Plant 2");
        station.korvale.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        station.korvale.setEnvironment(QStringLiteral("DISPLAY"), m_display.name());
    }

    // File > Exit as a user chooses it: the main window gets the keyboard, Alt+F opens the
    // menu, X its Exit. The menu is a window of the program's own that shows once it opens; a
    // key press that went nowhere (the window not ready for it yet) is pressed again.
    void chooseFileExit()
    {
        test::KorvaleProcess& korvale = station.korvale;
        QStringList main;
        ASSERT_TRUE(korvale.waitUntil([&] { return (main = m_display.windows(MainWindowTitle)).size() == 1; }, 60s))
            << qPrintable(main.join(QLatin1Char(' ')));
        const QStringList shown = m_display.windowsOf(korvale.processId());
        const auto menuOpen = [&] {
            for (const QString& window : m_display.windowsOf(korvale.processId())) {
                if (!shown.contains(window))
                    return true;
            }
            return false;
        };
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
            ASSERT_TRUE(m_display.focus(main.front()));
            ASSERT_TRUE(m_display.press({QStringLiteral("alt+f")}));
            opened = korvale.waitUntil(menuOpen, 20s);
        }
        ASSERT_TRUE(opened) << korvale.output().constData();
        ASSERT_TRUE(m_display.press({QStringLiteral("x")}));
        if (station.t.program.settings.AdminPassword.isEmpty())
            return;
        // The administrator types the password where the program asks for it.
        QStringList question;
        const auto asked = [&] { return !(question = m_display.windows(QStringLiteral("Password"))).isEmpty(); };
        ASSERT_TRUE(korvale.waitUntil(asked, 60s)) << korvale.output().constData();
        ASSERT_TRUE(m_display.focus(question.front()));
        ASSERT_TRUE(m_display.type(AdminPassword));
        ASSERT_TRUE(m_display.press({QStringLiteral("Return")}));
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

    // Made first and gone last: the program never outlives its display.
    test::VirtualDisplay m_display;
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
    if (c.signal == FileExit) {
        ASSERT_NO_FATAL_FAILURE(useDisplay());
    }
    if (IsSkipped())
        return;
    switch (c.state) {
    case State::IdleBehindPassword:
        s.AdminPassword = HashPassword(AdminPassword);
        break;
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
    case State::IdleBehindPassword:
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

    if (c.signal == FileExit) {
        ASSERT_NO_FATAL_FAILURE(chooseFileExit());
    } else {
        ASSERT_TRUE(korvale.signal(c.signal));
    }
    QElapsedTimer ending;
    ending.start();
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

// File > Exit is asked for where a user can reach it. While a test window shows, the main
// window takes no input until the test ends, and a message window or question holds the
// keyboard until it is answered: there only a signal or the session's end can ask the program
// to end.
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
                      Case{"RemoteInsertUnanswered", State::RemoteInsertUnanswered, SIGTERM},
                      Case{"IdleByFileExit", State::Idle, FileExit},
                      Case{"IdleBehindPasswordByFileExit", State::IdleBehindPassword, FileExit},
                      Case{"SchedulerWindowByFileExit", State::SchedulerWindow, FileExit},
                      Case{"ReportRunningByFileExit", State::ReportRunning, FileExit}),
    [](const ::testing::TestParamInfo<Case>& state) { return std::string(state.param.name); });

}  // namespace
}  // namespace korvale
