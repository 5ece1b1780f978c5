// The command line as a site scripts against it over a remote shell: no display, maybe no
// settings file, nobody to answer a window. Messages go to standard error, so that a script
// that throws the output away still sees its failures.
#include "../common/NamesTestData.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace korvale {
namespace {

struct CommandRun {
    bool ended = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs korvale with `argument` in `folder` with no display of any kind in its environment.
CommandRun runCommand(const test::ProgramFolder& folder, const QString& argument)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(KORVALE_EXECUTABLE), {argument});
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

// The answers to --help and --version need neither a display nor a program folder.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay)
{
    const struct {
        const char* argument;
        const char* printed;
    } cases[] = {
        {"--help", "--hash-employee-passwords"},
        {"--version", "korvale 10."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        test::ProgramFolder folder;
        const CommandRun run = runCommand(folder, QString::fromLatin1(c.argument));
        ASSERT_TRUE(run.ended) << "still waiting: " << run.err.constData();
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.out.contains(c.printed)) << run.out.constData();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "the answer wrote into the program folder";
    }
}

}  // namespace
}  // namespace korvale
