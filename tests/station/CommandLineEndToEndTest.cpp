// The hashing command, run as a site runs it over a remote shell: no display, maybe no
// settings file, nobody to answer a window.
#include "../common/NamesTestData.h"
#include "ProgramFolder.h"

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

// Runs the command in `folder` with no display of any kind in its environment.
CommandRun runHashCommand(const test::ProgramFolder& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(KORVALE_EXECUTABLE), {QStringLiteral("--hash-employee-passwords")});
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

TEST(HashCommand, RunsWithoutADisplayPrintsWhatItDidAndEndsWithItsStatus)
{
    const QByteArray clearNames =
        test::namesFileBytes({test::EmployeeBuilder().names("Doe", "Jane").id("A-1").password("kx7pw").build()});
    const struct {
        const char* what;
        bool settingsFile;
        bool namesFile;
        int exitCode;
        const char* printed;     // on standard output
        const char* complained;  // on standard error; empty: nothing
    } cases[] = {
        {"a station's folder", true, true, 0, "1 employee test password(s) hashed.", ""},
        {"no settings file: the defaults serve", false, true, 0, "1 employee test password(s) hashed.", "Error opening"},
        {"no names file", true, false, 1, "", ""},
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

        const CommandRun run = runHashCommand(folder);
        ASSERT_TRUE(run.ended) << "still waiting: " << run.err.constData();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.constData();
        EXPECT_TRUE(run.out.contains(c.printed)) << run.out.constData();
        if (*c.complained) {
            EXPECT_TRUE(run.err.contains(c.complained)) << run.err.constData();
        }
        if (c.exitCode != 0) {
            EXPECT_FALSE(run.out.isEmpty() && run.err.isEmpty()) << "a failure that says nothing";
        }
        if (c.namesFile && c.exitCode == 0) {
            const QByteArray names = folder.read(QStringLiteral("Names.txt"));
            EXPECT_TRUE(names.contains("$pbkdf2-sha256$") && !names.contains("kx7pw")) << names.constData();
        }
    }
}

}  // namespace
}  // namespace korvale
