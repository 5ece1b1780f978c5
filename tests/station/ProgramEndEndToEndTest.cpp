// The program asked to end in each state a station can be in, by a signal or by the user's
// File > Exit: it closes its windows and ports and ends by itself with status 0, its ports'
// lock files gone and every judged test in its log, however deep in its windows it was.
#include "StateDriver.h"
#include "VirtualDisplay.h"
#include "common/PasswordHash.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>

namespace korvale {
namespace {

using namespace std::chrono_literals;
using test::State;

// Far beyond the program's own bound: only an end that never comes fails it.
constexpr std::chrono::seconds EndBound{30};

struct Case {
    const char* name;
    State state;
    int signal;  // FileExit: the user chooses File > Exit instead
    bool adminPassword = false;  // the administrator password is set
    // How long after the state was reached the end is asked for.
    std::chrono::seconds after{0};
};

// Its name where the test's listing would show its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

constexpr int FileExit = 0;

// The main window's title as the station shows it.
const QString MainWindowTitle = QStringLiteral("Plant 2 ESD PROTECTION TEST LOG");
const QString AdminPassword = QStringLiteral("gate7");

class ProgramEnd : public ::testing::TestWithParam<Case> {
protected:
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
        // Keys reach the prompt only once it is the program's active window; on a busy machine
        // that comes well after it shows, and keys before it would be lost.
        const auto ready = [&] { return korvale.steps("modal window ready: Password") > 0; };
        bool active = false;
        for (int attempt = 0; attempt < 5 && !active; ++attempt) {
            ASSERT_TRUE(m_display.focus(question.front()));
            active = korvale.waitUntil(ready, 20s);
        }
        ASSERT_TRUE(active) << korvale.output().constData();
        ASSERT_TRUE(m_display.type(AdminPassword));
        ASSERT_TRUE(m_display.press({QStringLiteral("Return")}));
    }

    // Made first and gone last: the program never outlives its display.
    test::VirtualDisplay m_display;
    test::StateDriver station;
};

TEST_P(ProgramEnd, EndsByItselfWithItsPortsClosedAndEveryJudgedTestLogged)
{
    const Case c = GetParam();
    test::KorvaleProcess& korvale = station.korvale;
    if (c.signal == FileExit) {
        ASSERT_NO_FATAL_FAILURE(useDisplay());
    }
    if (IsSkipped())
        return;
    if (const QString missing = test::StateDriver::unavailable(c.state); !missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing) << ": scripts/test starts the PostgreSQL server this state needs";
    // Few rounds: a site's count makes the check of the typed password take seconds on a busy
    // machine, and that check comes before the end this row bounds.
    if (c.adminPassword)
        station.t.program.settings.AdminPassword = HashPassword(AdminPassword, 1000);
    QString why;
    ASSERT_TRUE(station.prepare(c.state, why)) << qPrintable(why);
    ASSERT_TRUE(station.launch(why) && station.ready(why)) << qPrintable(why);
    ASSERT_TRUE(station.reach(c.state, why)) << qPrintable(why);

    if (c.after > 0s)
        QThread::sleep(static_cast<unsigned long>(c.after.count()));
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
    const QString problems = station.leftBehind(c.state);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems);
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
                      // The end closes the simulator shown for the retest, which judges nothing.
                      Case{"RetestWithSimulator1sIn", State::RetestAfterFailWithSimulator, SIGTERM, false, 1s},
                      Case{"RetestWithSimulator8sIn", State::RetestAfterFailWithSimulator, SIGTERM, false, 8s},
                      Case{"NewBadgeAfterFailWithSimulator", State::NewBadgeAfterFailWithSimulator, SIGTERM},
                      Case{"LogErrorMessage", State::LogErrorMessage, SIGTERM},
                      Case{"NotFoundMessage", State::NotFoundMessage, SIGTERM},
                      Case{"EnrolmentQuestion", State::EnrolmentQuestion, SIGTERM},
                      Case{"SchedulerWindow", State::SchedulerWindow, SIGTERM},
                      Case{"ReportRunning", State::ReportRunning, SIGTERM},
                      Case{"RemoteInsertUnanswered", State::RemoteInsertUnanswered, SIGTERM},
                      Case{"IdleByFileExit", State::Idle, FileExit},
                      Case{"IdleBehindPasswordByFileExit", State::Idle, FileExit, true},
                      Case{"SchedulerWindowByFileExit", State::SchedulerWindow, FileExit},
                      Case{"ReportRunningByFileExit", State::ReportRunning, FileExit}),
    [](const ::testing::TestParamInfo<Case>& state) { return std::string(state.param.name); });

}  // namespace
}  // namespace korvale
