// The command line of korvale, the program users run, and of lanmirk, as a site scripts against
// them over a remote shell: no display, maybe no settings file, nobody to answer a window.
// Messages go to standard error, so that a script that throws the output away still sees its
// failures.
#include "../common/NamesTestData.h"
#include "EndToEndStation.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace korvale {
namespace {

struct CommandRun {
    bool ended = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

enum class Display { None, Offscreen };

// Runs korvale, the program users run (or `program`), with `arguments` in `folder`: with no
// display of any kind in its environment, or on Qt's offscreen platform.
CommandRun runCommand(const test::ProgramFolder& folder, const QStringList& arguments, Display display = Display::None,
                      const QString& program = QStringLiteral(KORVALE_USER_EXECUTABLE))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (display == Display::Offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(program, arguments);
    CommandRun run;
    // Bounded only against a command that waits on a window nobody will ever close.
    run.ended = process.waitForFinished(120'000);
    if (!run.ended) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

CommandRun runCommand(const test::ProgramFolder& folder, const QString& argument)
{
    return runCommand(folder, QStringList{argument});
}

// The command ended with `exitCode` and answered `printed` on standard output and nothing on
// standard error, or, without `printed`, said `said` on standard error in its own words (not
// with the toolkit's advice) and printed nothing.
void expectAnswer(const CommandRun& run, int exitCode, const char* printed, const char* said)
{
    ASSERT_TRUE(run.ended) << "still waiting: " << run.err.constData();
    EXPECT_EQ(run.exitCode, exitCode) << run.err.constData();
    if (printed) {
        EXPECT_TRUE(run.out.contains(printed)) << run.out.constData();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    } else {
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        EXPECT_TRUE(run.err.contains(said)) << run.err.constData();
        EXPECT_FALSE(run.err.contains("Reinstalling")) << run.err.constData();
    }
}

TEST(HashCommand, RunsWithoutADisplaySaysWhatItDidOnStandardErrorAndEndsWithItsStatus)
{
    const QByteArray clearNames =
        test::namesFileBytes({test::EmployeeBuilder().names("Doe", "Jane").id("A-1").password("kx7pw").build()});
    const struct {
        const char* what;
        bool settingsFile;
        bool namesFile;
        int exitCode;
        const char* said;  // on standard error
    } cases[] = {
        {"a station's folder", true, true, 0, "1 employee test password(s) hashed."},
        {"no settings file: the defaults serve", false, true, 0, "1 employee test password(s) hashed."},
        {"no names file", true, false, 1, "Names.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ProgramFolder folder;
        if (c.settingsFile) {
            QFile demo(QStringLiteral(KORVALE_DEMO_FOLDER "KORVALE.INI"));
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            folder.write(QStringLiteral("KORVALE.INI"), demo.readAll());
        }
        if (c.namesFile)
            folder.write(QStringLiteral("Names.txt"), clearNames);

        const CommandRun run = runCommand(folder, QStringLiteral("--hash-employee-passwords"));
        ASSERT_TRUE(run.ended) << "still waiting: " << run.err.constData();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        if (!c.settingsFile) {
            EXPECT_TRUE(run.err.contains("Error opening")) << run.err.constData();
        }
        if (c.namesFile && c.exitCode == 0) {
            const QByteArray names = folder.read(QStringLiteral("Names.txt"));
            EXPECT_TRUE(names.contains("$pbkdf2-sha256$") && !names.contains("kx7pw")) << names.constData();
        }
    }
}

// The answers to the options need neither a display nor a program folder, and an option korvale
// does not know (a typo of a real one, say) starts nothing: it is told with the usage, with or
// without a display. Without a display and without an option, korvale says that it needs a
// desktop.
TEST(CommandLine, OptionsAnswerWithoutStartingTheStationAndNoDisplayIsTold)
{
    const QByteArray clearNames =
        test::namesFileBytes({test::EmployeeBuilder().names("Doe", "Jane").id("A-1").password("kx7pw").build()});
    const struct {
        QStringList arguments;
        Display display;
        int exitCode;
        const char* printed;  // on standard output
        const char* said;     // on standard error
    } cases[] = {
        {{QStringLiteral("--help")}, Display::None, 0, "--hash-employee-passwords", nullptr},
        {{QStringLiteral("-h")}, Display::None, 0, "--hash-employee-passwords", nullptr},
        {{QStringLiteral("--version")}, Display::None, 0, "korvale 10.", nullptr},
        // The toolkit's own options (the session manager's, a site's style) are no unknown ones.
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-session"), QStringLiteral("s1"),
          QStringLiteral("--version")},
         Display::None, 0, "korvale 10.", nullptr},
        // ...with two dashes as well, as the toolkit takes them; the value is no option.
        {{QStringLiteral("--platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}, Display::None, 0,
         "korvale 10.", nullptr},
        {{QStringLiteral("--platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")}, Display::None, 2, nullptr,
         "korvale: unknown option --bogus\nUsage: korvale"},
        // A platform named that cannot reach a display: the toolkit's end, in korvale's words.
        {{QStringLiteral("--platform"), QStringLiteral("xcb")}, Display::None, 1, nullptr, "korvale needs a desktop"},
        {{QStringLiteral("--bogus")}, Display::None, 2, nullptr, "korvale: unknown option --bogus\nUsage: korvale"},
        {{QStringLiteral("--hash-employee-password")}, Display::None, 2, nullptr,
         "korvale: unknown option --hash-employee-password\nUsage: korvale"},
        {{}, Display::None, 1, nullptr, "korvale needs a desktop"},
        {{QStringLiteral("-h")}, Display::Offscreen, 0, "--hash-employee-passwords", nullptr},
        {{QStringLiteral("--bogus")}, Display::Offscreen, 2, nullptr, "korvale: unknown option --bogus\nUsage: korvale"},
        {{QStringLiteral("--hash-employee-password")}, Display::Offscreen, 2, nullptr,
         "korvale: unknown option --hash-employee-password\nUsage: korvale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(u' ')
                                + (c.display == Display::None ? QStringLiteral(" without") : QStringLiteral(" with"))
                                + QStringLiteral(" a display")));
        test::ProgramFolder folder;
        folder.write(QStringLiteral("Names.txt"), clearNames);
        expectAnswer(runCommand(folder, c.arguments, c.display), c.exitCode, c.printed, c.said);
        // Nothing started: the folder holds its names file, as it was, and nothing else.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Names.txt")});
        EXPECT_EQ(folder.read(QStringLiteral("Names.txt")), clearNames);
    }
}

}  // namespace
}  // namespace korvale

namespace korvale {
namespace {

// The toolkit's own options name the display with two dashes as well: korvale, the program users
// run, with none in its environment and `--platform offscreen` on its command line starts its
// station on it and ends at SIGTERM.
TEST(CommandLine, TheStationStartsOnAPlatformNamedWithTwoDashes)
{
    test::EndToEndStation station(QStringLiteral(KORVALE_USER_EXECUTABLE));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        station.korvale.setEnvironment(QString::fromLatin1(name), QString());
    station.writeSettings();
    station.startWithFolderAsItIs({QStringLiteral("--platform"), QStringLiteral("offscreen")});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(station.korvale.signal(SIGTERM));
    EXPECT_TRUE(station.korvale.waitForCleanEnd(std::chrono::seconds(120))) << station.korvale.output().constData();
}

// lanmirk, the update launcher, answers --help without a display, and without one says that it
// needs a desktop rather than aborting with the toolkit's advice.
TEST(CommandLine, TheLauncherAnswersHelpWithoutADisplayAndSaysItNeedsADesktop)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* printed;  // on standard output
        const char* said;     // on standard error
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: lanmirk", nullptr},
        {{QStringLiteral("-h")}, 0, "Usage: lanmirk", nullptr},
        {{}, 1, nullptr, "lanmirk needs a desktop"},
        {{QStringLiteral("www.example.com/update")}, 1, nullptr, "lanmirk needs a desktop"},
        {{QStringLiteral("--platform"), QStringLiteral("xcb")}, 1, nullptr, "lanmirk needs a desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(u' ')));
        const test::ProgramFolder folder;
        expectAnswer(runCommand(folder, c.arguments, Display::None, QStringLiteral(LANMIRK_EXECUTABLE)), c.exitCode,
                     c.printed, c.said);
    }
}

}  // namespace
}  // namespace korvale
