// The korvale executable as a site runs it, unattended: the scheduler was running when the
// program last ended, so it starts again with the program, with no window opened by hand; a
// request to terminate still ends the program, although the scheduler's window refuses to close.
#include "KorvaleProcess.h"
#include "SharedFixture.h"
#include "SmtpSink.h"
#include "TestProgram.h"
#include "common/SettingsFile.h"

#include <gtest/gtest.h>

#include <csignal>

namespace korvale {
namespace {

using namespace std::chrono_literals;

using test::sharedFixture;

TEST(SchedulerEndToEnd, TheSchedulerStartsWithTheProgramAndMailsItsDueReportOnce)
{
    test::SmtpSink sink;
    test::TestProgram t;
    Settings& s = t.program.settings;
    s.AutoStartEmailServer = FlagTrue;
    s.ComboComport = 0;  // a PC that serves reports only: no meter port
    s.EmailMethod = 1;
    s.SmtpServer = QStringLiteral("127.0.0.1");
    s.SmtpPort = sink.port();
    s.SmtpSenderAddress = QStringLiteral("reports@example.com");
    s.EmailAttachments = 3;
    WriteSettingsFile(t.program.settingsStore());
    t.folder.write(QStringLiteral("NAMES.TXT"), sharedFixture("NAMES.TXT"));
    t.folder.write(QStringLiteral("LOG.TXT"), sharedFixture("LOG.TXT"));
    t.folder.write(QStringLiteral("GENREPORTS.TXT"), "Mo 06:01 ex ALL qa@example.com\r\n");
    // Start-up takes its time (the printer check, the title window); the clock stays an hour
    // before the due time until the scheduler runs, whatever the machine's speed.
    const QString clockFile = t.folder.filePath(QStringLiteral("clock.txt"));
    const auto setClock = [&](const char* moment) { t.folder.write(QStringLiteral("clock.txt"), moment); };
    setClock("2026-03-16T05:00:05");  // a Monday

    test::KorvaleProcess korvale(QStringLiteral(KORVALE_EXECUTABLE), t.folder.path());
    korvale.setEnvironment(QStringLiteral("KORVALE_CLOCK_FILE"), clockFile);
    ASSERT_TRUE(korvale.start());
    ASSERT_TRUE(korvale.waitForStep("scheduler tick", 1, 120s)) << korvale.output().constData();

    // A minute before the due time nothing runs.
    setClock("2026-03-16T06:00:05");
    const qsizetype ticks = korvale.steps("scheduler tick");
    ASSERT_TRUE(korvale.waitForStep("scheduler tick", ticks + 2, 30s));
    EXPECT_TRUE(sink.received().empty());
    EXPECT_FALSE(t.folder.exists(QStringLiteral("EXCEPT.TXT")));

    setClock("2026-03-16T06:00:58");
    const auto stamped = [&] { return t.folder.read(QStringLiteral("GENREPORTS.TXT")).contains(" 3/16/2026 06:01"); };
    ASSERT_TRUE(korvale.waitUntil(stamped, 60s)) << korvale.output().constData();
    // Further ticks of the same day do not run it again.
    ASSERT_TRUE(korvale.waitForStep("scheduler tick", korvale.steps("scheduler tick") + 3, 30s));

    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].envelopeTo, QStringList{QStringLiteral("qa@example.com")});
    EXPECT_TRUE(received[0].subject.contains(QStringLiteral("EXCEPT.CSV for "))) << received[0].subject.toStdString();
    EXPECT_TRUE(received[0].body.contains(QStringLiteral("Smith")));
    ASSERT_EQ(received[0].files.size(), 1u);
    EXPECT_EQ(received[0].files[0].second, t.folder.read(QStringLiteral("EXCEPT.CSV")));
    ASSERT_TRUE(korvale.isRunning());

    ASSERT_TRUE(korvale.signal(SIGTERM));
    EXPECT_TRUE(korvale.waitForCleanEnd(30s)) << korvale.output().constData();
}

}  // namespace
}  // namespace korvale
