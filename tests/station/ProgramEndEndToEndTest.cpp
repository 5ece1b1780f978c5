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
// Tab presses from the first box of the setup window of the remote test results, where it opens,
// to its Export button: the other 16 boxes, the usage (only its chosen button takes the
// keyboard), Import, then Export.
constexpr int TabsToExport = 19;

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

    // A menu of the main window opened as a user opens it: the main window gets the keyboard,
    // `keys` open the menu. The menu is a window of the program's own that shows once it opens;
    // a key press that went nowhere (the window not ready for it yet) is pressed again.
    void openMenu(const QString& keys)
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
            ASSERT_TRUE(m_display.press({keys}));
            opened = korvale.waitUntil(menuOpen, 20s);
        }
        ASSERT_TRUE(opened) << korvale.output().constData();
    }

    // Waits until the modal window titled `title` shows and is the program's active window, so
    // that keys pressed next reach it: on a busy machine that comes well after it shows, and
    // keys before it would go to the window behind it. `before` is how often the step was
    // logged before the window was asked for. `others` are windows of the same title that are not
    // the one asked for: the keyboard handed to one of them would reach the modal window only
    // once the program has passed it on, and keys pressed before that are lost.
    void waitUntilReady(const QString& title, qsizetype before, const QStringList& others = {})
    {
        test::KorvaleProcess& korvale = station.korvale;
        QStringList windows;
        const auto shown = [&] {
            windows = m_display.windows(title);
            windows.removeIf([&](const QString& window) { return others.contains(window); });
            return !windows.isEmpty();
        };
        ASSERT_TRUE(korvale.waitUntil(shown, 60s)) << korvale.output().constData();
        const QByteArray step = "modal window ready: " + title.toUtf8();
        const auto ready = [&] { return korvale.steps(step.constData()) > before; };
        bool active = false;
        for (int attempt = 0; attempt < 5 && !active; ++attempt) {
            ASSERT_TRUE(m_display.focus(windows.front()));
            active = korvale.waitUntil(ready, 20s);
        }
        ASSERT_TRUE(active) << korvale.output().constData();
    }

    qsizetype readySteps(const QString& title)
    {
        return station.korvale.steps(("modal window ready: " + title.toUtf8()).constData());
    }

    // File > Exit as a user chooses it: Alt+F opens the menu, X its Exit.
    void chooseFileExit()
    {
        ASSERT_NO_FATAL_FAILURE(openMenu(QStringLiteral("alt+f")));
        ASSERT_TRUE(m_display.press({QStringLiteral("x")}));
        if (station.t.program.settings.AdminPassword.isEmpty())
            return;
        // The administrator types the password where the program asks for it.
        ASSERT_NO_FATAL_FAILURE(waitUntilReady(QStringLiteral("Password"), 0));
        ASSERT_TRUE(m_display.type(AdminPassword));
        ASSERT_TRUE(m_display.press({QStringLiteral("Return")}));
    }

    // While a test is held, File > Exit asks first: Return takes its default, No, and the program
    // goes on, as File > Exit asking again shows; then Alt+Y answers Yes, and the program ends.
    // `before` is how often the question was ready before the first File > Exit, `held` the
    // held test's message, which goes by the program's name too.
    void answerTheHeldTestQuestionNoThenYes(qsizetype before, const QStringList& held)
    {
        test::KorvaleProcess& korvale = station.korvale;
        const QString question = QStringLiteral("korvale");
        ASSERT_NO_FATAL_FAILURE(waitUntilReady(question, before, held));
        const qsizetype shown = m_display.windows(question).size();
        ASSERT_TRUE(m_display.press({QStringLiteral("Return")}));
        ASSERT_TRUE(korvale.waitUntil([&] { return m_display.windows(question).size() < shown; }, 60s))
            << korvale.output().constData();
        EXPECT_TRUE(korvale.isRunning());
        ASSERT_NO_FATAL_FAILURE(chooseFileExit());
        ASSERT_NO_FATAL_FAILURE(waitUntilReady(question, before + 1, held));
        EXPECT_TRUE(korvale.isRunning()) << "No kept the program";
        ASSERT_TRUE(m_display.press({QStringLiteral("alt+y")}));
    }

    // Setup > Remote Data Base of test results, then its Export data to remote data base and Yes
    // to its question, with the keyboard: the menu's items and the window's controls in their
    // order.
    void chooseSetupExport()
    {
        test::KorvaleProcess& korvale = station.korvale;
        const QString setup = QStringLiteral("Test Results data base configuration form");
        const qsizetype setups = readySteps(setup);
        ASSERT_NO_FATAL_FAILURE(openMenu(QStringLiteral("alt+p")));
        QStringList item(9, QStringLiteral("Down"));
        item << QStringLiteral("Return");
        ASSERT_TRUE(m_display.press(item));
        ASSERT_NO_FATAL_FAILURE(waitUntilReady(setup, setups));
        // A question goes by the program's name.
        const QString question = QStringLiteral("korvale");
        const qsizetype questions = readySteps(question);
        QStringList tabs(TabsToExport, QStringLiteral("Tab"));
        tabs << QStringLiteral("space");
        ASSERT_TRUE(m_display.press(tabs));
        ASSERT_NO_FATAL_FAILURE(waitUntilReady(question, questions));
        // Yes is the question's default answer.
        const qsizetype jobs = korvale.steps("job started");
        ASSERT_TRUE(m_display.press({QStringLiteral("Return")}));
        ASSERT_TRUE(korvale.waitForStep("job started", jobs + 1, 60s)) << korvale.output().constData();
    }

    // Made first and gone last: the program never outlives its display.
    test::VirtualDisplay m_display;
    test::StateDriver station;
};

TEST_P(ProgramEnd, EndsByItselfWithItsPortsClosedAndEveryJudgedTestLogged)
{
    const Case c = GetParam();
    test::KorvaleProcess& korvale = station.korvale;
    const bool setupExport = c.state == State::SetupExportProgress || c.state == State::SetupExportQuestion;
    if (c.signal == FileExit || setupExport) {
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
    if (setupExport) {
        ASSERT_NO_FATAL_FAILURE(chooseSetupExport());
    }
    ASSERT_TRUE(station.reach(c.state, why)) << qPrintable(why);

    if (c.after > 0s)
        QThread::sleep(static_cast<unsigned long>(c.after.count()));
    if (c.signal == FileExit) {
        const qsizetype questions = readySteps(QStringLiteral("korvale"));
        const QStringList shown = m_display.windows(QStringLiteral("korvale"));
        ASSERT_NO_FATAL_FAILURE(chooseFileExit());
        if (c.state == State::HeldTestMessage) {
            ASSERT_NO_FATAL_FAILURE(answerTheHeldTestQuestionNoThenYes(questions, shown));
        }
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
                      // A held test goes to the system log, or with room again to the log.
                      Case{"HeldTestMessage", State::HeldTestMessage, SIGTERM},
                      Case{"HeldTestMessageRoomAgain", State::HeldTestMessageRoomAgain, SIGTERM},
                      Case{"HeldTestMessageOnSigint", State::HeldTestMessage, SIGINT},
                      // File > Exit asks first while the test is held.
                      Case{"HeldTestMessageByFileExit", State::HeldTestMessage, FileExit},
                      // A transfer asked from a setup window, its progress window over that
                      // window, then its question once it has ended.
                      Case{"SetupExportProgress", State::SetupExportProgress, SIGTERM},
                      Case{"SetupExportQuestion", State::SetupExportQuestion, SIGTERM},
                      Case{"IdleByFileExit", State::Idle, FileExit},
                      Case{"IdleBehindPasswordByFileExit", State::Idle, FileExit, true},
                      Case{"SchedulerWindowByFileExit", State::SchedulerWindow, FileExit},
                      Case{"ReportRunningByFileExit", State::ReportRunning, FileExit}),
    [](const ::testing::TestParamInfo<Case>& state) { return std::string(state.param.name); });

}  // namespace
}  // namespace korvale
